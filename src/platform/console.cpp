#include "platform/console.h"

namespace console {
uint8_t framebuffer[HEIGHT][WIDTH];
const uint32_t palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                              0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
static int current_colour = 7, row_ = 1, column_ = 1;
void set_graphics_mode() { clear_screen(); current_colour = 7; }
void clear_screen() {
    for (auto& r : framebuffer)
        for (auto& p : r) p = 0;
    row_ = column_ = 1;
}
void set_colour(int c) { current_colour = c & 15; }
int colour() { return current_colour; }
void locate(int row, int column) { row_ = row; column_ = column; }
int cursor_row() { return row_; }
int cursor_column() { return column_; }
void print(std::string_view text) { column_ += static_cast<int>(text.size()); }
void pset(int x, int y, int c) {
    if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) framebuffer[y][x] = static_cast<uint8_t>(c & 15);
}
uint8_t point(int x, int y) { return (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) ? framebuffer[y][x] : 0; }
void line(int, int, int, int, int) {}
void box(int, int, int, int, int) {}
void flood_fill(int, int, int, int) {}
void arc(int, int, int, double, double, int) {}
}  // namespace console
