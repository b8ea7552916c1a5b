// Key scripts: parsing the text into steps and handing the keys out in the
// order and at the times the script asks for.
#include "platform/key_script.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/key_codes.h"
#include "platform/png.h"
#include "platform/sys_clock.h"

namespace key_script {

// ---- constants ----

namespace {

// A <wait> that has held its keys this long on the clock without the program
// ever being idle is let go, so that a script which waits in
// the wrong place cannot hang the program.
constexpr double LONGEST_WAIT = 600.0;

constexpr double LONGEST_SLEEP = 1.0e6;

// A refused name is shown up to this many characters.
constexpr size_t LONGEST_NAME_SHOWN = 40;

// ---- types ----

struct NamedKey {
    const char* name;
    int code;
};

// ---- variables ----

const NamedKey named_keys[] = {
    {"enter", keyboard::KEY_ENTER}, {"esc", keyboard::KEY_ESC},     {"tab", keyboard::KEY_TAB},
    {"backspace", keyboard::KEY_BACKSPACE}, {"up", keyboard::KEY_UP}, {"down", keyboard::KEY_DOWN},
    {"left", keyboard::KEY_LEFT},   {"right", keyboard::KEY_RIGHT}, {"home", keyboard::KEY_HOME},
    {"end", keyboard::KEY_END},     {"pgup", keyboard::KEY_PGUP},   {"pgdn", keyboard::KEY_PGDN},
    {"ins", keyboard::KEY_INS},     {"del", keyboard::KEY_DEL},     {"lt", '<'},
    {"hash", '#'},  {"space", ' '},
};

std::vector<Item> steps;      // the script being played
size_t head = 0;              // index of the next step
bool playing = false;         // the script feeds the keyboard
bool head_armed = false;      // the marker at the head has started holding
double armed_at = 0;          // clock reading when it started
double sleep_until = 0;       // clock reading at which an armed <sleep> ends

// ---- prototypes ----

std::string lower(std::string_view text);
bool parse_name(const std::string& name, Item& item, std::string& problem);
void settle();
void release_head();

// ---- functions ----

// lower(text) is the text in lower case (ASCII).
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// parse_name(name, item, problem) fills the step for the name between angle
// brackets (already in lower case); false with a problem text otherwise.
bool parse_name(const std::string& name, Item& item, std::string& problem) {
    for (const NamedKey& k : named_keys) {
        if (name == k.name) {
            item.kind = Item::Kind::key;
            item.key = k.code;
            return true;
        }
    }
    if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const std::string digits = name.substr(1);
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2) {
            const int n = std::atoi(digits.c_str());
            if (n >= 1 && n <= 10) {
                item.kind = Item::Kind::key;
                item.key = keyboard::KEY_F1 + n - 1;
                return true;
            }
        }
    }
    if (name.size() == 6 && name.compare(0, 5, "ctrl+") == 0 && name[5] >= 'a' && name[5] <= 'z') {
        item.kind = Item::Kind::key;
        item.key = name[5] - 'a' + 1;
        return true;
    }
    if (name.compare(0, 5, "shot:") == 0) {
        if (name.size() == 5) {
            problem = "<" + name + "> needs a file name (such as <shot:help.png>)";
            return false;
        }
        item.kind = Item::Kind::shot;  // parse() puts in the name as written
        return true;
    }
    if (name == "wait") {
        item.kind = Item::Kind::wait;
        return true;
    }
    if (name.compare(0, 6, "sleep:") == 0) {
        const std::string number = name.substr(6);
        char* end = nullptr;
        const double seconds = std::strtod(number.c_str(), &end);
        const bool plain = !number.empty() && number.find_first_not_of("0123456789.") == std::string::npos;
        if (!plain || *end != '\0' || !std::isfinite(seconds) || seconds > LONGEST_SLEEP) {
            problem = "bad time in <" + name + "> (seconds such as 2 or 0.5)";
            return false;
        }
        item.kind = Item::Kind::sleep;
        item.seconds = seconds;
        return true;
    }
    problem = "unknown key name <" + name + ">";
    return false;
}

