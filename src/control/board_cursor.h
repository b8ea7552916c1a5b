// The board cursor: the square marked on the board, moved by the arrow keys
// and by mouse clicks.
#pragma once

#include "platform/keyboard.h"

// set_cursor_square(square) moves the board cursor to the square, 0 (or
// any cell that is no square) hiding it; the hatch follows on the screen.
void set_cursor_square(int square);

// handle_cursor_key(scan_code): the arrow keys step the cursor.
void handle_cursor_key(int scan_code);

// handle_click(x, y, context) acts on a mouse click at the framebuffer
// pixel outside the command prompt (whose clicks pointer_keys takes) and
// returns the key it stands for: in the position editor it only moves the
// cursor (no key), and off the board it does nothing; any other wait takes
// a click as Enter.
int handle_click(int x, int y, keyboard::Context context);

// move_cursor_by(offset) steps cursor_square with wrap-around.
void move_cursor_by(int offset);
