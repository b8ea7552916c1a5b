// Move entry: the board cursor keys and playing a move text.
#pragma once

#include <string>

#include "platform/keyboard.h"

// set_cursor_square(square) moves the board cursor to the square, 0 (or
// any cell that is no square) hiding it; the hatch follows on the screen.
void set_cursor_square(int square);

// handle_cursor_key(scan_code): the arrow keys step the cursor.
void handle_cursor_key(int scan_code);

// handle_click(x, y, context) acts on a mouse click at the framebuffer
// pixel and returns the key it stands for: at the command prompt a click
// on a square moves the cursor there and is Enter (so two clicks make a
// move), in the position editor it only moves the cursor (no key); any
// other wait takes a click as Enter. A click off the board is no key at
// the prompt or in the editor.
int handle_click(int x, int y, keyboard::Context context);

// move_cursor_by(offset) steps cursor_square with wrap-around.
void move_cursor_by(int offset);

// make_legal_move(index) makes move_list[index] and takes it back when it
// leaves the mover's king attacked: 1 when it stands, 0 when taken back.
int make_legal_move(int index);

// play_move(index) plays a move generated at the current depth by the rules
// alone, with no echo and no record: commit_ply, make_legal_move, and the
// walk of the opening book. 1 when played, 0 when the move was illegal.
int play_move(int index);

// play_move_text(text) plays a move given as "E2E4" (and an optional
// promotion letter): 1 when played, 0 when refused.
int play_move_text(std::string text);

// store_game_move(k, code, piece, detail) writes half-move k to the game
// record (records 3k, 3k + 1, 3k + 2: move code, piece type on the
// destination square, detail) and then its count k to record 1, so that a
// stopped program never leaves a count naming a half-move not yet written.
void store_game_move(int k, int code, int piece, int detail);

// game_record_written, when set, is called after each write of
// store_game_move with the record number (a seam for tests).
extern void (*game_record_written)(int record);
