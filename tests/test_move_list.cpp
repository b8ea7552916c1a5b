// The status lines, the window of the last moves and the clocks.
#include <gtest/gtest.h>

#include <string>

#include "control/clocks.h"
#include "files/data_files.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "screen/frame.h"
#include "screen/move_list.h"
#include "screen_reader.h"
#include "state/game_state.h"
#include "support.h"

namespace {

using screen_reader::cell_colour;
using screen_reader::text;

class MoveListTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        console::set_graphics_mode();
        screen_reader::open_screen_files();
        const char letters[7] = {' ', 'P', 'R', 'B', 'N', 'Q', 'K'};
        for (int c = 0; c < 7; ++c) piece_letter[c] = letters[c];
        clear_panel_rows(5, 29);
    }
    void TearDown() override { record_file::close_all(); }

    // A level of the level file: seconds, moves, depth at records L..L+2.
    static void set_level(int value, int seconds, int moves, int depth) {
        level = static_cast<int16_t>(value);
        record_file::write_int(CH_LEVELS, value, static_cast<int16_t>(seconds));
        record_file::write_int(CH_LEVELS, value + 1, static_cast<int16_t>(moves));
        record_file::write_int(CH_LEVELS, value + 2, static_cast<int16_t>(depth));
    }

    // Half-move k of the game record.
    static void store(int k, int code, int piece, int detail) {
        record_file::write_int(CH_GAME, 3 * k, static_cast<int16_t>(code));
        record_file::write_int(CH_GAME, 3 * k + 1, static_cast<int16_t>(piece));
        record_file::write_int(CH_GAME, 3 * k + 2, static_cast<int16_t>(detail));
    }

    // A game of n half-moves: half-move k goes from file (k mod 8) + 1 of
    // rank 2 (white) or rank 7 (black) one rank on (file a for k mod 8 = 0).
    static void store_game(int n) {
        for (int k = 1; k <= n; ++k) {
            int from = (k % 2 != 0 ? 31 : 81) + k % 8;
            int to = from + (k % 2 != 0 ? 10 : -10);
            store(k, from * 100 + to, PAWN, -1);
        }
        half_move_count = static_cast<int16_t>(n);
    }

    // The text half-move k of store_game shows.
    static std::string stored_text(int k) {
        int file = k % 8;
        std::string from = std::string(1, static_cast<char>('a' + file)) + (k % 2 != 0 ? "2" : "7");
        std::string to = std::string(1, static_cast<char>('a' + file)) + (k % 2 != 0 ? "3" : "6");
        return " " + from + "-" + to;
    }

    // The list row that shows move m: "  m. " + white's text, black's at 70.
    static std::string list_row(int m, bool with_black) {
        std::string number = " " + std::to_string(m) + ".";
        std::string row = std::string(4 - number.size(), ' ') + number + " " + stored_text(2 * m - 1);
        row += std::string(15 - row.size(), ' ');
        row += with_black ? stored_text(2 * m) : std::string(6, ' ');
        return row;  // columns 55..75
    }

    TempDir dir_;
};

struct LevelCase {
    int level, seconds, moves, depth;
    const char* text;  // row 6 from column 63, ten columns
};

TEST_F(MoveListTest, StatusLinesForEachLevelGroup) {
    const LevelCase cases[] = {
        {7, 0, 0, 3, " 3 M81    "},        // A3: depth
        {40, 7200, 40, 12, " 120/ 40  "},  // B5: minutes per moves
        {61, 3600, 0, 12, " 60 M82   "},   // C3: minutes of the game
        {85, 30, 0, 12, " 30 M83   "},     // D2: seconds per move
        {106, 125, 0, 12, " 125 M83  "},   // D9: seconds, not minutes
    };
    play_mode = 2;
    for (const LevelCase& c : cases) {
        console::locate(6, 63);
        console::print("##########");
        set_level(c.level, c.seconds, c.moves, c.depth);
        show_status_and_moves(0);
        EXPECT_EQ(text(6, 63, 72), c.text) << c.level;
        EXPECT_EQ(cell_colour(6, 64), 15);
    }
    EXPECT_EQ(text(5, 63, 72), " M80      ");
    EXPECT_EQ(cell_colour(5, 64), 15);
    EXPECT_EQ(text(7, 63, 72), " M84      ");
    EXPECT_EQ(cell_colour(7, 64), 15);
    side_to_move = BLACK;
    show_status_and_moves(0);
    EXPECT_EQ(text(7, 63, 72), " M85      ");
    EXPECT_EQ(cell_colour(7, 64), 12);
    EXPECT_EQ(console::colour(), 7);
}

