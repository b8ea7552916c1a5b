// Setting a position from FEN text, for tools and tests.
#pragma once

#include <string>

// set_position_from_fen(fen, error) fills the board, both piece lists in
// their slot convention, castled, ep_square[0], material[0],
// non_pawn_material[0], side_to_move, half_move_count, ply 0 and
// ply_first_move[0] 0. It returns false with a reason in error, and changes
// nothing, when the text is no valid position.
bool set_position_from_fen(const std::string& fen, std::string& error);

// mark_empty_entries_moved() gives every empty entry of both piece lists
// move_count 1, as the position editor leaves them. The evaluation's
// development counts entries 4..7 by move_count whether they hold a piece
// or not, so a position set from FEN for a search is made the editor's.
void mark_empty_entries_moved();

// position_fen(quiet_half_moves) is the FEN of the position at the current
// depth: the en passant square only when a legal capture onto it exists,
// the half-move clock as given, the move number from half_move_count.
std::string position_fen(int quiet_half_moves);

// The standard start position.
extern const char* const START_FEN;
