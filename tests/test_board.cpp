// The graphic board: grid, labels, square colours in both orientations,
// pieces, the cursor hatch and the coordinate file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "control/board_cursor.h"
#include "files/data_files.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "screen/board.h"
#include "screen_reader.h"
#include "state/game_state.h"
#include "support.h"

namespace {

using screen_reader::cell_code;
using screen_reader::count_colour;
using screen_reader::text;

constexpr int LIGHT = 11;
constexpr int DARK = 2;

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        console::set_graphics_mode();
        screen_reader::open_screen_files(LIGHT, DARK);
    }
    void TearDown() override { record_file::close_all(); }

    static void flip(bool flipped) { write_setting(SET_BOARD_FLIPPED, flipped ? 1 : 0); }

    // The square colour a square of the real board has: a1 dark, h1 light.
    static int real_colour(int square) { return (square / 10 - 1 + square % 10) % 2 != 0 ? LIGHT : DARK; }

    TempDir dir_;
};

// Every square of the board, a8 first.
std::vector<int> all_squares() {
    std::vector<int> squares;
    for (int rank = 8; rank >= 1; --rank)
        for (int file = 1; file <= 8; ++file) squares.push_back(10 * (rank + 1) + file);
    return squares;
}

TEST_F(BoardTest, GridLinesAndLabelsInBothOrientations) {
    for (bool flipped : {false, true}) {
        console::set_graphics_mode();
        flip(flipped);
        draw_board_frame();
        for (int i = 0; i <= 8; ++i) {
            EXPECT_EQ(console::point(20, 64 + 48 * i), 8);
            EXPECT_EQ(console::point(404, 64 + 48 * i), 8);
            EXPECT_EQ(console::point(20 + 48 * i, 64), 8);
            EXPECT_EQ(console::point(20 + 48 * i, 448), 8);
            EXPECT_EQ(console::point(20 + 48 * i, 250), 8);
            EXPECT_EQ(console::point(250, 64 + 48 * i), 8);
        }
        EXPECT_EQ(console::point(19, 64), 0);
        EXPECT_EQ(console::point(405, 448), 0);
        EXPECT_EQ(console::point(20, 449), 0);
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(cell_code(3 * j + 6, 1), static_cast<char>(flipped ? '1' + j : '8' - j)) << j;
        EXPECT_EQ(text(30, 1, 48),
                  flipped ? "     h     g     f     e     d     c     b     a"
                          : "     a     b     c     d     e     f     g     h");
        EXPECT_EQ(screen_reader::cell_colour(30, 6), 7);
    }
}

TEST_F(BoardTest, SquarePositionsInBothOrientations) {
    EXPECT_EQ(square_position(21).x, 44);
    EXPECT_EQ(square_position(21).y, 424);
    EXPECT_EQ(square_position(98).x, 380);
    EXPECT_EQ(square_position(98).y, 88);
    EXPECT_EQ(square_position(55).x, 236);  // e4
    EXPECT_EQ(square_position(55).y, 280);
    flip(true);
    EXPECT_EQ(square_position(21).x, 380);
    EXPECT_EQ(square_position(21).y, 88);
    EXPECT_EQ(square_position(98).x, 44);
    EXPECT_EQ(square_position(98).y, 424);
    EXPECT_EQ(square_position(55).x, 188);  // e4 opposite d5's normal place
    EXPECT_EQ(square_position(55).y, 232);
    // Cells that are no board squares have no place on the screen.
    for (int cell : {0, 20, 29, 30, 99, 100, -5}) EXPECT_EQ(square_position(cell).x, -1) << cell;
}

TEST_F(BoardTest, SquareColoursKeepTopLeftLightAndA1DarkEitherWay) {
    for (bool flipped : {false, true}) {
        console::set_graphics_mode();
        flip(flipped);
        draw_board();
        for (int square : all_squares()) {
            PixelPoint c = square_position(square);
            // The whole inside of the square, up to the grid, has its colour.
            for (int d : {-23, 0, 23}) {
                EXPECT_EQ(console::point(c.x + d, c.y - 23), real_colour(square)) << square;
                EXPECT_EQ(console::point(c.x - 23, c.y + d), real_colour(square)) << square;
            }
        }
        EXPECT_EQ(console::point(44, 88), LIGHT) << "top left";
        EXPECT_EQ(console::point(380, 424), LIGHT) << "bottom right";
        EXPECT_EQ(console::point(square_position(21).x, square_position(21).y), DARK) << "a1";
        EXPECT_EQ(count_colour(1, 0, 0, 639, 479), 0) << "no cursor, no hatch";
    }
}

