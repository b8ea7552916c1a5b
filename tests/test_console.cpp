// The graphics console: exact pixels of lines, boxes, fills, arcs and text.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/font.h"
#include "platform/screen_text.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// lit(colour) lists every pixel of the screen that has the colour.
Pixels lit(int colour) {
    Pixels pixels;
    for (int y = 0; y < console::HEIGHT; ++y)
        for (int x = 0; x < console::WIDTH; ++x)
            if (console::framebuffer[y][x] == colour) pixels.insert({x, y});
    return pixels;
}

class Console : public ::testing::Test {
protected:
    void SetUp() override { console::set_graphics_mode(); }
};

TEST_F(Console, GraphicsModeIsBlackWithCursorHomeAndColourSeven) {
    console::pset(5, 5, 9);
    console::locate(10, 10);
    console::set_colour(3);
    console::set_graphics_mode();
    EXPECT_EQ(lit(0).size(), static_cast<size_t>(console::WIDTH * console::HEIGHT));
    EXPECT_EQ(console::cursor_row(), 1);
    EXPECT_EQ(console::cursor_column(), 1);
    EXPECT_EQ(console::colour(), 7);
}

TEST_F(Console, PixelsOffTheScreenAreIgnoredAndReadAsZero) {
    console::pset(-1, 0, 5);
    console::pset(640, 479, 5);
    console::pset(0, 480, 5);
    EXPECT_TRUE(lit(5).empty());
    EXPECT_EQ(console::point(-1, -1), 0);
    EXPECT_EQ(console::point(700, 10), 0);
    console::pset(639, 479, 21);  // colours are taken modulo 16
    EXPECT_EQ(console::point(639, 479), 5);
}

TEST_F(Console, LineHasExactPixelsWithHalvesRoundedDown) {
    console::line(10, 20, 14, 22, 4);
    EXPECT_EQ(lit(4), (Pixels{{10, 20}, {11, 21}, {12, 21}, {13, 22}, {14, 22}}));
    console::clear_screen();
    console::line(30, 30, 31, 34, 4);  // steep: one pixel per row, halves go right
    EXPECT_EQ(lit(4), (Pixels{{30, 30}, {30, 31}, {31, 32}, {31, 33}, {31, 34}}));
}

TEST_F(Console, LineIsTheSameWhicheverEndComesFirst) {
    const int cases[][4] = {{0, 0, 9, 4},     {3, 17, 40, 2},   {100, 100, 100, 80}, {50, 60, 10, 60},
                            {200, 5, 207, 40}, {7, 7, 7, 7},     {20, 64, 404, 64},   {64, 300, 20, 256},
                            {-30, 10, 700, 470}, {15, 20, 12, 13}, {18, 5, 10, 0},     {639, 0, 0, 479}};
    for (const auto& c : cases) {
        console::clear_screen();
        console::line(c[0], c[1], c[2], c[3], 6);
        Pixels forward = lit(6);
        console::clear_screen();
        console::line(c[2], c[3], c[0], c[1], 6);
        EXPECT_EQ(lit(6), forward) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
        // Both end points are drawn when they are on the screen, and the
        // line has one pixel per step along its longer axis.
        for (int end = 0; end < 4; end += 2) {
            if (c[end] >= 0 && c[end] < 640 && c[end + 1] >= 0 && c[end + 1] < 480) {
                EXPECT_EQ(console::point(c[end], c[end + 1]), 6);
            }
        }
    }
    console::clear_screen();
    console::line(0, 0, 9, 4, 6);
    EXPECT_EQ(lit(6).size(), 10u);
}

TEST_F(Console, LineFarOffTheScreenDrawsOnlyItsVisiblePart) {
    console::line(-100000, 240, 100000, 240, 2);
    EXPECT_EQ(lit(2).size(), 640u);
    console::line(-5, -5, -1, -100, 3);
    EXPECT_TRUE(lit(3).empty());
}

