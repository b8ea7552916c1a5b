// Screenshots of whole-program runs read back into the framebuffer, so the
// screen reader's text and colour lookups work on them.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"

// load_screenshot(path) puts a 640 x 480 PNG written by the program into
// the framebuffer as palette numbers; false when it cannot be read or holds
// a colour outside the palette.
inline bool load_screenshot(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    if (image.width != console::WIDTH || image.height != console::HEIGHT) return false;
    for (int y = 0; y < console::HEIGHT; ++y)
        for (int x = 0; x < console::WIDTH; ++x) {
            const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * console::WIDTH + x)];
            uint32_t colour = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
            int index = -1;
            for (int c = 0; c < 16; ++c)
                if (console::palette[c] == colour) index = c;
            if (index < 0) return false;
            console::framebuffer[y][x] = static_cast<uint8_t>(index);
        }
    return true;
}
