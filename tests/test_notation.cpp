// Move notation on the screen and the printed game record.
#include <gtest/gtest.h>

#include <string>

#include "control/move_entry.h"
#include "control/notation.h"
#include "chess_support.h"
#include "platform/printer.h"

namespace {

using namespace chess_test;

// Checks how moves are written in two places: on the emulated screen and in the printed game
// record. The fixture sends printer output to a file in the test's own folder, so a test plays
// moves or prints a header and then compares the whole file. Screen tests instead generate the
// moves, print one at a fixed row and read the cells back. The setting SET_PRINT and the globals
// record_line_open and replaying decide what reaches the printer, so tests set them before acting.
class NotationTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        printer::set_path(dir_.path() + "/printer.txt");
    }
    void TearDown() override {
        // The printer path is global and outlasts the fixture, so it is put back for whatever test
        // runs next.
        printer::set_path("tarnolis.prn");
        GameTest::TearDown();
    }
    std::string printed() { return read_file(dir_.path() + "/printer.txt"); }

    // shown(code, detail) prints the notation of a generated move at row 20
    // and reads it back from the screen.
    std::string shown(int code, int detail = ANY_DETAIL) {
        generate_moves(1);
        int i = index_of(code, detail);
        if (i < 0) return "no such move";
        console::locate(20, 1);
        console::print(std::string(20, ' '));
        console::locate(20, 1);
        print_move_text(i);
        // The cursor's final column gives the length, so trailing blanks count: " e2-e4   " must
        // match with all three.
        int length = console::cursor_column() - 1;
        return screen_reader::text(20, 1, length);
    }
};

TEST_F(NotationTest, ScreenNotationOfEveryKindOfMove) {
    struct Case {
        const char* fen;
        int code;
        int detail;
        const char* text;
    };
    // A code is 100 * from + to, with e2 = 35 and e4 = 55 giving 3555. In a promotion's detail the
    // tens are the new piece and the units the captured one: 52 is a queen taking a rook, 40 a
    // knight taking nothing.
    const Case cases[] = {
        {START_FEN, 3555, 4500, " e2-e4   "},                                     // double step
        {START_FEN, 3545, ANY_DETAIL, " e2-e3   "},
        {START_FEN, 2746, ANY_DETAIL, "Ng1-f3   "},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 2527, 7, " 0-0  "},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 2523, 8, "0-0-0 "},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 9597, 7, " 0-0  "},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 9593, 8, "0-0-0 "},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", 6574, 6401, " e5:d6   "},       // en passant
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 5564, 1, " e4:d5   "},
        {"3r4/4P3/8/8/8/8/k7/4K3 w - - 0 1", 8594, 52, " e7:d8Q   "},        // promotion with capture
        {"3r4/4P3/8/8/8/8/k7/4K3 w - - 0 1", 8595, 40, " e7-e8N   "},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 2191, 0, "Ra1-a8   "},
        {"4k3/8/8/8/8/8/7K/q7 b - - 0 1", 2125, 0, "Qa1-e1   "},
    };
    for (const Case& c : cases) {
        reset_game_state();
        load_default_evaluation_tables();
        set_letters();
        set_position(c.fen);
        EXPECT_EQ(shown(c.code, c.detail), c.text) << c.fen << " " << c.code;
    }
}

TEST_F(NotationTest, RecordHeaderListsThePiecesFromA1ToH8) {
    write_setting(SET_PRINT, 1);
    set_position("6k1/6p1/8/8/8/8/6PP/5RK1 w - - 0 1");
    print_record_header();
    // The king leads each side's list, even though f1 comes before g1 and g7 before g8.
    EXPECT_EQ(printed(), "(wKg1,Rf1,Pg2,Ph2; sKg8,Pg7)\n");
}

TEST_F(NotationTest, RecordHeaderOfTwoKingsClosesAnOpenLineFirst) {
    write_setting(SET_PRINT, 1);
    set_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    record_line_open = 1;
    print_record_header();
    EXPECT_EQ(printed(), "\n(wKe1; sKe8)\n");
    EXPECT_EQ(record_line_open, 0);
}

TEST_F(NotationTest, RecordHeaderWithPrintingOffDoesNothing) {
    write_setting(SET_PRINT, 0);
    set_position(START_FEN);
    // Starting from 1 shows that the header leaves the flag alone, not just the paper.
    record_line_open = 1;
    print_record_header();
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(record_line_open, 1);
}

TEST_F(NotationTest, PrintedMoveLinesOfAGame) {
    write_setting(SET_PRINT, 1);
    set_position("r3k1nr/7P/8/8/8/8/8/R3K2R w KQkq - 0 1");
    for (const char* move : {"E1G1", "E8C8", "H7G8Q", "H8G8", "G1H1"}) ASSERT_EQ(play_move_text(move), 1) << move;
    // White's half-move leaves the line open after a tab and Black's ends it, so five half-moves
    // finish with an open third line.
    EXPECT_EQ(printed(),
              "  1.     0-0 \t    0-0-0\n"
              "  2.   Qh7xg8Q\t   Rh8xg8\n"
              "  3.   Kg1-h1\t");
    EXPECT_EQ(record_line_open, 1);
}

TEST_F(NotationTest, PrintedLineOfAGameThatBeginsWithBlack) {
    write_setting(SET_PRINT, 1);
    set_position("4k3/4p3/8/8/8/8/8/4K3 b - - 0 1");
    ASSERT_EQ(play_move_text("E7E5"), 1);
    ASSERT_EQ(play_move_text("E1D2"), 1);
    EXPECT_EQ(printed(),
              "  1.    ... \t    e7-e5\n"
              "  2.   Ke1-d2\t");
}

TEST_F(NotationTest, NoPrintedLinesWhilePrintingIsOffOrAGameIsReplayed) {
    set_position(START_FEN);
    write_setting(SET_PRINT, 0);
    ASSERT_EQ(play_move_text("E2E4"), 1);
    write_setting(SET_PRINT, 1);
    // Printing is on again here, so only the replay flag can hold this move back.
    replaying = 1;
    ASSERT_EQ(play_move_text("E7E5"), 1);
    replaying = 0;
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(record_line_open, 0);
}

}  // namespace