TEST_F(Console, BoxIsAnOutlineOnly) {
    console::box(628, 92, 580, 60, 8);
    EXPECT_EQ(console::point(580, 60), 8);
    EXPECT_EQ(console::point(628, 92), 8);
    EXPECT_EQ(console::point(604, 60), 8);
    EXPECT_EQ(console::point(580, 76), 8);
    EXPECT_EQ(console::point(604, 76), 0);
    EXPECT_EQ(lit(8).size(), 2u * 49 + 2u * 31);
}

TEST_F(Console, FloodFillStopsAtItsBorderColourAndPaintsOverOtherColours) {
    console::box(10, 10, 30, 20, 8);
    console::line(12, 15, 28, 15, 0);  // another colour inside is painted over
    console::pset(100, 100, 3);        // outside the box
    console::flood_fill(20, 12, 14, 8);
    EXPECT_EQ(lit(14).size(), 19u * 9u);
    EXPECT_EQ(console::point(11, 11), 14);
    EXPECT_EQ(console::point(20, 15), 14);
    EXPECT_EQ(console::point(29, 19), 14);
    EXPECT_EQ(console::point(10, 15), 8);
    EXPECT_EQ(console::point(9, 15), 0);
    EXPECT_EQ(console::point(100, 100), 3);
}

TEST_F(Console, FloodFillLeaksThroughAOnePixelGapButNotThroughADiagonal) {
    console::box(10, 10, 30, 20, 8);
    console::pset(30, 15, 0);  // the gap
    console::flood_fill(20, 15, 2, 8);
    EXPECT_EQ(console::point(31, 15), 2);
    EXPECT_EQ(console::point(0, 0), 2);
    EXPECT_EQ(console::point(639, 479), 2);

    console::clear_screen();
    console::line(0, 50, 50, 0, 8);  // a diagonal line closes a 4-connected fill
    console::flood_fill(0, 0, 5, 8);
    EXPECT_EQ(console::point(10, 10), 5);
    EXPECT_EQ(console::point(30, 30), 0);
}

TEST_F(Console, FloodFillFromABorderPixelOrOffTheScreenDoesNothing) {
    console::box(10, 10, 30, 20, 8);
    console::flood_fill(10, 10, 3, 8);
    console::flood_fill(-1, 15, 3, 8);
    console::flood_fill(20, 480, 3, 8);
    EXPECT_TRUE(lit(3).empty());
}

TEST_F(Console, FloodFillWithTheBorderColourEnds) {
    console::box(40, 40, 60, 60, 0);
    console::flood_fill(0, 0, 9, 0);  // seed on the border colour: nothing
    EXPECT_TRUE(lit(9).empty());
    console::box(40, 40, 60, 60, 8);
    console::pset(50, 50, 15);
    console::flood_fill(50, 50, 8, 8);  // a black silhouette filled in its outline colour
    EXPECT_EQ(console::point(41, 41), 8);
    EXPECT_EQ(console::point(59, 59), 8);
    EXPECT_EQ(console::point(39, 39), 0);
    console::flood_fill(320, 240, 0, 0);  // the whole black screen is the border
    EXPECT_EQ(console::point(41, 41), 8);
}

TEST_F(Console, UpperHalfArcMeetsItsEndPointsAndStaysAboveTheCentre) {
    console::arc(100, 93, 5, 0, 3.1415, 1);
    EXPECT_EQ(console::point(105, 93), 1);
    EXPECT_EQ(console::point(95, 93), 1);
    EXPECT_EQ(console::point(100, 88), 1);
    for (const auto& [x, y] : lit(1)) {
        EXPECT_LE(y, 93);
        EXPECT_EQ(console::point(200 - x, y), 1) << "arc not symmetric at " << x << "," << y;
    }
    for (int x = 90; x <= 110; ++x)
        for (int y = 94; y <= 100; ++y) EXPECT_EQ(console::point(x, y), 0);
}

