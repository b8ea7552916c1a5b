#include "screen/board.h"

PixelPoint square_position(int) { return {0, 0}; }
void draw_board() {}
void draw_board_frame() {}
void draw_square(int, int, int, int) {}
void set_cursor_square(int) {}
