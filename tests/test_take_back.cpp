// Take-back on the default data files, and the move listing of the BR
// command: the count, three entries a row and pages of 43 entries.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "control/game_start.h"
#include "control/move_entry.h"
#include "control/notation.h"
#include "control/startup.h"
#include "control/take_back.h"
#include "files/data_files.h"
#include "files/messages.h"
#include "chess_support.h"
#include "platform/printer.h"
#include "screen/frame.h"

namespace {

using namespace chess_test;
using screen_reader::text;

// A game on the default data files in the test's folder, from the
// standard position.
class TakeBackTest : public ::testing::Test {
protected:
    void SetUp() override {
        bring_up(BringUp::game);
        keyboard::discard_all();
    }
    void TearDown() override { record_file::close_all(); }
    TempDir dir_;
};

TEST_F(TakeBackTest, EachTakeBackRemovesOneHalfMoveKeepingTheClocks) {
    int16_t start[BOARD_CELLS];
    std::memcpy(start, board, sizeof board);
    ASSERT_EQ(play_move_text("E2E4"), 1);
    white_clock = 12;
    ASSERT_EQ(play_move_text("E7E5"), 1);
    black_clock = 30;
    write_setting(SET_BLACK_CLOCK, black_clock);

    take_back();
    EXPECT_EQ(half_move_count, 1);
    EXPECT_EQ(game_record(1), 1);
    EXPECT_EQ(board[sq("e4")], PAWN);
    EXPECT_EQ(board[sq("e7")], -PAWN);
    EXPECT_EQ(side_to_move, BLACK);
    EXPECT_EQ(white_clock, 12);
    EXPECT_EQ(black_clock, 30);
    EXPECT_EQ(game_record(6), 8565) << "the taken-back half-move stays beyond the count";

    take_back();
    EXPECT_EQ(half_move_count, 0);
    EXPECT_EQ(game_record(1), 0);
    EXPECT_EQ(std::memcmp(start, board, sizeof board), 0);
    EXPECT_EQ(side_to_move, WHITE);
    EXPECT_EQ(book_node, 1) << "the book walk starts again";
    EXPECT_EQ(replaying, 0);
}

TEST_F(TakeBackTest, PrintedRecordGoesOnFromANewLine) {
    printer::set_path(dir_.path() + "/printer.txt");
    write_setting(SET_PRINT, 1);
    ASSERT_EQ(play_move_text("E2E4"), 1);
    take_back();
    ASSERT_EQ(play_move_text("D2D4"), 1);
    ASSERT_EQ(play_move_text("D7D5"), 1);
    printer::set_path("tarnolis.prn");
    EXPECT_EQ(read_file(dir_.path() + "/printer.txt"), "  1.    e2-e4\t\n  1.    d2-d4\t    d7-d5\n");
}

TEST_F(TakeBackTest, AtTheStartNothingIsWrittenAndTheGameIsLoadedAgain) {
    // A game record whose first stored move is damaged: the replay stops
    // before it, so the game stands at its start with a count of 3.
    record_file::write_int(CH_GAME, 1, 3);
    record_file::write_int(CH_GAME, 3, 9999);
    load_position(0);
    ASSERT_EQ(half_move_count, 0);
    take_back();
    EXPECT_EQ(game_record(1), 3);
    EXPECT_EQ(half_move_count, 0);
    EXPECT_EQ(board[sq("e2")], PAWN);
}

class ListMovesTest : public GameTest {
protected:
    // keys_taken(pushed) pushes that many keys, lists the moves and tells
    // how many keys the listing took.
    int keys_taken(int pushed) {
        for (int n = 0; n < pushed; ++n) keyboard::push('X');
        list_moves();
        int left = 0;
        while (keyboard::poll() != 0) ++left;
        return pushed - left;
    }

    // entry_at(row, column) tells whether a move's notation stands there
    // (the next entry of the row begins on its last blank).
    static bool entry_at(int row, int column) {
        static const std::regex notation("[ PRBNQK][a-h][1-8][-:][a-h][1-8][QRBN ] ");
        return std::regex_match(text(row, column, column + 7), notation);
    }