TEST_F(BoardTest, PiecesAreFilledAndSealedInBothOrientations) {
    // Every piece of both sides, on light and dark squares.
    const int codes[] = {1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6};
    int square = 21;
    for (int code : codes) {
        board[square] = static_cast<int16_t>(code);
        board[square + 10] = static_cast<int16_t>(code);
        square += square % 10 == 8 ? 23 : 1;
    }
    cursor_square = 31;  // a hatched square with a white pawn
    for (bool flipped : {false, true}) {
        console::set_graphics_mode();
        flip(flipped);
        draw_board();
        for (int s : all_squares()) {
            PixelPoint c = square_position(s);
            int piece = board[s];
            if (piece != 0) {
                EXPECT_EQ(console::point(c.x, c.y), piece > 0 ? 15 : 0) << s;
                EXPECT_EQ(console::point(c.x, c.y + 20), 0) << "base line of " << s;
            }
            // No fill leaked into the square around the piece.
            int square_colour = real_colour(s);
            EXPECT_EQ(console::point(c.x - 23, c.y - 23), square_colour) << s;
            EXPECT_EQ(console::point(c.x + 23, c.y + 23), square_colour) << s;
            EXPECT_EQ(console::point(c.x - 23, c.y), square_colour) << s;
        }
        EXPECT_EQ(console::colour(), 7);
    }
}

TEST_F(BoardTest, PieceShapesDiffer) {
    // The six outlines are six different pictures, for each side.
    flip(false);
    draw_board_frame();
    std::vector<screen_reader::Picture> cells;
    for (int type = 1; type <= 6; ++type) {
        draw_square(236, 280, type, 0);
        std::vector<uint8_t> cell;
        for (int y = 257; y <= 303; ++y)
            for (int x = 213; x <= 259; ++x) cell.push_back(console::point(x, y));
        for (const auto& earlier : cells) EXPECT_NE(cell, earlier) << "type " << type;
        cells.push_back(cell);
    }
}

TEST_F(BoardTest, HatchLatticeAndItsCompleteRemoval) {
    draw_board_frame();
    const int x = 236, y = 280;  // e4, a light square
    draw_square(x, y, 0, 1);
    // Points on the lattice of diagonals 7 pixels apart, and the ends of
    // the two long lines.
    const int on[][2] = {{7, 0}, {0, 7}, {-7, 0}, {0, -7}, {3, 4}, {-4, -3}, {21, 14}, {-14, -21},
                         {-21, -21}, {23, 21}, {23, -21}, {-21, 21}, {14, 21}, {-21, 0}};
    for (const auto& p : on) EXPECT_EQ(console::point(x + p[0], y + p[1]), 1) << p[0] << "," << p[1];
    const int off[][2] = {{1, 2}, {2, -4}, {-3, -1}, {10, 5}, {22, 0}, {0, 22}, {-22, -22}, {5, -3}};
    for (const auto& p : off) EXPECT_EQ(console::point(x + p[0], y + p[1]), LIGHT) << p[0] << "," << p[1];
    // The hatch stays inside its square.
    EXPECT_EQ(count_colour(1, x - 23, y - 23, x + 23, y + 23), count_colour(1, 0, 0, 639, 479));

    // A black king under the hatch, then a redraw without hatch and piece:
    // the screen is the same as a square drawn plain once.
    draw_square(x, y, -KING, 1);
    draw_square(x, y, WHITE * QUEEN, 1);
    draw_square(x, y, 0, 0);
    screen_reader::Picture redrawn = screen_reader::picture();
    console::set_graphics_mode();
    draw_board_frame();
    draw_square(x, y, 0, 0);
    EXPECT_EQ(redrawn, screen_reader::picture());
}

