// The presenters put the framebuffer before the user and deliver keys: the
// SDL2 window or the headless runner with a key script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace presenter {

// start_window(scale) opens the window at scale times 640 x 480, or at the
// largest whole multiple that fits the screen when scale is 0; false with
// a message on standard error when no window can be opened.
bool start_window(int scale = 0);

// The largest window scale --scale takes.
constexpr int MAX_WINDOW_SCALE = 16;

// start_headless(keys_path, screenshot_path) reads the key script ("-" is
// standard input); the screenshot is written when the program ends.
bool start_headless(const std::string& keys_path, const std::string& screenshot_path);

// refresh() shows the framebuffer when it has changed (at most about 60
// times a second) and collects input events; the keyboard and the waits
// call it, so a long computation that polls keys stays live.
void refresh();

// shutdown() writes the screenshot (headless) or closes the window. The
// program calls it once, just before it ends.
void shutdown();

// show_error_box(title, text) shows the text in a message box of the
// desktop, for a program that was to open a window (a start from a desktop
// menu has no terminal to read standard error on); false when none can be
// shown. It needs no open window. Only the window presenter has it.
bool show_error_box(const char* title, const std::string& text);

// write_png(path) writes the framebuffer as a PNG image.
bool write_png(const std::string& path);

// write_rgb_png(path, width, height, rgb) writes 8-bit RGB pixels, row
// after row, as a PNG image (the build's icon tool uses it too).
bool write_rgb_png(const std::string& path, int width, int height, std::vector<uint8_t>& rgb);

// A wait for events with no time limit: it ends only when an event comes.
constexpr int NO_TIME_LIMIT = -1;

// A window lives outside the program's core (which never links SDL or a
// browser): on opening it installs these functions, and the core calls
// them through the presenter. Every pointer must be set.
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

// wait_events(milliseconds) sleeps in the window until an event comes or
// the time is up (NO_TIME_LIMIT: until an event); it returns at once
// without a window.
void wait_events(int milliseconds);

// idle_poll() is told about every poll that found no key.
void idle_poll();

// play_tone(frequency, seconds) sounds a tone in the window; false without one.
bool play_tone(double frequency, double seconds);

}  // namespace presenter
