// The window on the desktop: what only a window presenter defines. The
// build links one of them (sdl_window.cpp on Linux).
#pragma once

#include <string>

namespace presenter {

// The largest window scale --scale takes.
constexpr int MAX_WINDOW_SCALE = 16;

// start_window(scale) opens the window at scale times 640 x 480, or at the
// largest whole multiple that fits the screen when scale is 0, and
// installs it as the presenter; false with a message on standard error
// when no window can be opened.
bool start_window(int scale = 0);

// show_error_box(title, text) shows the text in a notice box on the
// desktop (notice_box.cpp), for a program that was to open a window (a
// start from a desktop menu has no terminal to read standard error on),
// and waits for OK; false at once when none can be shown. It needs no open
// window.
bool show_error_box(const char* title, const std::string& text);

}  // namespace presenter
