// Helpers shared by the tests of playing a game: a fixture with a clean
// game state, the rule tables, the piece letters P R B N Q K and the data
// channels the game writes, in a temporary folder; and small lookups.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "files/data_files.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "screen_reader.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "support.h"

namespace game_test {

// sq("e2") is the square of a lower-case name.
inline int sq(const char* name) { return 10 * (name[1] - '0' + 1) + (name[0] - 'a' + 1); }

// set_letters() gives the English piece letters without a message file.
inline void set_letters() {
    const char letters[7] = {' ', 'P', 'R', 'B', 'N', 'Q', 'K'};
    for (int c = 0; c < 7; ++c) {
        piece_letter[c] = letters[c];
        notation_letter[c] = c <= PAWN ? ' ' : letters[c];
    }
}

// put(piece, square, slot) places a piece on the board and in its list.
inline void put(int piece, int square, int slot) {
    board[square] = static_cast<int16_t>(piece);
    pieces_of(piece > 0 ? WHITE : BLACK)[slot] =
        PieceEntry{static_cast<int16_t>(square), 0, static_cast<int16_t>(piece)};
}

// index_of(code, detail) is the move_list index of a move generated at the
// current depth, the first one with the code when detail is -99; -1 if none.
inline int index_of(int code, int detail = -99) {
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i)
        if (move_list[i].code == code && (detail == -99 || move_list[i].detail == detail)) return i;
    return -1;
}

// game_record(n) reads record n of the game record.
inline int game_record(int n) { return record_file::read_int(CH_GAME, n); }

// A test in its own folder with the channels of the screen, the game
// record, an empty book and the settings (all zero but the colours and the
// language).
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        load_default_evaluation_tables();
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

    // set_fen(fen) sets the position; the test fails when it is refused.
    void set_fen(const std::string& fen) {
        std::string error;
        ASSERT_TRUE(set_position_from_fen(fen, error)) << fen << ": " << error;
    }

    TempDir dir_;
};

}  // namespace game_test
