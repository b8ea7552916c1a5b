// Screenshots of whole-program runs read back into the framebuffer, so the
// screen reader's text and colour lookups work on them.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"

// read_screenshot(path, pixels) reads a 640 x 480 PNG written by the
// program as palette numbers, row by row (-1 for a colour outside the
// palette); false when it cannot be read or has another size.
inline bool read_screenshot(const std::string& path, std::vector<int>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    if (image.width != console::WIDTH || image.height != console::HEIGHT) return false;
    pixels.assign(static_cast<size_t>(console::WIDTH) * console::HEIGHT, -1);
    for (size_t p = 0; p < pixels.size(); ++p) {
        const uint32_t colour = (uint32_t{rgb[3 * p]} << 16) | (uint32_t{rgb[3 * p + 1]} << 8) | rgb[3 * p + 2];
        for (int c = 0; c < 16; ++c)
            if (console::palette[c] == colour) pixels[p] = c;
    }
    return true;
}

// load_screenshot(path) puts such a PNG into the framebuffer as palette
// numbers; false when it cannot be read or holds a colour outside the
// palette.
inline bool load_screenshot(const std::string& path) {
    std::vector<int> pixels;
    if (!read_screenshot(path, pixels)) return false;
    for (int y = 0; y < console::HEIGHT; ++y)
        for (int x = 0; x < console::WIDTH; ++x) {
            const int index = pixels[static_cast<size_t>(y) * console::WIDTH + x];
            if (index < 0) return false;
            console::framebuffer[y][x] = static_cast<uint8_t>(index);
        }
    return true;
}