TEST_F(MoveListTest, StatusAloneLeavesTheListSection) {
    store_game(4);
    console::locate(14, 55);
    console::print("help text");
    show_status_and_moves(0);
    EXPECT_EQ(text(14, 55, 63), "help text");
    EXPECT_EQ(text(11, 55, 58), "    ");
    show_status_and_moves(1);
    EXPECT_EQ(text(14, 55, 63), "         ");
    EXPECT_EQ(text(11, 55, 58), "  1.");
}

TEST_F(MoveListTest, EmptyGameShowsAnEmptyList) {
    store_game(0);
    show_status_and_moves(1);
    for (int row = 11; row <= 17; ++row) EXPECT_EQ(text(row, 54, 79), std::string(26, ' ')) << row;
}

TEST_F(MoveListTest, WindowOfTheLastFourteenHalfMoves) {
    struct Case {
        int half_moves, first_move, last_move;
        bool last_black;
    };
    const Case cases[] = {{1, 1, 1, false}, {14, 1, 7, true}, {15, 2, 8, false}, {16, 2, 8, true}, {29, 9, 15, false}};
    for (const Case& c : cases) {
        store_game(c.half_moves);
        show_status_and_moves(1);
        int row = 11;
        for (int m = c.first_move; m <= c.last_move; ++m, ++row) {
            bool black = m < c.last_move || c.last_black;
            EXPECT_EQ(text(row, 55, 75), list_row(m, black)) << c.half_moves << " half-moves, move " << m;
            EXPECT_EQ(cell_colour(row, 58), 15);
            EXPECT_EQ(cell_colour(row, 61), 15);
            if (black) {
                EXPECT_EQ(cell_colour(row, 71), 12);
            }
        }
        for (; row <= 17; ++row) EXPECT_EQ(text(row, 54, 79), std::string(26, ' ')) << row;
        EXPECT_EQ(console::colour(), 7);
    }
}

TEST_F(MoveListTest, EntriesForEveryKindOfMove) {
    store(1, 2527, KING, 7);     // white castles short
    store(2, 9593, KING, 8);     // black castles long
    store(3, 3555, PAWN, 4500);  // a double step
    store(4, 5445, PAWN, 5501);  // en passant (the units digit 1)
    store(5, 2662, BISHOP, 4);   // a capture of a knight
    store(6, 3425, QUEEN, 50);   // a promotion on the first rank
    store(7, 8798, QUEEN, 52);   // a promotion taking a rook
    store(8, 6657, ROOK, 0);     // a plain piece move
    store(9, 3141, PAWN, 9);     // a detail with units above 6: no capture
    half_move_count = 9;
    show_status_and_moves(1);
    EXPECT_EQ(text(11, 55, 77), "  1.   0-0      0-0-0  ");
    EXPECT_EQ(text(12, 55, 77), "  2.  e2-e4     d4:e3  ");
    EXPECT_EQ(text(13, 55, 77), "  3. Bf1:b5    Qd2-e1Q ");
    EXPECT_EQ(text(14, 55, 77), "  4. Qg7:h8Q   Rf5-g4  ");
    EXPECT_EQ(text(15, 55, 77), "  5.  a2-a3            ");
    EXPECT_EQ(cell_colour(13, 60), 15);
    EXPECT_EQ(cell_colour(13, 70), 12);
}

TEST_F(MoveListTest, ThePawnHasNoLetterInAnyLanguage) {
    store(1, 3555, PAWN, 4500);
    half_move_count = 1;
    for (char letter : {'P', 'B'}) {  // English and Czech, German
        piece_letter[PAWN] = letter;
        show_status_and_moves(1);
        EXPECT_EQ(text(11, 55, 65), "  1.  e2-e4") << letter;
    }
}

