// The web page's presenter. The page's script (page.js) keeps the canvas,
// the queue of keys and clicks, the sound and the storage; this side hands
// it the picture, takes its events and waits on it. A wait is an Asyncify
// sleep: the program's stack is put aside, the browser runs its tasks (the
// keys, the drawing, the storage), and the program goes on where it was.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/printer.h"
#include "platform/record_file.h"
#include "platform/screen_text.h"
#include "platform/presenters/web_keys.h"
#include "platform/presenters/web_presenter.h"

// ---- the page's side ----

// web_next_event(key, size, values) takes the oldest event of the page's
// queue: 1 a key (its name in key, Ctrl and Alt in values[0] and values[1]),
// 2 a press of the mouse button or a touch on the picture (the framebuffer
// pixel in values[0], values[1]), 4 its release there, 3 the page's wish
// that the program end (a game is to be loaded), 0 when the queue is empty.
EM_JS(int, web_next_event, (char* key, int size, int* values), {
    var event = Module['page'].nextEvent();
    if (!event) return 0;
    if (event.kind == 'close') return 3;
    if (event.kind == 'click' || event.kind == 'release') {
        HEAP32[values >> 2] = event.x;
        HEAP32[(values >> 2) + 1] = event.y;
        return event.kind == 'click' ? 2 : 4;
    }
    stringToUTF8(event.key, key, size);
    HEAP32[values >> 2] = event.ctrl ? 1 : 0;
    HEAP32[(values >> 2) + 1] = event.alt ? 1 : 0;
    return 1;
});

// web_show(rgba) puts the 640 x 480 RGBA picture on the canvas.
EM_JS(void, web_show, (const uint8_t* rgba), { Module['page'].show(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4)); });

// web_sleep(what, milliseconds) lets the browser run until the page's
// promise settles: what 0 is a wait of up to the time that an event ends
// early (0 ms: one turn of the browser, -1: no time limit), 1 the storage
// brought up to date.
// The program's end (exit) while it runs on after the sleep is its normal
// end, not an error.
EM_JS(void, web_sleep, (int what, int milliseconds), {
    Asyncify.handleSleep(function(wake_up) {
        var page = Module['page'];
        page.pausing();
        var settled = what == 1 ? page.sync() : page.wait(milliseconds);
        settled.then(function() {
            page.resuming();
            try {
                wake_up();
            } catch (error) {
                if (!(error && error.name == 'ExitStatus')) throw error;
            }
        });
    });
});

// web_tone(frequency, seconds) starts a square wave (silent until the page
// has had its first key).
EM_JS(void, web_tone, (double frequency, double seconds), { Module['page'].tone(frequency, seconds); });

// web_ended() tells the page that the program has ended.
EM_JS(void, web_ended, (), { Module['page'].ended(); });

// web_text(row, text) gives the page the new UTF-8 text of a row it mirrors.
EM_JS(void, web_text, (int row, const char* text), { Module['page'].text(row, UTF8ToString(text)); });

