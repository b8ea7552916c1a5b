// Build tool: draws the program's icon, a white knight on a dark board
// square, with the board's own piece drawing, and writes it as PNG at the
// sizes desktops look for.
//
//   make_icon OUT_DIR SIZE...
//
// Each size N gives OUT_DIR/NxN/tarnolis.png, and OUT_DIR/tarnolis.ico
// holds them all (up to 256, each entry a PNG) for the Windows program. The square is drawn once at
// the board's scale; every size is resampled from it by averaging the
// pixels each icon pixel covers, so small icons stay smooth and large ones
// keep the board's look.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "files/data_files.h"
#include "platform/console.h"
#include "platform/png.h"
#include "screen/board.h"
#include "state/game_state.h"

namespace {

// ---- constants ----

// The drawn square: the piece outlines reach 20 pixels from the centre,
// and a margin of board colour is kept around them.
constexpr int CELL = 47;
constexpr int CENTRE = 23;
constexpr int ORIGIN_X = 100;  // where the square is drawn on the console
constexpr int ORIGIN_Y = 100;

// ---- types ----

struct Image {
    int size = 0;
    std::vector<double> rgb;  // size x size pixels, three channels of 0..255
};

// ---- functions ----

// draw_cell() draws the knight on the dark square colour of the built-in
// settings and copies the square out of the console.
Image draw_cell() {
    console::set_graphics_mode();
    const int dark = built_in_record(SETTINGS_FILE, SET_COLOUR_B) & 15;
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < CELL; ++x) console::pset(ORIGIN_X + x, ORIGIN_Y + y, dark);
    draw_piece(ORIGIN_X + CENTRE, ORIGIN_Y + CENTRE, KNIGHT);
    Image cell;
    cell.size = CELL;
    for (int y = 0; y < CELL; ++y) {
        for (int x = 0; x < CELL; ++x) {
            const uint32_t rgb = console::palette[console::point(ORIGIN_X + x, ORIGIN_Y + y) & 15];
            cell.rgb.push_back((rgb >> 16) & 255);
            cell.rgb.push_back((rgb >> 8) & 255);
            cell.rgb.push_back(rgb & 255);
        }
    }
    return cell;
}

// overlap(a0, a1, b0, b1) is the length the two intervals share.
double overlap(double a0, double a1, double b0, double b1) {
    const double low = a0 > b0 ? a0 : b0;
    const double high = a1 < b1 ? a1 : b1;
    return high > low ? high - low : 0.0;
}

// resample(source, size) averages the source pixels under each pixel of an
// image of the given size, each weighted by the area it covers.
Image resample(const Image& source, int size) {
    Image out;
    out.size = size;
    out.rgb.assign(static_cast<size_t>(size) * size * 3, 0.0);
    const double step = static_cast<double>(source.size) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0}, weight = 0;
            for (int sy = static_cast<int>(y * step); sy < source.size && sy < (y + 1) * step; ++sy) {
                const double wy = overlap(y * step, (y + 1) * step, sy, sy + 1);
                for (int sx = static_cast<int>(x * step); sx < source.size && sx < (x + 1) * step; ++sx) {
                    const double w = wy * overlap(x * step, (x + 1) * step, sx, sx + 1);
                    const size_t at = (static_cast<size_t>(sy) * source.size + sx) * 3;
                    for (int c = 0; c < 3; ++c) sum[c] += w * source.rgb[at + c];
                    weight += w;
                }
            }
            const size_t at = (static_cast<size_t>(y) * size + x) * 3;
            for (int c = 0; c < 3; ++c) out.rgb[at + c] = sum[c] / weight;
        }
    }
    return out;
}

// write_png(path, image) writes the image as 8-bit RGB; false on failure.
bool write_png(const std::string& path, const Image& image) {
    std::vector<uint8_t> bytes;
    for (double value : image.rgb) bytes.push_back(static_cast<uint8_t>(value + 0.5));
    return png::write_rgb_png(path, image.size, image.size, bytes);
}

// put_le(out, value, bytes) appends the value low byte first.
void put_le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// write_ico(path, sizes, pngs) writes an icon file whose entries are the
// PNG images of the sizes: the header, one directory entry each (a size of
// 256 is written as 0), then the images.
bool write_ico(const std::string& path, const std::vector<int>& sizes, const std::vector<std::string>& pngs) {
    std::string out;
    put_le(out, 0, 2);
    put_le(out, 1, 2);  // an icon
    put_le(out, static_cast<uint32_t>(sizes.size()), 2);
    size_t offset = 6 + 16 * sizes.size();
    for (size_t i = 0; i < sizes.size(); ++i) {
        put_le(out, static_cast<uint32_t>(sizes[i] & 0xFF), 1);
        put_le(out, static_cast<uint32_t>(sizes[i] & 0xFF), 1);
        put_le(out, 0, 2);   // no palette, reserved
        put_le(out, 1, 2);   // planes
        put_le(out, 32, 2);  // bits per pixel
        put_le(out, static_cast<uint32_t>(pngs[i].size()), 4);
        put_le(out, static_cast<uint32_t>(offset), 4);
        offset += pngs[i].size();
    }
    for (const std::string& png : pngs) out += png;
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icon OUT_DIR SIZE...\n");
        return 2;
    }
    const Image cell = draw_cell();
    const std::string out_dir = argv[1];
    ::mkdir(out_dir.c_str(), 0755);
    std::vector<int> ico_sizes;
    std::vector<std::string> ico_images;
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "make_icon: no icon of size %s\n", argv[i]);
            return 2;
        }
        const std::string folder = out_dir + "/" + std::to_string(size) + "x" + std::to_string(size);
        ::mkdir(folder.c_str(), 0755);
        const std::string path = folder + "/tarnolis.png";
        errno = 0;
        if (!write_png(path, resample(cell, size))) {
            // A writer that refuses without a system error is one built
            // without zlib, which makes no PNG at all.
            std::fprintf(stderr, "make_icon: cannot write %s: %s\n", path.c_str(),
                         errno ? std::strerror(errno) : "no PNG writer in this build (built without zlib)");
            return 1;
        }
        if (size > 256) continue;
        std::ifstream written(path, std::ios::binary);
        ico_sizes.push_back(size);
        ico_images.emplace_back(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>());
    }
    const std::string ico = out_dir + "/tarnolis.ico";
    if (!write_ico(ico, ico_sizes, ico_images)) {
        std::fprintf(stderr, "make_icon: cannot write %s: %s\n", ico.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}
