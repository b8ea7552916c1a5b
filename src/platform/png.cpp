// The framebuffer as a PNG image (8-bit RGB), written with libpng. A build
// without libpng (the web page) gets writers that refuse.
#include "platform/png.h"

#ifdef TARNOLIS_HAVE_LIBPNG
#include <png.h>

#include <csetjmp>
#endif
#include <cstdio>

#include "platform/console.h"
#include "platform/file_system.h"

namespace png {

#ifdef TARNOLIS_HAVE_LIBPNG

// ---- prototypes ----

namespace {

bool encode(FILE* file, int width, int height, std::vector<uint8_t>& rgb);

// ---- functions ----

// encode(file, width, height, rgb) writes the RGB rows into the open file;
// false when libpng reports a failure.
bool encode(FILE* file, int width, int height, std::vector<uint8_t>& rgb) {
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!writer) return false;
    png_infop info = png_create_info_struct(writer);
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[y] = &rgb[static_cast<size_t>(y) * width * 3];
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_init_io(writer, file);
    png_set_IHDR(writer, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    png_write_image(writer, rows.data());
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

}  // namespace

// write_rgb_png(path, width, height, rgb) writes the 8-bit RGB pixels, row
// after row, as a PNG image; false when the file or libpng fails.
bool write_rgb_png(const std::string& path, int width, int height, std::vector<uint8_t>& rgb) {
    FILE* file = file_system::open_stream(path, "wb");
    if (!file) return false;
    const bool encoded = encode(file, width, height, rgb);
    const bool closed = std::fclose(file) == 0;
    return encoded && closed;
}

#else

// Without libpng no picture file is written.
bool write_rgb_png(const std::string&, int, int, std::vector<uint8_t>&) { return false; }

#endif

// write_png(path) turns the palette indices into RGB and writes the image.
bool write_png(const std::string& path) {
    std::vector<uint8_t> pixels(static_cast<size_t>(console::WIDTH) * console::HEIGHT * 3);
    size_t at = 0;
    for (const auto& pixel_row : console::framebuffer) {
        for (uint8_t index : pixel_row) {
            const uint32_t rgb = console::palette[index & 15];
            pixels[at++] = static_cast<uint8_t>(rgb >> 16);
            pixels[at++] = static_cast<uint8_t>(rgb >> 8);
            pixels[at++] = static_cast<uint8_t>(rgb);
        }
    }
    return write_rgb_png(path, console::WIDTH, console::HEIGHT, pixels);
}

}  // namespace png