TEST_F(BoardTest, UnknownPieceTypesAreDrawnAsKings) {
    draw_board_frame();
    for (int side : {WHITE, BLACK}) {
        draw_square(236, 280, 6 * side, 0);
        screen_reader::Picture king = screen_reader::picture();
        for (int type : {7, 9, 0x7fff}) {
            draw_square(236, 280, type * side, 0);
            EXPECT_EQ(screen_reader::picture(), king) << type * side;
        }
    }
}

TEST_F(BoardTest, ColourLeftBehind) {
    draw_board_frame();
    console::set_colour(12);
    draw_square(236, 280, 0, 1);
    EXPECT_EQ(console::colour(), 12) << "an empty square keeps the colour";
    draw_square(236, 280, -PAWN, 0);
    EXPECT_EQ(console::colour(), 7) << "a piece leaves the resting colour";
}

TEST_F(BoardTest, EditorCellOutsideTheBoardIsDark) {
    console::box(432, 176, 480, 224, 8);
    draw_square(456, 200, 0, 0);
    EXPECT_EQ(console::point(456, 200), DARK);
    EXPECT_EQ(console::point(433, 177), DARK);
    EXPECT_EQ(console::point(479, 223), DARK);
    EXPECT_EQ(console::point(431, 200), 0) << "the fill stays in its box";
    EXPECT_EQ(console::point(481, 200), 0);
    draw_square(456, 200, ROOK, 0);
    EXPECT_EQ(console::point(456, 200), 15);
    EXPECT_EQ(console::point(433, 177), DARK);
}

TEST_F(BoardTest, CursorMovesTheHatchSquareBySquare) {
    board[35] = PAWN;
    draw_board();
    screen_reader::Picture plain = screen_reader::picture();

    set_cursor_square(0);  // no cursor before and after: nothing drawn
    EXPECT_EQ(screen_reader::picture(), plain);
    EXPECT_EQ(cursor_square, 0);

    set_cursor_square(35);
    EXPECT_EQ(cursor_square, 35);
    EXPECT_GT(count_colour(1, 213, 353, 259, 399), 0) << "e2 hatched";
    set_cursor_square(36);
    EXPECT_EQ(cursor_square, 36);
    EXPECT_EQ(count_colour(1, 213, 353, 259, 399), 0) << "e2 plain again";
    EXPECT_GT(count_colour(1, 261, 353, 307, 399), 0) << "f2 hatched";
    EXPECT_EQ(count_colour(1, 0, 0, 639, 479), count_colour(1, 261, 353, 307, 399));

    set_cursor_square(0);
    EXPECT_EQ(cursor_square, 0);
    EXPECT_EQ(screen_reader::picture(), plain);
}

TEST_F(BoardTest, CoordinatesComeFromTheFile) {
    // A file with the ranks in reverse order draws the board upside down.
    for (int r = 1; r <= 8; ++r) record_file::write_int(CH_COORDINATES, r, static_cast<int16_t>(40 + 48 * r));
    EXPECT_EQ(square_position(21).y, 88);
    EXPECT_EQ(square_position(91).y, 424);
    EXPECT_EQ(square_position(21).x, 44);
}

TEST_F(BoardTest, DamagedOrMissingCoordinatesFallBackToTheGrid) {
    // Off-grid values, zero and a record missing at the end.
    record_file::write_int(CH_COORDINATES, 1, 999);
    record_file::write_int(CH_COORDINATES, 9, 45);
    record_file::write_int(CH_COORDINATES, 2, 0);
    record_file::write_int(CH_COORDINATES, 10, 88);  // a y value among the x values
    EXPECT_EQ(square_position(21).y, 424);
    EXPECT_EQ(square_position(21).x, 44);
    EXPECT_EQ(square_position(32).y, 376);
    EXPECT_EQ(square_position(32).x, 92);

    record_file::close(CH_COORDINATES);
    write_file("sour-xy.dat", std::string(6, '\0'));
    record_file::open(CH_COORDINATES, "sour-xy.dat", 2);
    for (int square : all_squares()) {
        int rank = square / 10 - 1, file = square % 10;
        EXPECT_EQ(square_position(square).y, 472 - 48 * rank) << square;
        EXPECT_EQ(square_position(square).x, 48 * file - 4) << square;
    }
}

}  // namespace
