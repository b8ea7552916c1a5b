// The graphics console: the framebuffer, the text cursor and the drawing
// primitives. Everything is drawn straight into the framebuffer; the
// presenters show it.
#include "platform/console.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/font.h"

namespace console {

// ---- constants ----

namespace {

constexpr int CELL_WIDTH = 8;
constexpr int CELL_HEIGHT = 16;
constexpr double FULL_TURN = 6.283185307179586;

}  // namespace

// ---- variables ----

uint8_t framebuffer[HEIGHT][WIDTH];

const uint32_t palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                              0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {

int current_colour = RESTING_COLOUR;  // foreground colour of print and the drawing calls
int text_row = 1;                     // text cursor row, 1..30 on screen
int text_column = 1;                  // text cursor column, 1..80 on screen, 81 after a full row

// Flood fill bookkeeping: a pixel belongs to the current fill when its stamp
// equals fill_generation, so no clearing is needed between fills.
std::vector<uint32_t> fill_stamp;
uint32_t fill_generation = 0;

// ---- prototypes ----

bool on_screen(int x, int y);
void draw_cell(int row, int column, uint8_t code);
int64_t floor_div(int64_t numerator, int64_t denominator);
void plot_arc_point(int cx, int cy, int dx, int dy, double start, double sweep, int colour);

// ---- functions ----

// on_screen(x, y) tells whether the pixel lies inside the framebuffer.
bool on_screen(int x, int y) { return x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT; }

// draw_cell(row, column, code) paints the whole 8 x 16 cell: glyph pixels in
// the current colour, every other pixel colour 0. Cells off the grid are
// left alone.
void draw_cell(int row, int column, uint8_t code) {
    if (row < 1 || row > TEXT_ROWS || column < 1 || column > TEXT_COLUMNS) return;
    const int top = (row - 1) * CELL_HEIGHT;
    const int left = (column - 1) * CELL_WIDTH;
    const auto ink = static_cast<uint8_t>(current_colour);
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        const uint8_t bits = font_8x16[code][line];
        uint8_t* pixels = &framebuffer[top + line][left];
        for (int bit = 0; bit < CELL_WIDTH; ++bit) pixels[bit] = (bits & (0x80 >> bit)) ? ink : 0;
    }
}

// floor_div(numerator, denominator) divides rounding toward minus infinity
// (denominator > 0).
int64_t floor_div(int64_t numerator, int64_t denominator) {
    int64_t quotient = numerator / denominator;
    if ((numerator % denominator != 0) && (numerator < 0)) --quotient;
    return quotient;
}

// plot_arc_point(cx, cy, dx, dy, start, sweep, colour) sets the circle pixel
// at offset (dx, dy) from the centre when its angle (counter-clockwise from
// the positive x axis, up the screen) lies within start .. start + sweep.
void plot_arc_point(int cx, int cy, int dx, int dy, double start, double sweep, int colour) {
    if (sweep < FULL_TURN) {
        double angle = std::atan2(static_cast<double>(-dy), static_cast<double>(dx));
        double from_start = std::fmod(angle - start, FULL_TURN);
        if (from_start < 0) from_start += FULL_TURN;
        if (from_start > sweep + 1e-9) return;
    }
    pset(cx + dx, cy + dy, colour);
}

}  // namespace

// set_graphics_mode() gives a black screen, the cursor at 1, 1 and colour 7.
void set_graphics_mode() {
    clear_screen();
    current_colour = RESTING_COLOUR;
}

// clear_screen() paints every pixel 0 and homes the text cursor.
void clear_screen() {
    for (auto& pixel_row : framebuffer) std::fill(std::begin(pixel_row), std::end(pixel_row), uint8_t{0});
    text_row = 1;
    text_column = 1;
}

// set_colour(colour) chooses the foreground colour (taken modulo 16).
void set_colour(int colour) { current_colour = colour & 15; }

// colour() is the current foreground colour.
int colour() { return current_colour; }

// locate(row, column) places the text cursor; a place off the grid is kept
// and simply draws nothing.
void locate(int row, int column) {
    text_row = row;
    text_column = column;
}

int cursor_row() { return text_row; }

int cursor_column() { return text_column; }

// print(text) draws each byte as a code page 437 character at the cursor and
// moves the cursor on. A character printed in column 80 leaves the cursor in
// column 81; only the next character goes on at column 1 of the next row, so
// a text ending in column 80 of row 30 neither scrolls nor draws anything
// more.
void print(std::string_view text) {
    for (char c : text) {
        if (text_column > TEXT_COLUMNS && text_row <= TEXT_ROWS) {
            text_column = 1;
            ++text_row;
        }
        draw_cell(text_row, text_column, static_cast<uint8_t>(c));
        if (text_column <= TEXT_COLUMNS) ++text_column;
    }
}

// pset(x, y, colour) sets one pixel; pixels off the screen are ignored.
void pset(int x, int y, int colour) {
    if (on_screen(x, y)) framebuffer[y][x] = static_cast<uint8_t>(colour & 15);
}

// point(x, y) reads one pixel, 0 off the screen.
uint8_t point(int x, int y) { return on_screen(x, y) ? framebuffer[y][x] : 0; }