TEST_F(Console, PawnHeadClosesTheOutlineForTheFill) {
    // The pawn's neck lines end at (+-5, -7) and the head arc closes them.
    const int cx = 44, cy = 88;
    console::box(cx - 20, cy - 20, cx + 20, cy + 20, 8);
    console::flood_fill(cx - 18, cy - 18, 4, 8);  // the square's colour around the piece
    console::line(cx - 5, cy - 7, cx - 5, cy + 5, 0);
    console::line(cx + 5, cy - 7, cx + 5, cy + 5, 0);
    console::line(cx - 5, cy + 5, cx + 5, cy + 5, 0);
    console::arc(cx, cy - 7, 5, 0, 3.1415, 0);
    console::flood_fill(cx, cy, 15, 0);
    EXPECT_EQ(console::point(cx, cy - 10), 15);  // inside the head
    EXPECT_EQ(console::point(cx, cy - 12), 0);   // top of the head
    EXPECT_EQ(console::point(cx, cy - 14), 4);   // the background is untouched
    EXPECT_EQ(console::point(cx - 18, cy + 18), 4);
}

TEST_F(Console, ArcAcrossAngleZeroAndFullCircle) {
    console::arc(300, 300, 10, 4.712389, 1.570796, 2);  // the right half, from the bottom round
    EXPECT_EQ(console::point(310, 300), 2);
    EXPECT_EQ(console::point(300, 310), 2);
    EXPECT_EQ(console::point(300, 290), 2);
    EXPECT_EQ(console::point(290, 300), 0);
    console::arc(100, 300, 10, 0, 6.2831853, 3);
    EXPECT_EQ(console::point(90, 300), 3);
    EXPECT_EQ(console::point(100, 310), 3);
    console::arc(0, 0, 20, 0, 6.2831853, 4);  // clipped at the screen edge
    EXPECT_EQ(console::point(20, 0), 4);
}

TEST_F(Console, PrintedCharacterReplacesItsWholeCell) {
    console::box(0, 16, 7, 31, 5);  // graphics under the cell of row 2, column 1
    console::line(0, 16, 7, 31, 5);
    console::locate(2, 1);
    console::set_colour(15);
    console::print("A");
    int ink = 0;
    for (int line = 0; line < 16; ++line)
        for (int bit = 0; bit < 8; ++bit) {
            const bool on = (font_8x16['A'][line] & (0x80 >> bit)) != 0;
            EXPECT_EQ(console::point(bit, 16 + line), on ? 15 : 0);
            ink += on;
        }
    EXPECT_GT(ink, 10);
    EXPECT_EQ(console::cursor_column(), 2);
    console::locate(2, 1);
    console::print(" ");  // a blank erases the graphics under it
    EXPECT_TRUE(lit(5).empty());
    EXPECT_TRUE(lit(15).empty());
}

TEST_F(Console, TextCellsFollowRowsAndColumnsFromOne) {
    console::set_colour(12);
    console::locate(29, 55);
    console::print("\xDB");  // the full block fills exactly its cell
    EXPECT_EQ(lit(12).size(), 128u);
    EXPECT_EQ(console::point(8 * 54, 16 * 28), 12);
    EXPECT_EQ(console::point(8 * 55 - 1, 16 * 29 - 1), 12);
    EXPECT_EQ(console::point(8 * 55, 16 * 28), 0);
}

TEST_F(Console, PrintEndingInTheLastCellNeverScrolls) {
    console::set_colour(7);
    console::locate(29, 1);
    console::print("x");
    const Pixels row_29 = lit(7);
    console::locate(30, 80);
    console::print("\xBC");
    EXPECT_EQ(console::point(8 * 79 + 3, 16 * 29 + 7), 7);  // the corner's vertical stroke
    EXPECT_EQ(console::cursor_column(), 81);
    const size_t before = lit(7).size();
    console::print("more text past the end");
    EXPECT_EQ(lit(7).size(), before);
    for (const auto& p : row_29) EXPECT_EQ(console::point(p.first, p.second), 7);
}

