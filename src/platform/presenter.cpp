// The presenter: the headless runner with its key script and screenshot,
// and the calls that reach the window when one is open.
#include "platform/presenter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/file_system.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/sys_clock.h"

namespace presenter {

// ---- variables ----

namespace {

enum class Mode { none, headless, window };

Mode mode = Mode::none;       // which presenter runs
WindowHooks window_hooks{};   // the window's functions
std::string screenshot;       // headless: where the screen goes at the end
bool shut_down = false;       // shutdown() has run
bool exit_hook_set = false;   // shutdown is registered to run at exit

// ---- prototypes ----

bool read_script_text(const std::string& path, std::string& text, std::string& reason);
bool check_screenshot_path(const std::string& path);
void shutdown_at_exit();
void apply_start_time();

// ---- functions ----

// read_script_text(path, text, reason) reads the whole key script ("-" =
// standard input); false with the system's reason when it cannot be read
// (a folder, say, which would otherwise read as an empty script).
bool read_script_text(const std::string& path, std::string& text, std::string& reason) {
    text.clear();
    if (path == "-") {
        char buffer[4096];
        long got = 0;
        while ((got = file_system::read_input(buffer, sizeof buffer, true)) > 0)
            text.append(buffer, static_cast<size_t>(got));
        return true;
    }
    std::FILE* file = file_system::open_stream(path, "rb");
    if (!file) {
        reason = file_system::reason_of(errno);
        return false;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    const bool ok = !std::ferror(file);
    if (!ok) reason = file_system::reason_of(errno);
    std::fclose(file);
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

// shutdown_at_exit() runs shutdown() when the program ends through exit().
void shutdown_at_exit() { shutdown(); }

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

// start_headless(keys_path, screenshot_path) reads and checks the key script
// and the screenshot path, then runs the program on virtual time with the
// script as its keyboard. False with a message when either is unusable.
bool start_headless(const std::string& keys_path, const std::string& screenshot_path) {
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
    // Step 2. Virtual time, the script as the keyboard, the screenshot at exit.
    sys_clock::use_real_time(false);
    apply_start_time();
    key_script::start(std::move(items));
    screenshot = screenshot_path;
    mode = Mode::headless;
    shut_down = false;
    if (!exit_hook_set) {
        std::atexit(shutdown_at_exit);
        exit_hook_set = true;
    }
    return true;
}

// install_window(hooks) makes the window the presenter; the clock runs in
// real time from now on.
void install_window(const WindowHooks& hooks) {
    window_hooks = hooks;
    mode = Mode::window;
    shut_down = false;
    sys_clock::use_real_time(true);
    if (!exit_hook_set) {
        std::atexit(shutdown_at_exit);
        exit_hook_set = true;
    }
}

bool window_active() { return mode == Mode::window; }

// refresh() lets the window show the framebuffer and collect its events.
void refresh() {
    if (mode == Mode::window) window_hooks.refresh();
}

// wait_events(milliseconds) sleeps in the window until an event or the time
// is up, or only until an event.
void wait_events(int milliseconds) {
    if (mode == Mode::window && (milliseconds > 0 || milliseconds == NO_TIME_LIMIT))
        window_hooks.wait_events(milliseconds);
}

// idle_poll() passes an empty poll on to the window.
void idle_poll() {
    if (mode == Mode::window) window_hooks.idle_poll();
}

// play_tone(frequency, seconds) sounds a tone through the window.
bool play_tone(double frequency, double seconds) {
    if (mode != Mode::window) return false;
    window_hooks.play_tone(frequency, seconds);
    return true;
}

// shutdown() writes the screenshot or closes the window, once.
void shutdown() {
    if (shut_down) return;
    shut_down = true;
    if (mode == Mode::headless && !screenshot.empty()) {
        if (!write_png(screenshot))
            std::fprintf(stderr, "tarnolis: cannot write the screenshot %s\n", screenshot.c_str());
    }
    if (mode == Mode::window) window_hooks.shutdown();
}

}  // namespace presenter
