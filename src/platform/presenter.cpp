// The presenter's dispatch: the calls of the core reach the presenter that
// was installed (a window, the web page or the headless runner).
#include "platform/presenter.h"

#include <cstdlib>

#include "platform/sys_clock.h"

namespace presenter {

// ---- variables ----

namespace {

enum class Mode { none, headless, window };

Mode mode = Mode::none;                  // which presenter runs
WindowHooks window_hooks{};              // the window's functions
void (*headless_shutdown)() = nullptr;   // the headless runner's end
bool shut_down = false;                  // shutdown() has run
bool exit_hook_set = false;              // shutdown is registered to run at exit

// ---- prototypes ----

void shutdown_at_exit();
void register_shutdown_at_exit();

// ---- functions ----

// shutdown_at_exit() runs shutdown() when the program ends through exit().
void shutdown_at_exit() { shutdown(); }

// register_shutdown_at_exit() registers shutdown_at_exit once.
void register_shutdown_at_exit() {
    if (exit_hook_set) return;
    std::atexit(shutdown_at_exit);
    exit_hook_set = true;
}

}  // namespace

// install_window(hooks) makes the window the presenter; the clock runs in
// real time from now on.
void install_window(const WindowHooks& hooks) {
    window_hooks = hooks;
    mode = Mode::window;
    shut_down = false;
    sys_clock::use_real_time(true);
    register_shutdown_at_exit();
}

// install_headless(at_shutdown) makes the headless runner the presenter.
void install_headless(void (*at_shutdown)()) {
    headless_shutdown = at_shutdown;
    mode = Mode::headless;
    shut_down = false;
    register_shutdown_at_exit();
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

// shutdown() ends the presenter, once.
void shutdown() {
    if (shut_down) return;
    shut_down = true;
    if (mode == Mode::headless && headless_shutdown) headless_shutdown();
    if (mode == Mode::window) window_hooks.shutdown();
}

}  // namespace presenter