// line(x1, y1, x2, y2, colour) draws a straight line with both end points.
// The line has one pixel for every column (when it is wider than tall) or
// every row (otherwise) between its ends, at the pixel nearest to the exact
// line; a position exactly halfway between two pixels takes the one further
// right or further down. The pixels therefore do not depend on which end
// is given first.
void line(int x1, int y1, int x2, int y2, int colour) {
    // Step 1. Choose the long axis ("major") and order the ends along it.
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    int64_t major1 = steep ? y1 : x1, minor1 = steep ? x1 : y1;
    int64_t major2 = steep ? y2 : x2, minor2 = steep ? x2 : y2;
    if (major1 > major2) {
        std::swap(major1, major2);
        std::swap(minor1, minor2);
    }
    // Step 2. Visit only the part of the long axis that is on the screen.
    const int64_t limit = steep ? HEIGHT - 1 : WIDTH - 1;
    const int64_t first = std::max<int64_t>(major1, 0);
    const int64_t last = std::min<int64_t>(major2, limit);
    const int64_t run = major2 - major1;
    const int64_t rise = minor2 - minor1;
    // Step 3. For each step along it, round the exact minor coordinate
    // minor1 + rise * t / run to the nearest pixel, halves upward.
    for (int64_t major = first; major <= last; ++major) {
        int64_t minor = minor1;
        if (run != 0) minor += floor_div(2 * rise * (major - major1) + run, 2 * run);
        if (steep) {
            pset(static_cast<int>(minor), static_cast<int>(major), colour);
        } else {
            pset(static_cast<int>(major), static_cast<int>(minor), colour);
        }
    }
}

// box(x1, y1, x2, y2, colour) draws the outline of the rectangle with the
// two given corners.
void box(int x1, int y1, int x2, int y2, int colour) {
    line(x1, y1, x2, y1, colour);
    line(x2, y1, x2, y2, colour);
    line(x2, y2, x1, y2, colour);
    line(x1, y2, x1, y1, colour);
}

// flood_fill(x, y, fill, border) paints the 4-connected region of the seed
// made of pixels that are not of the border colour. A seed off the screen or
// on a border pixel paints nothing. Pixels are marked as they are painted,
// so the fill ends even when fill equals border.
void flood_fill(int x, int y, int fill, int border) {
    // Step 1. Refuse a seed that is off the screen or on the border.
    const auto border_colour = static_cast<uint8_t>(border & 15);
    const auto fill_colour = static_cast<uint8_t>(fill & 15);
    if (!on_screen(x, y) || framebuffer[y][x] == border_colour) return;

    // Step 2. Start a new generation of marks.
    if (fill_stamp.empty()) fill_stamp.assign(static_cast<size_t>(WIDTH) * HEIGHT, 0);
    if (++fill_generation == 0) {
        std::fill(fill_stamp.begin(), fill_stamp.end(), 0);
        fill_generation = 1;
    }
    auto open = [&](int px, int py) {
        return framebuffer[py][px] != border_colour &&
               fill_stamp[static_cast<size_t>(py) * WIDTH + static_cast<size_t>(px)] != fill_generation;
    };

    // Step 3. Take seeds from a stack; paint the whole horizontal run of
    // open pixels through each seed, then push one seed for every run of
    // open pixels directly above and below the painted run.
    std::vector<std::pair<int, int>> seeds;
    seeds.emplace_back(x, y);
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        if (!open(sx, sy)) continue;
        int left = sx;
        while (left > 0 && open(left - 1, sy)) --left;
        int right = sx;
        while (right < WIDTH - 1 && open(right + 1, sy)) ++right;
        for (int px = left; px <= right; ++px) {
            framebuffer[sy][px] = fill_colour;
            fill_stamp[static_cast<size_t>(sy) * WIDTH + static_cast<size_t>(px)] = fill_generation;
        }
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= HEIGHT) continue;
            bool in_run = false;
            for (int px = left; px <= right; ++px) {
                const bool o = open(px, ny);
                if (o && !in_run) seeds.emplace_back(px, ny);
                in_run = o;
            }
        }
    }
}

// arc(cx, cy, radius, start, end, colour) draws the pixels of the circle of
// that radius whose angle lies from start counter-clockwise to end (an end
// below the start goes on through angle 0; end - start of a full turn or
// more draws the whole circle). The circle's pixels come from the midpoint
// algorithm, so they are symmetric about both axes; the pixels nearest to
// the two end angles are always drawn, so the arc meets lines ending there.
void arc(int cx, int cy, int radius, double start, double end, int colour) {
    if (radius < 0 || !std::isfinite(start) || !std::isfinite(end)) return;
    // Step 1. Bring the start into 0 .. one turn and measure the sweep.
    double sweep = end - start;
    if (sweep < FULL_TURN) {
        sweep = std::fmod(sweep, FULL_TURN);
        if (sweep < 0) sweep += FULL_TURN;
    }
    start = std::fmod(start, FULL_TURN);
    if (start < 0) start += FULL_TURN;

    // Step 2. Walk one octant of the circle and test all eight mirror images.
    int dx = 0, dy = radius, decision = 1 - radius;
    while (dx <= dy) {
        const int offsets[8][2] = {{dx, dy}, {-dx, dy}, {dx, -dy}, {-dx, -dy},
                                   {dy, dx}, {-dy, dx}, {dy, -dx}, {-dy, -dx}};
        for (const auto& o : offsets) plot_arc_point(cx, cy, o[0], o[1], start, sweep, colour);
        ++dx;
        if (decision < 0) {
            decision += 2 * dx + 1;
        } else {
            --dy;
            decision += 2 * (dx - dy) + 1;
        }
    }

    // Step 3. Set the pixels of the two end angles themselves.
    const double r = radius;
    pset(cx + static_cast<int>(std::lround(r * std::cos(start))),
         cy - static_cast<int>(std::lround(r * std::sin(start))), colour);
    pset(cx + static_cast<int>(std::lround(r * std::cos(start + sweep))),
         cy - static_cast<int>(std::lround(r * std::sin(start + sweep))), colour);
}

}  // namespace console
