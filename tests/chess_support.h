// Helpers shared by the tests of the rules and of playing a game: a clean
// game state with the rule tables, positions from FEN or placed by hand,
// looking up generated moves, and a fixture with the data channels the game
// writes in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/position_records.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "screen_reader.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "support.h"

namespace chess_test {

// sq("e2") is the square of a lower-case name.
inline int sq(const char* name) { return 10 * (name[1] - '0' + 1) + (name[0] - 'a' + 1); }

// code("e2e4") is the move code.
inline int code(const char* move) { return sq(move) * 100 + sq(move + 2); }

// load_reference_tables() fills the rule and value tables from
// tests/data/reference_evaluation.txt: hand-set tables of the data
// builder's format (pawn 100, rook 500, bishop 350, knight 340, queen 900,
// centralisation by the distance from the edge). The tests of the rules,
// the evaluation and the search use them, so that their figures stay
// where they are when the program's own tables are tuned; the tests of
// the whole program use the built-in tables.
inline void load_reference_tables() {
    static std::vector<int16_t> records;
    if (records.empty()) {
        std::istringstream in(read_file(source_dir() + "/tests/data/reference_evaluation.txt"));
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line.substr(0, line.find('#')));
            for (std::string word; words >> word;) {
                if (word[0] == '@') {
                    words >> word;
                    continue;
                }
                records.push_back(static_cast<int16_t>(std::stoi(word)));
            }
        }
    }
    ASSERT_EQ(records.size(), 321u) << "tests/data/reference_evaluation.txt";
    evaluation_from_records(records.data());
}

// fresh_state() is the game state at start-up with the reference tables.
inline void fresh_state() {
    reset_game_state();
    load_reference_tables();
}

// set_position(fen) sets the position on the game state as it stands; the
// test fails when the text is refused.
inline void set_position(const std::string& fen) {
    std::string error;
    ASSERT_TRUE(set_position_from_fen(fen, error)) << fen << ": " << error;
}

// set_fen(fen) sets the position on a fresh state.
inline void set_fen(const std::string& fen) {
    fresh_state();
    set_position(fen);
}

// set_letters() gives the English piece letters without a message file.
inline void set_letters() {
    const char letters[7] = {' ', 'P', 'R', 'B', 'N', 'Q', 'K'};
    for (int c = 0; c < 7; ++c) {
        piece_letter[c] = letters[c];
        notation_letter[c] = c <= PAWN ? ' ' : letters[c];
    }
}

// put(piece, square, slot) places a piece on the board and in its list by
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

// index_of(code, detail) is the move_list index of the record of this depth
// with the code (and, unless ANY_DETAIL, the detail), or -1; the code may
// be given as its text ("e2e4").
constexpr int ANY_DETAIL = -9999;
inline int index_of(int move_code, int detail = ANY_DETAIL) {
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i)
        if (move_list[i].code == move_code && (detail == ANY_DETAIL || move_list[i].detail == detail)) return i;
    return -1;
}
inline int index_of(const char* move, int detail = ANY_DETAIL) { return index_of(code(move), detail); }

// count_code(moves, move) counts the records with the move's code.
inline int count_code(const std::vector<MoveRecord>& moves, const char* move) {
    int n = 0;
    for (const MoveRecord& m : moves) n += m.code == code(move);
    return n;
}

// game_record(n) reads record n of the game record.
inline int game_record(int n) { return record_file::read_int(CH_GAME, n); }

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

// A test in its own folder with the channels of the screen, the game
// record, an empty book and the settings (all zero but the colours and the
// language), the rule tables and the piece letters P R B N Q K.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_state();
        console::set_graphics_mode();
        screen_reader::open_screen_files();
        record_file::open(CH_BOOK, "tarnolis.teo", 2);
        set_letters();
        keyboard::discard_all();
    }
    void TearDown() override {
        keyboard::discard_all();
        record_file::close_all();
    }

    // Inside the fixture a position goes on the prepared state with
    // set_position; set_fen would start a fresh state and lose the letters.
    void set_fen(const std::string&) = delete;

    TempDir dir_;
};

}  // namespace chess_test
