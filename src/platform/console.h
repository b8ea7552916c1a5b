// The graphics console: a 640 x 480 framebuffer of palette indices 0..15
// (the default VGA palette) with a text grid of 80 x 30 cells of 8 x 16
// pixels counted from 1, and the drawing primitives the program uses.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 30;

// The sixteen colours of the default palette by name.
constexpr int BLACK = 0;
constexpr int BLUE = 1;
constexpr int GREEN = 2;
constexpr int CYAN = 3;
constexpr int RED = 4;
constexpr int MAGENTA = 5;
constexpr int BROWN = 6;
constexpr int LIGHT_GREY = 7;
constexpr int DARK_GREY = 8;
constexpr int LIGHT_BLUE = 9;
constexpr int LIGHT_GREEN = 10;
constexpr int LIGHT_CYAN = 11;
constexpr int LIGHT_RED = 12;
constexpr int LIGHT_MAGENTA = 13;
constexpr int YELLOW = 14;
constexpr int BRIGHT_WHITE = 15;

// The foreground colour after graphics mode is set, and the one the drawing
// routines leave behind.
constexpr int RESTING_COLOUR = LIGHT_GREY;

// The colours in which white's and black's side of the game are shown.
constexpr int WHITE_SIDE_COLOUR = BRIGHT_WHITE;
constexpr int BLACK_SIDE_COLOUR = LIGHT_RED;

// The framebuffer, row by row: framebuffer[y][x] is a palette index.
extern uint8_t framebuffer[HEIGHT][WIDTH];

// The default 16-colour palette as 0xRRGGBB values.
extern const uint32_t palette[16];

// set_graphics_mode() switches to 640 x 480 with 16 colours: a black
// screen, the text cursor at row 1, column 1, colour 7.
void set_graphics_mode();

// clear_screen() paints every pixel 0 and puts the text cursor at 1, 1.
void clear_screen();

// The foreground colour used by print and by the drawing calls that take
// no colour of their own.
void set_colour(int colour);
int colour();

// locate(row, column) places the text cursor (rows 1..30, columns 1..80).
void locate(int row, int column);
int cursor_row();
int cursor_column();

// print(text) prints code page 437 bytes at the text cursor in the current
// colour: each character replaces its whole cell (glyph on colour 0) and the
// cursor moves one column on. Past column 80 the text goes on at column 1 of
// the next row; past row 30 nothing is drawn and the screen never scrolls.
void print(std::string_view text);

// Drawing primitives; points outside the screen are clipped.
void pset(int x, int y, int colour);
uint8_t point(int x, int y);  // 0 outside the screen
void line(int x1, int y1, int x2, int y2, int colour);
void box(int x1, int y1, int x2, int y2, int colour);  // outline only

// flood_fill(x, y, fill, border) fills the 4-connected region around the
// seed that is bounded by pixels of the border colour; pixels of any other
// colour inside it become fill.
void flood_fill(int x, int y, int fill, int border);

// arc(cx, cy, radius, start, end, colour) draws the part of the circle from
// angle start to angle end (radians, counter-clockwise from the positive x
// axis, y growing downwards on screen so "up" is negative y).
void arc(int cx, int cy, int radius, double start, double end, int colour);

}  // namespace console
