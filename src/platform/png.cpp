// The framebuffer as a PNG image (8-bit RGB), written over zlib alone: the
// same pixels give the same bytes on every system with the same zlib. A
// build without zlib (the web page, whose canvas is its picture) gets
// writers that refuse.
#include "platform/png.h"

#ifdef TARNOLIS_HAVE_ZLIB
#include <zlib.h>
#endif
#include <cstdio>

#include "platform/console.h"
#include "platform/file_system.h"

namespace png {

#ifdef TARNOLIS_HAVE_ZLIB

// ---- prototypes ----

namespace {

void put_u32(std::string& out, uint32_t value);
void put_chunk(std::string& out, const char* type, const std::string& data);
bool encode(int width, int height, const std::vector<uint8_t>& rgb, std::string& out);

// ---- functions ----

// put_u32(out, value) appends the value in four bytes, high byte first.
void put_u32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// put_chunk(out, type, data) appends a chunk: its length, type, data and
// the CRC of type and data.
void put_chunk(std::string& out, const char* type, const std::string& data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    put_u32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                             static_cast<uInt>(body.size()))));
}

// encode(width, height, rgb, out) makes the whole PNG file: the signature,
// the header (8 bits per channel, RGB, no interlace), the rows each with
// filter type 0, compressed at zlib's highest level, and the end.
bool encode(int width, int height, const std::vector<uint8_t>& rgb, std::string& out) {
    const size_t row_bytes = static_cast<size_t>(width) * 3;
    if (width <= 0 || height <= 0 || rgb.size() < row_bytes * static_cast<size_t>(height)) return false;
    std::string raw;
    raw.reserve((row_bytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(&rgb[row_bytes * static_cast<size_t>(y)]), row_bytes);
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packed_size);

    out.assign("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put_u32(header, static_cast<uint32_t>(width));
    put_u32(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", packed);
    put_chunk(out, "IEND", std::string());
    return true;
}

}  // namespace

// write_rgb_png(path, width, height, rgb) writes the 8-bit RGB pixels, row
// after row, as a PNG image; false when the file cannot be written.
bool write_rgb_png(const std::string& path, int width, int height, std::vector<uint8_t>& rgb) {
    std::string bytes;
    if (!encode(width, height, rgb, bytes)) return false;
    std::FILE* file = file_system::open_stream(path, "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

#else

// Without zlib no picture file is written.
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
