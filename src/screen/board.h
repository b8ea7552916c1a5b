// The graphic board and its pieces.
#pragma once

struct PixelPoint {
    int x;
    int y;
};

// square_position(square): the pixel centre of the square in the current
// orientation, from the coordinate file; (-1, -1) for a cell that is no
// board square.
PixelPoint square_position(int square);

// square_at(x, y): the board square whose cell holds the pixel in the
// current orientation, 0 for a pixel off the board or on its grid lines.
int square_at(int x, int y);

void draw_board();
void draw_board_frame();
void draw_square(int x, int y, int piece, int highlight);

// draw_piece(x, y, piece) draws a piece code (white > 0, black < 0) around
// the pixel centre (x, y) over whatever is there, and leaves colour 7.
void draw_piece(int x, int y, int piece);

// move_cursor_hatch(old_square, new_square): the cursor's hatch leaves the
// old square for the new one (0 or any non-square: none).
void move_cursor_hatch(int old_square, int new_square);
