// Playing a move by the rules: the one way the game, its replay, the
// take-back, the command-line tools and the UCI front play a move, so that
// the same moves leave the same game state whichever front plays them.
#include "control/play_by_rules.h"

#include <string>

#include "engine/book.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

namespace {

// ---- functions ----

// promoted_type(detail) is the piece type a promotion makes, 0 for any
// other move: the tens digit of a detail below 100.
int promoted_type(int detail) { return detail > 0 && detail < 100 ? detail / 10 : 0; }

// find_move(code, promotion) is the index of the move of the current depth
// with that code, from ply_first_move[ply] up to one before
// ply_first_move[ply + 1]: the first of them, or for a promotion the one
// that makes the named piece. -1 when there is none.
int find_move(int code, int promotion) {
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
        if (move_list[i].code != code) continue;
        if (promotion == 0 || promoted_type(move_list[i].detail) == promotion) return i;
    }
    return -1;
}

// leaves_king_attacked() tells, right after a move, whether the side that
// moved has left its own king attacked by the side now to move.
bool leaves_king_attacked() {
    const PieceEntry& king = side_to_move == BLACK ? white_pieces[0] : black_pieces[0];
    if (!is_playing_square(king.square)) return false;
    return is_square_attacked(king.square, side_to_move) != 0;
}

}  // namespace

// make_legal_move(i) makes move i of the current depth and takes it back
// again, restoring last_move_index, when it leaves the mover's own king
// attacked: 1 when the move stands, 0 when it was taken back.
int make_legal_move(int index) {
    const int previous_move = last_move_index;
    make_move(index);
    if (leaves_king_attacked()) {
        unmake_move(index);
        last_move_index = wrap16(previous_move);
        return 0;
    }
    return 1;
}

// play_move_by_rules(from, to, promotion, before_make) plays a move by the
// rules in the order the game plays a typed one, so that the same moves
// leave the same game state (the move list and the mobility of each depth
// included) whichever front plays them.
MovePlay play_move_by_rules(int from, int to, int promotion, const std::function<void(int)>& before_make) {
    // Step 1. Every move of the side to move at the current depth, quiet
    // moves included.
    const int code = from * 100 + to;
    generate_moves(1);

    // Step 2. The move must be one of them; a promotion needs its piece.
    int i = find_move(code, 0);
    if (i < 0) return MovePlay::no_such_move;
    if (promoted_type(move_list[i].detail) == 0) {
        if (promotion != 0) return MovePlay::no_such_move;
    } else {
        if (promotion == 0) return MovePlay::needs_promotion;
        i = find_move(code, promotion);
        if (i < 0) return MovePlay::no_such_move;
    }

    // Step 3. The caller's look at the move while the board still shows the
    // position before it, at the depth the moves were generated at; then
    // the position on the board becomes depth 0.
    if (before_make) before_make(i);
    commit_ply();

    // Step 4. Make the move; one that leaves the own king attacked is taken
    // back.
    if (make_legal_move(i) == 0) return MovePlay::illegal;

    // Step 5. Walk the opening book along the move.
    if (book_node != 0) book_follow(code);
    return MovePlay::played;
}

// play_stored_move(code, detail, before_make) plays a stored half-move.
MovePlay play_stored_move(int code, int detail, const std::function<void(int)>& before_make) {
    const int from = code / 100;
    const int to = code % 100;
    if (!is_playing_square(from) || !is_playing_square(to)) return MovePlay::no_such_move;
    const int stored_piece = detail > 0 ? (detail % 100) / 10 : 0;
    const int promotion = stored_piece >= ROOK && stored_piece <= QUEEN ? stored_piece : QUEEN;
    const MovePlay played = play_move_by_rules(from, to, 0, before_make);
    if (played != MovePlay::needs_promotion) return played;
    return play_move_by_rules(from, to, promotion, before_make);
}

std::string stored_move_fault(int k, int code, int detail) {
    std::string text = square_name(code / 100) + square_name(code % 100);
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const int stored_piece = detail > 0 ? (detail % 100) / 10 : 0;
    if (stored_piece >= PAWN && stored_piece <= KING) text += piece_letter[stored_piece];
    return "stored half-move " + std::to_string(k) + " (" + text + ") is no move of the position";
}

