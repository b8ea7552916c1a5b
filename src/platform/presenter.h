// The presenter as the core sees it. A presenter puts the framebuffer
// before the user and delivers keys: a window, the web page, or the
// headless runner with a key script. The presenters themselves live in
// platform/presenters/ (the core never links SDL or a browser); the one that
// starts installs its functions here, and the core calls them through this
// dispatch.
#pragma once

namespace presenter {

// refresh() shows the framebuffer when it has changed (at most about 60
// times a second) and collects input events; the keyboard and the waits
// call it, so a long computation that polls keys stays live.
void refresh();

// shutdown() ends the presenter: the headless runner writes its
// screenshot, a window closes. It runs once, when the program ends (the
// program calls it, and it is registered to run at exit).
void shutdown();

// A wait for events with no time limit: it ends only when an event comes.
constexpr int NO_TIME_LIMIT = -1;

// A window (or the web page) installs these functions when it opens; the
// clock runs in real time from then on. Every pointer must be set.
//   refresh()          show a changed picture (at most ~60 times a second)
//                      and turn waiting input events into keys
//   wait_events(ms)    show the picture if it changed, then sleep until an
//                      event comes or ms milliseconds are up (NO_TIME_LIMIT:
//                      only an event ends it); the events are turned into keys
//   idle_poll()        a poll found no key; a loop that polls again and
//                      again against a time-out (it cannot sleep until an
//                      event) gets a little rest now and then
//   play_tone(f, s)    sound a square wave of f Hz, return after s seconds
//   shutdown()         close the window
struct WindowHooks {
    void (*refresh)();
    void (*wait_events)(int milliseconds);
    void (*idle_poll)();
    void (*play_tone)(double frequency, double seconds);
    void (*shutdown)();
};
void install_window(const WindowHooks& hooks);
bool window_active();

// install_headless(at_shutdown) makes the headless runner the presenter:
// nothing is shown and the clock stays virtual; at_shutdown (it may be
// null) runs at the presenter's shutdown.
void install_headless(void (*at_shutdown)());

// wait_events(milliseconds) sleeps in the window until an event comes or
// the time is up (NO_TIME_LIMIT: until an event); it returns at once
// without a window.
void wait_events(int milliseconds);

// idle_poll() is told about every poll that found no key.
void idle_poll();

// play_tone(frequency, seconds) sounds a tone in the window; false without one.
bool play_tone(double frequency, double seconds);

}  // namespace presenter
