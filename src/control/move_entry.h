// Move entry: playing a move text on the game.
#pragma once

#include <string>

// play_move_text(text) plays a move given as "E2E4" (and an optional
// promotion letter): 1 when played, 0 when refused.
int play_move_text(std::string text);

// store_game_move(k, code, piece, detail) writes half-move k to the game
// record (records 3k, 3k + 1, 3k + 2: move code, piece type on the
// destination square, detail) and then its count k to record 1, so that a
// stopped program never leaves a count naming a half-move not yet written.
void store_game_move(int k, int code, int piece, int detail);

// game_record_written, when set, is called after each write of
// store_game_move with the record number (a seam for tests, set for a
// scope with a HookScope).
extern void (*game_record_written)(int record);
