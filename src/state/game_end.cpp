// Legal moves and the ends of a game: the generator's pseudo-legal moves are
// made one by one and kept when the mover's king is not left attacked; mate,
// stalemate and the three draws are read from the position and its history.
#include "state/game_end.h"

#include <algorithm>
#include <cstdlib>

#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

namespace {

// ---- constants ----

constexpr int FIFTY_MOVES = 100;    // half-moves without a capture or a pawn move
constexpr int REPETITIONS = 3;      // occurrences of one position that draw

// ---- functions ----

// king_attacked(side) tells whether the king of the side is attacked.
bool king_attacked(int side) { return is_square_attacked(pieces_of(side)[0].square, -side) != 0; }

// square_colour(square) is 0 for a dark square (a1), 1 for a light one.
int square_colour(int square) { return (file_of(square) + rank_of(square)) % 2; }

// has_right(right) tells whether the king and a castling rook stand unmoved
// on their squares.
bool has_right(const CastlingRight& right) {
    const PieceEntry* list = pieces_of(right.side);
    if (list[0].square != right.king_square || list[0].move_count != 0) return false;
    for (int slot = 2; slot <= 3; ++slot)
        if (list[slot].square == right.rook_square && list[slot].move_count == 0 &&
            list[slot].code == ROOK * right.side)
            return true;
    return false;
}

}  // namespace

// move_is_legal(index) makes the move, tests the mover's king and takes the
// move back.
bool move_is_legal(int index) {
    const int mover = side_to_move;
    make_move(index);
    const bool legal = !king_attacked(mover);
    unmake_move(index);
    return legal;
}

// legal_move_count() counts the legal moves among the generated ones. The
// mobility of the depth stays what the game's own last generation there
// left, since the first evaluations of the next search read it.
int legal_move_count() {
    const int16_t kept_mobility = mobility[ply];
    generate_moves(1);
    int count = 0;
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i)
        if (move_is_legal(i)) ++count;
    mobility[ply] = kept_mobility;
    return count;
}

// side_in_check() tests the king of the side to move.
bool side_in_check() { return king_attacked(side_to_move); }

// insufficient_material() looks at every piece but the kings: no pawn, rook
// or queen, and either one minor piece in all or bishops of one square
// colour only.
bool insufficient_material() {
    int knights = 0, bishops = 0;
    bool colour_seen[2] = {false, false};
    for (int square = A1; square <= H8; ++square) {
        if (!is_playing_square(square)) continue;
        const int type = std::abs(board[square]);
        if (type == EMPTY || type == KING) continue;
        if (type == KNIGHT) {
            ++knights;
        } else if (type == BISHOP) {
            ++bishops;
            colour_seen[square_colour(square)] = true;
        } else {
            return false;  // a pawn, a rook or a queen can still mate
        }
    }
    if (knights + bishops <= 1) return true;
    return knights == 0 && !(colour_seen[0] && colour_seen[1]);
}

// castling_field() writes the rights that still hold, in the order KQkq.
std::string castling_field() {
    std::string field;
    for (const CastlingRight& right : CASTLING_RIGHTS)
        if (has_right(right)) field += right.letter;
    return field.empty() ? "-" : field;
}

// en_passant_field() names the en passant square when one of the generated
// en passant captures onto it is legal.
std::string en_passant_field() {
    const int target = ep_square[ply];
    if (!is_playing_square(target)) return "-";
    const int16_t kept_mobility = mobility[ply];  // as legal_move_count keeps it
    generate_moves(1);
    std::string field = "-";
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1] && field == "-"; ++i) {
        const MoveRecord& move = move_list[i];
        const bool en_passant = move.code % 100 == target && move.detail > 100 && move.detail % 100 == 1;
        if (en_passant && move_is_legal(i)) field = square_name(target);
    }
    mobility[ply] = kept_mobility;
    return field;
}

// position_key() joins the 64 squares, the side to move, the castling
// rights and the en passant field.
std::string position_key() {
    std::string key;
    key.reserve(80);
    for (int square = A1; square <= H8; ++square)
        if (is_playing_square(square)) key += static_cast<char>('A' + 6 + board[square]);
    key += side_to_move > 0 ? " w " : " b ";
    key += castling_field();
    key += ' ';
    key += en_passant_field();
    return key;
}

bool resets_fifty_move_count(int detail) {
    return !(detail == 0 || detail == DETAIL_SHORT_CASTLING || detail == DETAIL_LONG_CASTLING);
}

// game_end(history, quiet) checks, in this order, for no legal move (mate
// or stalemate), the third repetition, fifty moves and the material.
GameEnd game_end(const std::vector<std::string>& history, int quiet_half_moves) {
    if (legal_move_count() == 0) return side_in_check() ? GameEnd::checkmate : GameEnd::stalemate;
    if (!history.empty() && std::count(history.begin(), history.end(), history.back()) >= REPETITIONS)
        return GameEnd::repetition;
    if (quiet_half_moves >= FIFTY_MOVES) return GameEnd::fifty_moves;
    if (insufficient_material()) return GameEnd::insufficient_material;
    return GameEnd::none;
}
