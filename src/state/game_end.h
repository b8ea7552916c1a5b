// Legal moves and the ends of a game the rules settle by themselves: mate
// and stalemate, the threefold repetition, fifty moves without a capture or
// a pawn move, and too little material left to mate.
#pragma once

#include <string>
#include <vector>

#include "state/game_state.h"
#include "state/square.h"

// The four castling rights in the order of the FEN field: its letter, the
// side, the king's square and the rook's corner.
struct CastlingRight {
    char letter;
    int side;
    int king_square;
    int rook_square;
};
constexpr CastlingRight CASTLING_RIGHTS[4] = {
    {'K', WHITE, E1, H1}, {'Q', WHITE, E1, A1}, {'k', BLACK, E8, H8}, {'q', BLACK, E8, A8}};

// move_is_legal(index) tells whether move_list[index], generated at the
// current depth, keeps the mover's king out of attack; the position is the
// same afterwards.
bool move_is_legal(int index);

// legal_move_count() generates every move of the side to move at the
// current depth (into move_list from ply_first_move[ply]) and counts those
// that are legal.
int legal_move_count();

// side_in_check() tells whether the king of the side to move is attacked.
bool side_in_check();

// insufficient_material() tells whether no sequence of moves can mate:
// kings alone, a king with one knight or one bishop against a bare king,
// or kings with bishops that all stand on squares of one colour.
bool insufficient_material();

// castling_field() is the FEN castling field of the position: "KQkq" or a
// part of it, "-" for none. A right is there while the king and the rook in
// slot 2 or 3 stand unmoved on their squares.
std::string castling_field();

// en_passant_field() is the FEN en passant field: the square behind the
// pawn that has just made a double step when a legal capture onto it
// exists, else "-". It generates moves at the current depth.
std::string en_passant_field();

// position_key() is a text that two positions share exactly when they are
// the same position for the repetition rule: the pieces on their squares,
// the side to move, the castling rights and the en passant capture.
std::string position_key();

// resets_fifty_move_count(detail) tells whether a move of that detail (a
// capture, a pawn move, a promotion) starts the count of the fifty-move
// rule again: only a piece's plain move (0) and castling do not.
bool resets_fifty_move_count(int detail);

// How a game has ended, or none.
enum class GameEnd { none, checkmate, stalemate, repetition, fifty_moves, insufficient_material };

// game_end(history, quiet_half_moves) tells how the game stands in the
// current position: checkmate or stalemate when the side to move has no
// legal move, else a draw by a third repetition (history holds the keys of
// the game's positions, the current one last), by 100 half-moves without a
// capture or a pawn move, or by insufficient material; none otherwise.
GameEnd game_end(const std::vector<std::string>& history, int quiet_half_moves);
