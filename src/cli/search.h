// "tarnolis search": the game's own search of one position, one line per
// iteration; and what "tarnolis bench" shares with it.
#pragma once

#include <string>
#include <vector>

#include "state/game_state.h"

// The deepest iteration the search's stacks allow.
constexpr int DEEPEST_SEARCH_DEPTH = MAX_PLY - 4;

// run_search_command(arguments) is "tarnolis search DEPTH [startpos | FEN]
// [moves M...]": one line per iteration, "depth D move M score S nodes N pv
// ...", then "bestmove M" or the reason there is none. It returns the exit
// status (2 with a message on standard error for bad arguments).
int run_search_command(const std::vector<std::string>& arguments);

// parse_search_depth(text, depth) reads an iteration depth of 1 ..
// DEEPEST_SEARCH_DEPTH written in digits; false for any other text.
bool parse_search_depth(const std::string& text, int& depth);

// set_up_search_position(where, error) starts a search from a fresh game
// state on "startpos" (the standard position as a new game begins it) or a
// FEN, without the opening book; false with a reason for a bad FEN or a
// side to move that can take the enemy king.
bool set_up_search_position(const std::string& where, std::string& error);

// coordinate_move_text(record) is a move in coordinates, the promotion
// piece in lower case: "e2e4", "e7e8q".
std::string coordinate_move_text(const MoveRecord& record);

// no_move_text() is the last line when the search found no move:
// checkmate or stalemate, by in_check of the root's evaluation.
std::string no_move_text();