// settle() lets the markers at the head of the script take effect: a marker
// that has just come to the head starts holding now; a <sleep> whose time
// has passed and a <wait> held for too long are left behind.
void settle() {
    while (playing && head < steps.size()) {
        const Item& item = steps[head];
        if (item.kind == Item::Kind::key || item.kind == Item::Kind::shot) return;
        const double now = sys_clock::elapsed();
        if (!head_armed) {
            head_armed = true;
            armed_at = now;
            sleep_until = now + item.seconds;
        }
        if (item.kind == Item::Kind::sleep) {
            if (now < sleep_until) return;
        } else {
            if (now - armed_at < LONGEST_WAIT) return;
            std::fprintf(stderr, "tarnolis: key script line %d: <wait> let go after %.0f seconds without the program waiting for a key\n",
                         item.line, LONGEST_WAIT);
        }
        release_head();
    }
}

// release_head() steps past the item at the head.
void release_head() {
    ++head;
    head_armed = false;
}

}  // namespace

// parse(text, items, error) reads the script character by character.
bool parse(std::string_view text, std::vector<Item>& items, std::string& error) {
    items.clear();
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Step 1. Line ends only count lines; a comment runs to the line end.
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        // A carriage return belongs to a line end too. Blanks and tabs are
        // keys like any other character (<Space> and <Tab> name them as well).
        if (c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        Item item;
        item.line = line;
        // Step 2. A name in angle brackets is one step.
        if (c == '<') {
            const size_t close = text.find('>', i + 1);
            const size_t newline = text.find('\n', i + 1);
            if (close == std::string_view::npos || (newline != std::string_view::npos && newline < close)) {
                error = "line " + std::to_string(line) + ": '<' without its '>' (write <Lt> for the character '<')";
                return false;
            }
            std::string problem;
            const std::string_view name = text.substr(i + 1, close - i - 1);
            if (!parse_name(lower(name), item, problem)) {
                // The name as written, cut short when it is long.
                const std::string shown = name.size() > LONGEST_NAME_SHOWN
                                              ? std::string(name.substr(0, LONGEST_NAME_SHOWN)) + "..."
                                              : std::string(name);
                problem.replace(problem.find('<') + 1, name.size(), shown);
                error = "line " + std::to_string(line) + ": " + problem;
                return false;
            }
            if (item.kind == Item::Kind::shot) item.path = std::string(name.substr(5));
            items.push_back(item);
            i = close + 1;
            continue;
        }
        // Step 3. Any other character is the key of that character, a
        // letter in the case it is written; a NUL byte is no key and is
        // skipped.
        ++i;
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) continue;
        item.key = byte;
        items.push_back(item);
    }
    return true;
}

// start(items) begins playing a script from its first step.
void start(std::vector<Item> items) {
    steps = std::move(items);
    head = 0;
    head_armed = false;
    playing = true;
    settle();
}

// stop() forgets the script.
void stop() {
    steps.clear();
    head = 0;
    head_armed = false;
    playing = false;
}

bool running() { return playing; }

// ready_key() names the key at the head when nothing holds it.
int ready_key() {
    settle();
    if (!playing || head >= steps.size()) return 0;
    return steps[head].key;
}

// take() consumes the head key; markers right after it start holding now.
void take() {
    settle();
    if (!playing || head >= steps.size() || steps[head].kind != Item::Kind::key) return;
    release_head();
    settle();
}

// exhausted() is true once the script has no step left.
bool exhausted() {
    settle();
    return playing && head >= steps.size();
}

// pending_sleep_end() tells when a holding <sleep> lets go.
double pending_sleep_end() {
    settle();
    if (!playing || head >= steps.size() || steps[head].kind != Item::Kind::sleep)
        return std::numeric_limits<double>::infinity();
    return sleep_until;
}

// program_idle() lets go of the <wait> markers and writes the pictures of
// the <shot> markers at the head: the program has shown what the keys
// before them did and waits for more.
void program_idle() {
    settle();
    while (playing && head < steps.size()) {
        const Item& item = steps[head];
        if (item.kind == Item::Kind::shot) {
            if (!png::write_png(item.path))
                std::fprintf(stderr, "tarnolis: key script line %d: cannot write the picture %s\n", item.line,
                             item.path.c_str());
        } else if (item.kind != Item::Kind::wait) {
            return;
        }
        release_head();
        settle();
    }
}

}  // namespace key_script
