// Standard algebraic notation: the piece letter, as much of the from-square
// as tells the move apart from the same piece type's other legal moves to
// the square, the capture mark, the destination, the promotion piece, and
// the mark of a check or a mate.
#include "state/san.h"

#include <cstdlib>

#include "state/game_end.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

namespace {

// The English letters by piece type; a pawn has none.
constexpr char SAN_LETTERS[7] = {' ', ' ', 'R', 'B', 'N', 'Q', 'K'};

// disambiguation(index) is "", the from-square's file, its rank or the
// whole square: the least that sets the move apart from the other legal
// moves of the same piece type to the same square.
std::string disambiguation(int index) {
    const int from = move_list[index].code / 100;
    const int to = move_list[index].code % 100;
    const int type = std::abs(board[from]);
    bool rival = false, same_file = false, same_rank = false;
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
        const int other = move_list[i].code / 100;
        if (i == index || other == from || move_list[i].code % 100 != to) continue;
        if (std::abs(board[other]) != type || !move_is_legal(i)) continue;
        rival = true;
        same_file = same_file || file_of(other) == file_of(from);
        same_rank = same_rank || rank_of(other) == rank_of(from);
    }
    const std::string name = square_name(from);
    if (!rival) return "";
    if (!same_file) return name.substr(0, 1);
    if (!same_rank) return name.substr(1, 1);
    return name;
}

}  // namespace

// san_of(index) builds the text before the move is made, then makes it to
// see whether it gives check and whether the opponent has a legal move left.
std::string san_of(int index) {
    const MoveRecord move = move_list[index];
    const int from = move.code / 100;
    const int to = move.code % 100;
    const int type = std::abs(board[from]);

    // Step 1. The move itself.
    std::string text;
    if (move.detail == DETAIL_SHORT_CASTLING && type == KING) {
        text = "O-O";
    } else if (move.detail == DETAIL_LONG_CASTLING && type == KING) {
        text = "O-O-O";
    } else if (type == PAWN) {
        const bool capture = file_of(from) != file_of(to);
        if (capture) text = square_name(from).substr(0, 1) + "x";
        text += square_name(to);
        const int promotion = move.detail > 0 ? (move.detail % 100) / 10 : 0;
        if (promotion >= ROOK && promotion <= QUEEN) text += std::string("=") + SAN_LETTERS[promotion];
    } else {
        text = std::string(1, SAN_LETTERS[type]) + disambiguation(index);
        if (board[to] != EMPTY) text += "x";
        text += square_name(to);
    }

    // Step 2. Check, and mate when the opponent has no legal move.
    make_move(index);
    if (side_in_check()) text += legal_move_count() == 0 ? "#" : "+";
    unmake_move(index);
    return text;
}
