// The headless runner: the program without a window, its keyboard a key
// script, its screen written as a PNG image when it ends. The tests and the
// benchmarks drive the whole program this way.
#pragma once

#include <string>

namespace presenter {

// start_headless(keys_path, screenshot_path, picture_folder) reads the key
// script ("-" is standard input); the screenshot is written when the
// program ends (none when the path is empty). A relative picture path of
// the script (<shot:FILE>) is taken from picture_folder, the folder the
// program was started in, when it is not the current one ("" when it is).
// False with a message on standard error when the script or the screenshot
// cannot be used, or a picture the script asks for cannot be written.
bool start_headless(const std::string& keys_path, const std::string& screenshot_path,
                    const std::string& picture_folder = "");

}  // namespace presenter
