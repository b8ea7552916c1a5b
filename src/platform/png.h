// PNG images: the framebuffer as the screenshots and the key script's
// pictures have it, and any RGB picture (the build's icon tool).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png {

// write_png(path) writes the framebuffer as a PNG image; false when the
// file cannot be written (or the build has no PNG library, as the web
// page's has not: the canvas is its picture).
bool write_png(const std::string& path);

// write_rgb_png(path, width, height, rgb) writes 8-bit RGB pixels, row
// after row, as a PNG image; false when the file cannot be written.
bool write_rgb_png(const std::string& path, int width, int height, std::vector<uint8_t>& rgb);

}  // namespace png