namespace presenter {

// ---- constants ----

namespace {

constexpr double FRAME_MS = 16;      // at most about 60 pictures a second
constexpr double TURN_MS = 15;       // the page gets a turn at least this often
constexpr int IDLE_POLLS = 8;        // empty polls in a row of a key loop that mean idling
constexpr int IDLE_REST_MS = 50;     // the rest of an idle key loop (a key ends it at once)
constexpr int KEY_NAME_SIZE = 32;

// ---- variables ----

std::vector<uint8_t> rgba(static_cast<size_t>(console::WIDTH) * console::HEIGHT * 4);  // the picture shown
std::vector<uint8_t> shown(static_cast<size_t>(console::WIDTH) * console::HEIGHT);     // framebuffer last shown
uint32_t colours[16];          // the palette as RGBA bytes in memory order
double last_present = -1e9;    // time of the last picture shown or found unchanged
double last_turn = 0;          // time the page last had a turn
bool picture_stale = true;     // the picture must be shown at the next chance
int idle_polls = 0;            // empty polls in a row of a key loop
bool took_input = false;       // keys or clicks were taken since the last wait
std::vector<SpokenRow> spoken_rows;   // the rows mirrored for screen readers
std::vector<std::string> said;        // their text as the page has it
bool text_stale = false;              // the picture has changed since the rows were read

// ---- prototypes ----

void take_events();
void present();
void page_refresh();
void page_wait(int milliseconds);
void page_idle_poll();
void page_tone(double frequency, double seconds);
void page_shutdown();
void storage_written();
void mirror_text();
bool only_typing(const std::string& before, const std::string& after);

// ---- functions ----

// take_events() moves the page's keys and clicks into the keyboard queue.
void take_events() {
    char key[KEY_NAME_SIZE];
    int values[2];
    for (;;) {
        const int kind = web_next_event(key, KEY_NAME_SIZE, values);
        if (kind == 0) return;
        idle_polls = 0;
        took_input = true;
        if (kind == 3) {
            // The program ends as when the window is closed.
            keyboard::end_input();
            continue;
        }
        if (kind == 2 || kind == 4) {
            if (values[0] >= 0 && values[0] < console::WIDTH && values[1] >= 0 && values[1] < console::HEIGHT)
                keyboard::push(kind == 2 ? keyboard::click_code(values[0], values[1])
                                         : keyboard::release_code(values[0], values[1]));
            continue;
        }
        keyboard::push(web_keys::key_code(key, values[0] != 0, values[1] != 0));
    }
}

// present() gives the page the framebuffer in RGBA.
void present() {
    std::copy(&console::framebuffer[0][0], &console::framebuffer[0][0] + shown.size(), shown.begin());
    auto* out = reinterpret_cast<uint32_t*>(rgba.data());
    for (const auto& row : console::framebuffer)
        for (uint8_t index : row) *out++ = colours[index & 15];
    web_show(rgba.data());
    last_present = emscripten_get_now();
    picture_stale = false;
    text_stale = true;
}

// only_typing(before, after) tells whether the one text is the other with
// characters added or taken away at its end.
bool only_typing(const std::string& before, const std::string& after) {
    const std::string& shorter = before.size() < after.size() ? before : after;
    const std::string& longer = before.size() < after.size() ? after : before;
    return !shorter.empty() && longer.compare(0, shorter.size(), shorter) == 0;
}

// mirror_text() reads the mirrored rows of a changed picture and gives the
// page those whose text changed.
void mirror_text() {
    if (!text_stale) return;
    text_stale = false;
    for (size_t i = 0; i < spoken_rows.size(); ++i) {
        const SpokenRow& row = spoken_rows[i];
        const std::string text = screen_text::spoken(row.row, row.first_column, row.last_column);
        if (text == said[i] || (row.echoes_typing && only_typing(said[i], text))) continue;
        said[i] = text;
        web_text(row.row, text.c_str());
    }
}

// page_refresh() takes the page's events, shows a changed picture (at most
// one a frame) and gives the page its turn when it has waited long enough.
void page_refresh() {
    take_events();
    const double now = emscripten_get_now();
    if (picture_stale) {
        present();
    } else if (now - last_present >= FRAME_MS) {
        if (std::equal(shown.begin(), shown.end(), &console::framebuffer[0][0])) {
            last_present = now;
        } else {
            present();
        }
    }
    if (now - last_turn >= TURN_MS) page_wait(0);
}

// page_wait(milliseconds) shows the picture and sleeps until the page has
// an event or the time is up (0: one turn of the browser; a negative time:
// until an event). Input taken already, or the end of the input, ends a
// wait at once. A real wait (not a turn of a long computation) also hands
// the page the rows of text that changed.
void page_wait(int milliseconds) {
    if (!std::equal(shown.begin(), shown.end(), &console::framebuffer[0][0])) present();
    if (milliseconds != 0) mirror_text();
    take_events();
    const bool waiting_done = took_input || keyboard::input_ended();
    took_input = false;
    if (milliseconds != 0 && waiting_done) return;
    web_sleep(0, milliseconds < 0 ? -1 : milliseconds);
    last_turn = emscripten_get_now();
    take_events();
}

// page_idle_poll() rests when a key loop finds the keyboard empty again and
// again: the page then sleeps until a key or a click comes, or a twentieth
// of a second has passed.
void page_idle_poll() {
    if (keyboard::context() == keyboard::Context::other) {
        idle_polls = 0;
        return;
    }
    if (++idle_polls < IDLE_POLLS) return;
    idle_polls = 0;
    page_wait(IDLE_REST_MS);
}

// page_tone(frequency, seconds) starts the tone and lets its time pass,
// keeping the page live; keys typed meanwhile wait in the queue.
void page_tone(double frequency, double seconds) {
    if (!(seconds > 0)) return;
    web_tone(frequency, seconds);
    const double end = emscripten_get_now() + seconds * 1000.0;
    for (double now = emscripten_get_now(); now < end; now = emscripten_get_now())
        page_wait(static_cast<int>(std::min(end - now, 1000.0)) + 1);
}

// page_shutdown() shows the last picture, brings the storage up to date and
// tells the page that the program has ended.
void page_shutdown() {
    present();
    mirror_text();
    web_sleep(1, 0);
    web_ended();
}

// storage_written() waits after each write of a record file (and each
// printed line) until the browser's storage holds it.
void storage_written() { web_sleep(1, 0); }

}  // namespace

// start_web() installs the page as the presenter; the first picture is
// shown when the program first looks at the keyboard or waits, with the
// screen that start-up has drawn.
void start_web() {
    for (int i = 0; i < 16; ++i) {
        const uint32_t rgb = console::palette[i];
        colours[i] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    install_window(WindowHooks{page_refresh, page_wait, page_idle_poll, page_tone, page_shutdown});
    record_file::set_write_listener(storage_written);
    printer::set_write_listener(storage_written);
    last_turn = emscripten_get_now();
    picture_stale = true;
}

// web_turn() is a refresh without the keyboard: a long search calls it.
void web_turn() { page_refresh(); }

// speak_rows(rows) keeps the rows; the page has none of their text yet.
void speak_rows(const std::vector<SpokenRow>& rows) {
    spoken_rows = rows;
    said.assign(rows.size(), std::string());
    text_stale = true;
}

}  // namespace presenter
