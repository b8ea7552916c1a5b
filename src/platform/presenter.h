// The presenters put the framebuffer before the user and deliver keys: the
// SDL2 window or the headless runner with a key script.
#pragma once

#include <string>

namespace presenter {

// start_window() opens the window (integer-scaled 640 x 480); false with a
// message on standard error when no window can be opened.
bool start_window();

// start_headless(keys_path, screenshot_path) reads the key script ("-" is
// standard input); the screenshot is written when the program ends.
bool start_headless(const std::string& keys_path, const std::string& screenshot_path);

// refresh() shows the framebuffer and collects input events; the keyboard
// and the waits call it, so a long computation that polls keys stays live.
void refresh();

// shutdown() writes the screenshot (headless) or closes the window. The
// program calls it once, just before it ends.
void shutdown();

// write_png(path) writes the framebuffer as a PNG image.
bool write_png(const std::string& path);

}  // namespace presenter
