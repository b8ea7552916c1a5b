// Helpers shared by the tests of the rules of movement: a clean game state
// with the rule tables, positions from FEN or built by hand, and looking up
// generated moves.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/rules.h"

namespace rules_test {

// fresh_state() is the game state at start-up with the rule tables filled.
inline void fresh_state() {
    reset_game_state();
    load_default_evaluation_tables();
}

// set_fen(fen) starts from a fresh state and sets the position; the test
// fails when the text is refused.
inline void set_fen(const std::string& fen) {
    fresh_state();
    std::string error;
    ASSERT_TRUE(set_position_from_fen(fen, error)) << fen << ": " << error;
}

// sq("e2") is the square of a lower-case name.
inline int sq(const char* name) { return 10 * (name[1] - '0' + 1) + (name[0] - 'a' + 1); }

// code("e2e4") is the move code.
inline int code(const char* move) { return sq(move) * 100 + sq(move + 2); }

// put(code, square, slot) places a piece on the board and in its list by
// hand, with move_count 0; for positions FEN refuses on purpose.
inline void put(int piece, int square, int slot) {
    board[square] = static_cast<int16_t>(piece);
    pieces_of(piece > 0 ? WHITE : BLACK)[slot] = PieceEntry{static_cast<int16_t>(square), 0, static_cast<int16_t>(piece)};
}

// The moves generated at the current depth, as copies.
inline std::vector<MoveRecord> moves_of_depth() {
    std::vector<MoveRecord> out;
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) out.push_back(move_list[i]);
    return out;
}

// generated(mode) generates at the current depth and returns the moves.
inline std::vector<MoveRecord> generated(int mode = 1) {
    generate_moves(mode);
    return moves_of_depth();
}

// index_of(move, detail) is the move_list index of the record of this depth
// with the code (and, when given, the detail), or -1.
inline int index_of(const char* move, int detail = -9999) {
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i)
        if (move_list[i].code == code(move) && (detail == -9999 || move_list[i].detail == detail)) return i;
    return -1;
}

// count_code(moves, move) counts the records with the move's code.
inline int count_code(const std::vector<MoveRecord>& moves, const char* move) {
    int n = 0;
    for (const MoveRecord& m : moves) n += m.code == code(move);
    return n;
}

// A copy of everything a position is, to compare bit for bit.
struct Snapshot {
    int16_t cells[BOARD_CELLS];
    PieceEntry white[PIECE_SLOTS];
    PieceEntry black[PIECE_SLOTS];
    int16_t castled_white, castled_black, side, depth, half_moves;

    static Snapshot take() {
        Snapshot s;
        std::memcpy(s.cells, board, sizeof board);
        std::memcpy(s.white, white_pieces, sizeof white_pieces);
        std::memcpy(s.black, black_pieces, sizeof black_pieces);
        s.castled_white = castled[WHITE];
        s.castled_black = castled[BLACK];
        s.side = side_to_move;
        s.depth = ply;
        s.half_moves = half_move_count;
        return s;
    }
    bool operator==(const Snapshot& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

}  // namespace rules_test
