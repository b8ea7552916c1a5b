// The headless runner: the key script as the keyboard, virtual time, and
// the screenshot when the program ends.
#include "platform/presenters/headless_runner.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/file_system.h"
#include "platform/key_script.h"
#include "platform/png.h"
#include "platform/presenter.h"
#include "platform/sys_clock.h"

namespace presenter {

namespace {

// ---- constants ----

// The largest key script read: far above any script a person or a test
// writes, and a device that never ends cannot fill the memory.
constexpr size_t MOST_SCRIPT_BYTES = 64u << 20;

// ---- variables ----

std::string screenshot;  // where the screen goes at the end ("" for nowhere)

// ---- prototypes ----

bool read_script_text(const std::string& path, std::string& text, std::string& reason);
bool check_screenshot_path(const std::string& path);
bool check_script_pictures(const std::string& keys_path, const std::vector<key_script::Item>& items);
void write_screenshot();
void apply_start_time();

// ---- functions ----

// read_script_text(path, text, reason) reads the whole key script ("-" =
// standard input); false with the system's reason when it cannot be read
// (a folder, say, which would otherwise read as an empty script), or when
// it is larger than any script (a device that never ends, /dev/zero).
bool read_script_text(const std::string& path, std::string& text, std::string& reason) {
    text.clear();
    const std::string too_large = "it is larger than " + std::to_string(MOST_SCRIPT_BYTES >> 20) + " MiB";
    if (path == "-") {
        char buffer[4096];
        long got = 0;
        while ((got = file_system::read_input(buffer, sizeof buffer, true)) > 0) {
            text.append(buffer, static_cast<size_t>(got));
            if (text.size() > MOST_SCRIPT_BYTES) {
                reason = too_large;
                return false;
            }
        }
        return true;
    }
    std::FILE* file = file_system::open_stream(path, "rb");
    if (!file) {
        reason = file_system::reason_of(errno);
        return false;
    }
    char buffer[4096];
    size_t got = 0;
    while (text.size() <= MOST_SCRIPT_BYTES && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    bool ok = !std::ferror(file);
    if (!ok) reason = file_system::reason_of(errno);
    std::fclose(file);
    if (ok && text.size() > MOST_SCRIPT_BYTES) {
        reason = too_large;
        ok = false;
    }
    return ok;
}

// check_screenshot_path(path) makes sure the screenshot can be written
// before the program starts, leaving no file behind that was not there.
bool check_screenshot_path(const std::string& path) {
    const file_system::Kind kind = file_system::look_up(path).kind;
    const bool existed = kind != file_system::Kind::none;
    if (kind == file_system::Kind::folder) return false;
    std::FILE* f = file_system::open_stream(path, existed ? "ab" : "wb");
    if (!f) return false;
    std::fclose(f);
    if (!existed) file_system::remove(path);
    return true;
}

// check_script_pictures(keys_path, items) makes sure that every picture the
// script asks for (<shot:FILE>) can be written, as the screenshot is
// checked: a run whose pictures would be lost is refused before it starts,
// with the line of the first that cannot be written.
bool check_script_pictures(const std::string& keys_path, const std::vector<key_script::Item>& items) {
    for (const key_script::Item& item : items) {
        if (item.kind != key_script::Item::Kind::shot || check_screenshot_path(item.path)) continue;
        std::fprintf(stderr, "tarnolis: key script %s, line %d: cannot write the picture %s\n", keys_path.c_str(),
                     item.line, item.path.c_str());
        return false;
    }
    return true;
}

// write_screenshot() writes the screen where the command line asked for
// it, at the presenter's shutdown.
void write_screenshot() {
    if (screenshot.empty()) return;
    if (!png::write_png(screenshot))
        std::fprintf(stderr, "tarnolis: cannot write the screenshot %s\n", screenshot.c_str());
}

// apply_start_time() sets the virtual clock from TARNOLIS_START_TIME (seconds
// since midnight), so that runs across midnight can be tested.
void apply_start_time() {
    const char* value = std::getenv("TARNOLIS_START_TIME");
    if (!value || !*value) return;
    char* end = nullptr;
    const double seconds = std::strtod(value, &end);
    if (*end != '\0' || !(seconds >= 0) || seconds >= 86400) {
        std::fprintf(stderr, "tarnolis: TARNOLIS_START_TIME must be seconds since midnight; ignored\n");
        return;
    }
    sys_clock::set_time_of_day(seconds);
}

}  // namespace

// start_headless(keys_path, screenshot_path, picture_folder) reads and
// checks the key script, its pictures and the screenshot path, then runs the program on virtual time with the
// script as its keyboard. False with a message when either is unusable.
bool start_headless(const std::string& keys_path, const std::string& screenshot_path,
                    const std::string& picture_folder) {
    // Step 1. Read and parse the whole script before anything starts.
    std::string text, reason;
    if (!read_script_text(keys_path, text, reason)) {
        std::fprintf(stderr, "tarnolis: cannot read the key script %s: %s\n", keys_path.c_str(), reason.c_str());
        return false;
    }
    std::vector<key_script::Item> items;
    std::string error;
    if (!key_script::parse(text, items, error)) {
        std::fprintf(stderr, "tarnolis: key script %s, %s\n", keys_path.c_str(), error.c_str());
        return false;
    }
    if (!screenshot_path.empty() && !check_screenshot_path(screenshot_path)) {
        std::fprintf(stderr, "tarnolis: cannot write the screenshot %s\n", screenshot_path.c_str());
        return false;
    }
    for (key_script::Item& item : items)
        if (item.kind == key_script::Item::Kind::shot && !picture_folder.empty() &&
            !file_system::is_absolute(item.path))
            item.path = picture_folder + file_system::SEPARATOR + item.path;
    if (!check_script_pictures(keys_path, items)) return false;
    // Step 2. Virtual time, the script as the keyboard, the screenshot at the end.
    sys_clock::use_real_time(false);
    apply_start_time();
    key_script::start(std::move(items));
    screenshot = screenshot_path;
    install_headless(write_screenshot);
    return true;
}

}  // namespace presenter