TEST_F(Console, TextPastColumnEightyGoesOnAtTheNextRow) {
    console::set_colour(7);
    console::locate(4, 79);
    console::print("\xDB\xDB\xDB");
    EXPECT_EQ(console::point(8 * 78, 16 * 3), 7);
    EXPECT_EQ(console::point(8 * 79, 16 * 3), 7);
    EXPECT_EQ(console::point(0, 16 * 4), 7);
    EXPECT_EQ(console::cursor_row(), 5);
    EXPECT_EQ(console::cursor_column(), 2);
}

TEST(Font, BoxDrawingAndLetterGlyphsHaveTheirShapes) {
    // Double horizontal line: two full-width rows. Double vertical line: two
    // columns through all 16 rows. Full block: every pixel. Blank: none.
    int full_rows = 0;
    for (int r = 0; r < 16; ++r) full_rows += font_8x16[205][r] == 0xFF;
    EXPECT_EQ(full_rows, 2);
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(font_8x16[186][r], font_8x16[186][0]);
        EXPECT_EQ(font_8x16[219][r], 0xFF);
        EXPECT_EQ(font_8x16[32][r], 0);
        EXPECT_EQ(font_8x16[0][r], 0);
    }
    EXPECT_NE(font_8x16[186][0], 0);
    // Corners and joints reach the cell edges they join.
    EXPECT_NE(font_8x16[201][15], 0);   // down from the top-left corner
    EXPECT_NE(font_8x16[187][15], 0);
    EXPECT_NE(font_8x16[200][0], 0);    // up from the bottom-left corner
    EXPECT_NE(font_8x16[188][0], 0);
    EXPECT_EQ(font_8x16[201][0], 0);
    EXPECT_EQ(font_8x16[200][15], 0);
    EXPECT_EQ(font_8x16[204][0], font_8x16[186][0] & font_8x16[204][0]);
    EXPECT_NE(font_8x16[203][15], 0);
    EXPECT_NE(font_8x16[202][0], 0);
    EXPECT_NE(font_8x16[185][0], 0);
    // Distinct letters and digits have distinct glyphs.
    std::set<std::vector<uint8_t>> shapes;
    for (int c : {'A', 'B', 'E', 'F', 'H', 'P', 'R', '0', '8', 'a', 'e'})
        shapes.insert(std::vector<uint8_t>(font_8x16[c], font_8x16[c] + 16));
    EXPECT_EQ(shapes.size(), 11u);
}

TEST_F(Console, SpokenTextIsTheRowsWordsInUtf8WithoutTheDrawings) {
    // what is printed at row 10, column 2 (then drawn) -> what a screen reader is to say of columns 1..30
    struct Case {
        const char* what;
        const char* printed;
        bool line_through;  // a line of another colour across the third cell
        const char* spoken;
    };
    const Case cases[] = {
        {"the computer's move", "My move is: c7-c5", false, "My move is: c7-c5"},
        {"blanks between words as one", "Mode:    Normal  ", false, "Mode: Normal"},
        {"code page 437 letters", "Zur\x81" "ck, \x9A" "ber", false, "Zur\u00fcck, \u00dcber"},
        {"box drawing and blocks are drawings", "\xC4\xC4 Piece \xDB\xB3", false, "Piece"},
        {"a cell of two colours is no character", "AB CD", true, "A CD"},
        {"an empty row", "", false, ""},
    };
    for (const Case& c : cases) {
        console::set_graphics_mode();
        console::set_colour(console::LIGHT_GREY);
        console::locate(10, 2);
        console::print(c.printed);
        if (c.line_through) console::line(16, 148, 23, 148, console::LIGHT_RED);
        EXPECT_EQ(screen_text::spoken(10, 1, 30), c.spoken) << c.what;
    }
}

}  // namespace
