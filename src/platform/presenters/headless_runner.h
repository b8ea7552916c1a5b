// The headless runner: the program without a window, its keyboard a key
// script, its screen written as a PNG image when it ends. The tests and the
// benchmarks drive the whole program this way.
#pragma once

#include <string>

namespace presenter {

// start_headless(keys_path, screenshot_path) reads the key script ("-" is
// standard input); the screenshot is written when the program ends (none
// when the path is empty). False with a message on standard error when
// either cannot be used, or a picture the script asks for cannot be
// written.
bool start_headless(const std::string& keys_path, const std::string& screenshot_path);

}  // namespace presenter