TEST_F(MoveListTest, ASetUpGameWithBlackToMoveShowsWhitesFirstHalfMoveAsDots) {
    store(1, 3555, PAWN, 4500);  // left over from an older game
    store(2, 8464, PAWN, 7400);
    half_move_count = 2;
    start_half_move_count = 1;
    show_status_and_moves(1);
    EXPECT_EQ(text(11, 55, 76), "  1.   ...      d7-d5 ");
}

TEST_F(MoveListTest, MoveNumbersTenAndHundredGrowToTheLeft) {
    store_game(19);
    show_status_and_moves(1);
    EXPECT_EQ(text(17, 54, 58), "  10.");
    store_game(199);
    show_status_and_moves(1);
    EXPECT_EQ(text(17, 54, 58), " 100.");
    EXPECT_EQ(cell_colour(17, 55), 15);
}

struct ClockCase {
    int seconds;
    const char* text;
};

TEST_F(MoveListTest, ClockTexts) {
    const ClockCase cases[] = {
        {3725, " 1:02:05"}, {59, " 0:00:59"},    {0, " 0:00:00"},       {3909, " 1:05:09"},
        {35999, " 9:59:59"}, {36000, "10:00:00"}, {400000, "99:59:59"}, {-65, "-0:01:05"},
        {-1, "-0:00:01"},   {-3725, "-1:02:05"}, {-40000, "-9:59:59"},
    };
    for (const ClockCase& c : cases) {
        console::locate(9, 57);
        console::print("##########");
        show_clock(c.seconds, 12, 9, 58);
        EXPECT_EQ(text(9, 57, 66), std::string("#") + c.text + "#") << c.seconds;
        EXPECT_EQ(cell_colour(9, 59), 12);
        EXPECT_EQ(console::colour(), 7);
    }
}

TEST_F(MoveListTest, CountUpClocksStartAgainAfterSixHours) {
    set_level(7, 0, 0, 3);
    white_clock = 21601;
    black_clock = 21600;
    show_clocks();
    EXPECT_EQ(text(9, 58, 75), " 0:00:00   6:00:00");
    EXPECT_EQ(cell_colour(9, 59), 15);
    EXPECT_EQ(cell_colour(9, 69), 12);
    EXPECT_EQ(white_clock, 0);
    EXPECT_EQ(read_setting(SET_WHITE_CLOCK), 0);
    EXPECT_EQ(black_clock, 21600);

    set_level(88, 60, 0, 12);  // D levels count up too
    white_clock = 75;
    show_clocks();
    EXPECT_EQ(text(9, 58, 65), " 0:01:15");
}

TEST_F(MoveListTest, CountDownClocksForWholeGameLevels) {
    set_level(61, 3600, 0, 12);
    white_clock = 600;
    black_clock = 4000;
    show_clocks();
    EXPECT_EQ(text(9, 58, 75), " 0:50:00  -0:06:40");
    set_level(79, 5400, 0, 12);  // the last C level still counts down
    show_clocks();
    EXPECT_EQ(text(9, 58, 75), " 1:20:00   0:23:20");
    EXPECT_EQ(white_clock, 600);
    EXPECT_EQ(black_clock, 4000);
}

TEST_F(MoveListTest, TournamentLevelsStartANewPeriodOnce) {
    set_level(40, 7200, 40, 12);
    white_clock = 7000;
    black_clock = 6500;
    half_move_count = 79;  // black still in its 40th move
    show_clocks();
    EXPECT_EQ(text(9, 58, 75), " 0:03:20   0:11:40");
    half_move_count = 80;  // 40 full moves done: a second period of 2 hours
    for (int call = 0; call < 3; ++call) {
        show_clocks();
        EXPECT_EQ(text(9, 58, 75), " 2:03:20   2:11:40") << call;
    }
    EXPECT_EQ(countdown_limit(), 14400);
    EXPECT_EQ(white_clock, 7000);  // the clocks keep the whole time used
    half_move_count = 160;         // and a third period after 80 moves
    EXPECT_EQ(countdown_limit(), 21600);

    set_level(28, 300, 0, 12);  // a level file without moves per period
    half_move_count = 100;
    EXPECT_EQ(countdown_limit(), 300);
}

}  // namespace
