// Playing a move by the rules: the moves of the side to move generated, the
// one named found and made, taken back when it leaves the mover's king
// attacked, and the opening book walked along it.
#pragma once

#include <functional>
#include <string>

// What play_move_by_rules did with a move.
enum class MovePlay {
    played,           // made and standing; last_move_index is its entry of move_list
    no_such_move,     // the side to move has no such move; nothing made
    illegal,          // made and taken back: it left the mover's own king attacked
    needs_promotion,  // a promotion for which no piece was named; nothing made
};

// play_move_by_rules(from, to, promotion, before_make) plays the move from
// one square to another on the game state by the rules alone, as the game
// plays a typed move: it generates every move of the side to move at the
// current depth, takes the first with that from- and to-square, makes the
// position depth 0 (commit_ply), makes the move, takes it back when it
// leaves the mover's king attacked, and walks the opening book along it
// while book_node is not 0. It shows, prints and records nothing.
// promotion is the type a pawn becomes (QUEEN, ROOK, BISHOP or KNIGHT), 0
// when none is named: a promotion without one is needs_promotion, and a
// piece named for a move that is no promotion is no_such_move.
// before_make, when given, is called with the move's entry of move_list
// once the move is found, before the commit and the make (the board still
// shows the position before it, at the depth the moves were generated at),
// whether or not the move then proves legal.
MovePlay play_move_by_rules(int from, int to, int promotion,
                            const std::function<void(int index)>& before_make = nullptr);

// play_stored_move(code, detail, before_make) plays a half-move as the game
// record stores it, its move code and its detail, through
// play_move_by_rules: a promotion takes the piece of the detail's tens
// digit, the queen when that names none a pawn can become; a code whose
// squares are no squares is no_such_move.
MovePlay play_stored_move(int code, int detail, const std::function<void(int index)>& before_make = nullptr);

// stored_move_fault(k, code, detail) is the reason a stored half-move k
// that the rules refuse makes its game record damaged: "stored half-move 4
// (E2E5) is no move of the position".
std::string stored_move_fault(int k, int code, int detail);

// make_legal_move(index) makes move_list[index] and takes it back when it
// leaves the mover's king attacked: 1 when it stands, 0 when taken back
// (last_move_index is then as before).
int make_legal_move(int index);
