// The end of a game as the player sees it: after every move, by the user or
// the computer, a threefold repetition, fifty moves without a capture or a
// pawn move and too little material to mate are shown as draws, and a side
// without a legal move as mate or stalemate (while the computer plays, its
// turn finds that out and shows it). Each ends automatic play.
#pragma once

#include "engine/driver.h"
#include "state/game_end.h"

// restart_history() makes the position on the board the first of the
// game's positions (a new game, a loaded or edited start position).
void restart_history();

// note_position(detail) adds the position on the board, reached by a move
// with that detail (half_move_count counts it), to the game's positions. A
// position whose half-move count is not above the last one's replaces the
// positions from there on (a take-back replays the game up to it).
void note_position(int detail);

// game_draw_history() is the game's positions up to the one on the board,
// as the computer's search weighs the draws it could walk into.
DrawHistory game_draw_history();

// judge_game_end(with_no_move) looks at the position on the board and
// returns how the game stands. A draw is shown on row 27 of the side panel;
// a side without a legal move is shown (on rows 26 and 27) only when
// with_no_move is set. Whatever it shows turns play mode 0 into 1 (stored
// and shown).
GameEnd judge_game_end(bool with_no_move);

// announce_game_end() is judge_game_end(true): true when the game has ended.
bool announce_game_end();

// is_draw(end) tells whether the end is one of the draws.
bool is_draw(GameEnd end);

// show_no_move(checkmate) shows checkmate (messages 102 and 103 on rows 26
// and 27) or stalemate (message 104 on row 27), as the computer's turn does
// when it finds no move.
void show_no_move(bool checkmate);