    // blank(row) tells whether the inside of a panel row is empty.
    static bool blank(int row) { return text(row, 54, 79) == std::string(26, ' '); }

    // reference(i) is the notation of move_list entry i printed elsewhere.
    static std::string reference(int index) {
        console::locate(1, 1);
        print_move_text(index);
        return text(1, 1, 8);
    }
};

TEST_F(ListMovesTest, InitialPositionListsTwentyMovesOnRowsTwelveToEighteen) {
    set_position(START_FEN);
    EXPECT_EQ(keys_taken(3), 1);
    EXPECT_EQ(text(11, 55, 61), "M31 20 ");
    for (int row = 12; row <= 18; ++row)
        for (int column : {55, 63, 71}) {
            bool expected = row < 18 || column < 71;
            EXPECT_EQ(entry_at(row, column), expected) << row << "," << column;
        }
    EXPECT_TRUE(blank(19));
    EXPECT_EQ(text(12, 55, 62), reference(0));
    EXPECT_EQ(text(18, 63, 70), reference(19));
    // The listing leaves the position as it was.
    EXPECT_EQ(half_move_count, 0);
    EXPECT_EQ(side_to_move, WHITE);
}

TEST_F(ListMovesTest, FortyThreeMovesFillOnePageThenAKeyClearsIt) {
    set_position("4k3/8/8/8/3Q4/P7/8/4K2R w K - 0 1");
    EXPECT_EQ(keys_taken(3), 2);
    for (int row = 11; row <= 27; ++row) EXPECT_TRUE(blank(row)) << row;
}

TEST_F(ListMovesTest, FiftyMovesShowTheLastSevenOnTheSecondPage) {
    set_position("4k3/8/8/8/3Q4/8/8/R3K2R w - - 0 1");
    EXPECT_EQ(keys_taken(3), 2);
    EXPECT_TRUE(blank(11));
    for (int row = 12; row <= 14; ++row)
        for (int column : {55, 63, 71}) {
            bool expected = row < 14 || column == 55;
            EXPECT_EQ(entry_at(row, column), expected) << row << "," << column;
        }
    for (int row = 15; row <= 27; ++row) EXPECT_TRUE(blank(row)) << row;
    EXPECT_EQ(text(12, 55, 62), reference(43));
    EXPECT_EQ(text(14, 55, 62), reference(49));
}

TEST_F(ListMovesTest, MovesIntoCheckAreListedToo) {
    // The pinned rook's sideways moves count: 4 king moves, 6 rook moves
    // on the file and 7 along the rank.
    set_position("4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1");
    EXPECT_EQ(keys_taken(1), 1);
    EXPECT_EQ(text(11, 55, 61), "M31 17 ");
}

TEST_F(ListMovesTest, KingThatCanBeTakenGivesMessageThirtyInsteadOfAList) {
    put(KING, sq("g1"), 0);
    put(ROOK, sq("e1"), 2);
    put(-KING, sq("e8"), 0);
    EXPECT_EQ(keys_taken(2), 1);
    EXPECT_EQ(text(11, 55, 57), "M30");
    EXPECT_TRUE(blank(12));
}

TEST_F(ListMovesTest, PromotionInTheLastColumnKeepsThePanelBorder) {
    // The pawn's four promotions come first: the third, in column 71, is
    // ten characters long.
    set_position("k7/4P3/8/8/8/8/8/3K4 w - - 0 1");
    clear_panel_rows(11, 27);  // the panel with its borders
    EXPECT_EQ(keys_taken(1), 1);
    bool promotion_in_last_column = false;
    for (int row = 12; row <= 26; ++row) {
        EXPECT_EQ(screen_reader::cell_code(row, 80), static_cast<char>(186)) << row;
        promotion_in_last_column |= text(row, 71, 77) == " e7-e8R" || text(row, 71, 77) == " e7-e8B" ||
                                    text(row, 71, 77) == " e7-e8N" || text(row, 71, 77) == " e7-e8Q";
    }
    EXPECT_TRUE(promotion_in_last_column);
}

}  // namespace
