// The screen frame, the language emblem and the side panel's text routines,
// read back from the framebuffer.
#include <gtest/gtest.h>

#include "files/data_files.h"
#include "platform/console.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "platform/sys_clock.h"
#include "platform/tone.h"
#include "screen/frame.h"
#include "screen_reader.h"
#include "state/game_state.h"
#include "support.h"

namespace {

using screen_reader::box_line;
using screen_reader::cell_code;
using screen_reader::cell_colour;
using screen_reader::count_colour;
using screen_reader::text;

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        keyboard::discard_all();
        console::set_graphics_mode();
        screen_reader::open_screen_files();
    }
    void TearDown() override {
        keyboard::discard_all();
        record_file::close_all();
    }

    // The emblem for a language, drawn by a whole frame redraw.
    void draw_frame_in(int language) {
        write_setting(SET_LANGUAGE, static_cast<int16_t>(language));
        draw_frame();
    }

    // The panel line of a row: "║", 26 blanks, "║".
    static std::string empty_panel_row() { return box_line(186, ' ', 186, 26); }

    TempDir dir_;
};

// The three top-bar lines of 80 characters with their joints.
std::string top_bar(int left, int joint, int fill, int right) {
    std::string s(1, static_cast<char>(left));
    for (int k = 0; k < 4; ++k) s += std::string(14, static_cast<char>(fill)) + static_cast<char>(joint);
    return s + std::string(18, static_cast<char>(fill)) + static_cast<char>(right);
}

TEST_F(FrameTest, TopBarHasFiveFieldsWithLabelsAndCaptions) {
    draw_frame();
    EXPECT_EQ(text(1, 1, 80), top_bar(201, 203, 205, 187));
    EXPECT_EQ(text(3, 1, 80), top_bar(200, 202, 205, 188));
    std::string row2 = top_bar(186, 186, ' ', 186);
    for (int k = 0; k < 4; ++k) {
        row2.replace(15 * k + 2, 3, "M" + std::to_string(42 + k));
        row2.replace(15 * k + 5, 3, "M" + std::to_string(38 + k));
    }
    row2.replace(63, 3, "M46");
    EXPECT_EQ(text(2, 1, 80), row2);
    // Labels and the title are bright white, captions and lines grey.
    EXPECT_EQ(cell_colour(2, 3), 15);
    EXPECT_EQ(cell_colour(2, 6), 7);
    EXPECT_EQ(cell_colour(2, 48), 15);
    EXPECT_EQ(cell_colour(2, 51), 7);
    EXPECT_EQ(cell_colour(2, 64), 15);
    EXPECT_EQ(cell_colour(1, 80), 7);
    EXPECT_EQ(console::colour(), 7);
}

TEST_F(FrameTest, SidePanelBoxWithSeparatorsAndCaptions) {
    draw_frame_in(7);  // no emblem picture: the panel is text only
    // Row 4 up to the emblem's box, which reaches into its lowest pixels.
    EXPECT_EQ(text(4, 53, 72), box_line(201, 205, 187, 26).substr(0, 20));
    EXPECT_EQ(cell_code(4, 80), '\xbb');
    for (int row : {8, 10, 18, 28}) EXPECT_EQ(text(row, 53, 80), box_line(204, 205, 185, 26)) << row;
    for (int row : {5, 6, 7}) EXPECT_EQ(text(row, 53, 62), "\xba M" + std::to_string(30 + row) + "     ") << row;
    for (int row : {11, 17, 19, 27, 29}) EXPECT_EQ(text(row, 53, 80), empty_panel_row()) << row;
    EXPECT_EQ(text(30, 53, 80), box_line(200, 205, 188, 26));
}

TEST_F(FrameTest, BottomBorderEndsInTheLastCellWithoutScrolling) {
    draw_frame();
    // The glyph of the last cell of the screen is the corner itself.
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 8; ++dx) {
            bool lit = (font_8x16[188][dy] & (0x80 >> dx)) != 0;
            EXPECT_EQ(console::framebuffer[464 + dy][632 + dx], lit ? 7 : 0) << dx << "," << dy;
        }
    // Nothing moved up: row 1 is still the top bar's first line.
    EXPECT_EQ(text(1, 1, 80), top_bar(201, 203, 205, 187));
}

TEST_F(FrameTest, FrameLeavesTheBoardAreaAlone) {
    console::pset(100, 100, 5);
    console::pset(415, 479, 9);
    draw_frame();
    EXPECT_EQ(console::point(100, 100), 5);
    EXPECT_EQ(console::point(415, 479), 9);
}

struct EmblemCase {
    int language;
    int x, y, colour;
};

TEST_F(FrameTest, EmblemPicturesOfTheThreeLanguages) {
    const EmblemCase cases[] = {
        // Czech: blue triangle on the left, white above, red below.
        {0, 582, 76, 1}, {0, 590, 76, 1}, {0, 606, 74, 15}, {0, 626, 62, 15}, {0, 606, 78, 4}, {0, 626, 90, 4},
        {0, 604, 76, 8},
        // German: yellow, red and black bands.
        {1, 582, 62, 14}, {1, 626, 70, 14}, {1, 582, 73, 4}, {1, 626, 80, 4}, {1, 582, 83, 0}, {1, 626, 90, 0},
        {1, 600, 71, 8},
        // English: a red cross on white.
        {2, 582, 62, 15}, {2, 626, 90, 15}, {2, 582, 90, 15}, {2, 604, 76, 4}, {2, 604, 62, 4}, {2, 604, 90, 4},
        {2, 582, 76, 4}, {2, 626, 76, 4}, {2, 598, 65, 8},
        // Any other language: the outline only.
        {3, 604, 76, 0}, {3, 582, 62, 0}, {-1, 626, 90, 0},
    };
    for (const EmblemCase& c : cases) {
        console::set_graphics_mode();
        draw_frame_in(c.language);
        EXPECT_EQ(console::point(c.x, c.y), c.colour) << "language " << c.language << " at " << c.x << "," << c.y;
        // The outline is dark grey at all four corners in every language.
        for (int corner_x : {580, 628})
            for (int corner_y : {60, 92}) EXPECT_EQ(console::point(corner_x, corner_y), 8);
        // Nothing of the picture spills out of its box.
        EXPECT_EQ(count_colour(0, 579, 64, 579, 93), 30);
        EXPECT_EQ(count_colour(0, 629, 64, 629, 93), 30);
        EXPECT_EQ(count_colour(0, 579, 93, 629, 93), 51);
    }
}

TEST_F(FrameTest, NewEmblemLeavesNoTraceOfTheOldOne) {
    draw_frame_in(1);
    ASSERT_GT(count_colour(14, 580, 60, 628, 92), 0);
    draw_frame_in(2);
    EXPECT_EQ(count_colour(14, 0, 0, 639, 479), 0);
    // And back to the empty outline: no colour but the box remains inside.
    draw_frame_in(5);
    EXPECT_EQ(count_colour(0, 581, 61, 627, 91), 47 * 31);
}

TEST_F(FrameTest, EmblemReloadsThePieceLetters) {
    record_file::write_text(CH_MESSAGES, 114, "B");  // the German pawn
    record_file::write_text(CH_MESSAGES, 115, "");   // an empty record: a blank letter
    draw_language_emblem();
    EXPECT_EQ(piece_letter[PAWN], 'B');
    EXPECT_EQ(piece_letter[ROOK], ' ');
    EXPECT_EQ(piece_letter[KING], 'K');
}

TEST_F(FrameTest, ClearPanelRowsBlanksOnlyItsRows) {
    draw_frame();
    for (int row : {27, 29}) {
        console::locate(row, 55);
        console::print("XXXX");
    }
    screen_reader::Picture before = screen_reader::picture();
    console::set_colour(12);
    clear_panel_rows(29, 29);
    EXPECT_EQ(text(29, 53, 80), empty_panel_row());
    EXPECT_EQ(cell_colour(29, 53), 7);  // the borders keep the frame colour
    EXPECT_EQ(text(28, 53, 80), box_line(204, 205, 185, 26));
    EXPECT_EQ(text(27, 55, 58), "XXXX");
    EXPECT_EQ(text(30, 53, 80), box_line(200, 205, 188, 26));
    EXPECT_EQ(console::colour(), 12);  // the caller's colour is kept

    // An empty range draws nothing at all.
    before = screen_reader::picture();
    clear_panel_rows(5, 4);
    EXPECT_EQ(screen_reader::picture(), before);
}

TEST_F(FrameTest, ErrorSignalFlashesThreeTimesAndKeepsTheKey) {
    draw_frame();
    console::locate(29, 55);
    console::print("typed text");
    keyboard::push('E');  // a key ends every wait at once and stays queued
    int tones = tone::count();
    signal_error();
    EXPECT_EQ(tone::count() - tones, 3);
    EXPECT_DOUBLE_EQ(tone::last_frequency(), 140.0);
    EXPECT_NEAR(tone::last_duration(), 3 / 18.2, 1e-9);
    EXPECT_EQ(text(29, 53, 80), "\xba M105" + std::string(21, ' ') + "\xba");
    EXPECT_EQ(cell_colour(29, 55), 12);
    EXPECT_EQ(console::colour(), 7);
    ASSERT_TRUE(keyboard::key_waiting());
    EXPECT_EQ(keyboard::poll(), 'E');
}

TEST_F(FrameTest, ErrorSignalWaitsTwoSecondsPerFlashUnlessAKeyComes) {
    // The clock is virtual here: waits and tones move it on at once.
    const double tones = 3 * 3 / 18.2;
    double start = sys_clock::elapsed();
    signal_error();
    double without_key = sys_clock::elapsed() - start;
    EXPECT_GE(without_key, 6.0 + tones - 0.01);
    EXPECT_LT(without_key, 6.0 + tones + 2.0);

    keyboard::push('A');
    start = sys_clock::elapsed();
    signal_error();
    EXPECT_LT(sys_clock::elapsed() - start, tones + 1.0);
}

TEST_F(FrameTest, HelpPagesZeroAndOne) {
    draw_frame();
    show_help_page(0);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(text(n + 10, 55, 56), "M" + std::to_string(n));
        EXPECT_EQ(cell_colour(n + 10, 55), 15);
        std::string explanation = "M" + std::to_string(n + 5);
        EXPECT_EQ(text(n + 10, 58, 57 + static_cast<int>(explanation.size())), explanation);
        EXPECT_EQ(cell_colour(n + 10, 58), 7);
    }
    EXPECT_EQ(text(16, 53, 80), empty_panel_row());
    EXPECT_EQ(console::colour(), 7);

    show_help_page(1);
    for (int row = 11; row <= 16; ++row) {
        EXPECT_EQ(text(row, 55, 57), "M" + std::to_string(row));
        EXPECT_EQ(cell_colour(row, 55), 15);
        EXPECT_EQ(text(row, 61, 63), "M" + std::to_string(row + 6));
        EXPECT_EQ(cell_colour(row, 61), 7);
    }
    EXPECT_EQ(text(17, 53, 80), empty_panel_row());
    EXPECT_EQ(console::colour(), 7);
}

TEST_F(FrameTest, HelpPageTwoUsesAndKeepsTheCallersColour) {
    draw_frame();
    console::set_colour(14);
    show_help_page(2);
    for (int row = 11; row <= 16; ++row) {
        EXPECT_EQ(text(row, 55, 57), "M" + std::to_string(row + 12));
        EXPECT_EQ(cell_colour(row, 55), 14);
    }
    EXPECT_EQ(console::colour(), 14);
}

TEST_F(FrameTest, HelpPageThreeOnlyClears) {
    draw_frame();
    for (int row = 10; row <= 18; ++row) {
        console::locate(row, 54);
        console::print(std::string(26, '#'));
    }
    show_help_page(3);
    for (int row = 11; row <= 17; ++row) EXPECT_EQ(text(row, 53, 80), empty_panel_row()) << row;
    EXPECT_EQ(text(10, 54, 79), std::string(26, '#'));
    EXPECT_EQ(text(18, 54, 79), std::string(26, '#'));
    EXPECT_EQ(console::colour(), 7);
}

// Puts a side's king and two rooks in their corners, unmoved.
void place_castling_pieces(PieceEntry* pieces, int king, int long_corner, int short_corner) {
    pieces[0] = {static_cast<int16_t>(king), 0, KING};
    pieces[2] = {static_cast<int16_t>(long_corner), 0, ROOK};
    pieces[3] = {static_cast<int16_t>(short_corner), 0, ROOK};
}

TEST_F(FrameTest, PositionInfoShowsMaterialEnPassantAndCastling) {
    draw_frame();
    place_castling_pieces(white_pieces, 25, 21, 28);
    place_castling_pieces(black_pieces, 95, 91, 98);
    ply = 1;
    material[1] = -35;
    ep_square[1] = 0;
    black_pieces[3].move_count = 1;  // the h8 rook has moved
    keyboard::push(' ');
    show_position_info();
    EXPECT_EQ(text(11, 55, 64), "M106 -35  ");
    EXPECT_EQ(text(12, 55, 62), "M107 -- ");
    EXPECT_EQ(text(13, 55, 59), "M108 ");
    EXPECT_EQ(text(14, 55, 70), "M109 0-0   0-0-0");
    EXPECT_EQ(cell_colour(14, 55), 15);
    EXPECT_EQ(cell_colour(14, 60), 7);
    EXPECT_EQ(text(15, 55, 70), "M110 0-0-0      ");
    EXPECT_EQ(cell_colour(15, 55), 12);
    EXPECT_EQ(console::colour(), 7);
    EXPECT_EQ(keyboard::poll(), ' ');  // the key was left for the caller
}

TEST_F(FrameTest, PositionInfoWithAMovedKingAndAnEnPassantSquare) {
    draw_frame();
    place_castling_pieces(white_pieces, 25, 21, 28);
    place_castling_pieces(black_pieces, 95, 91, 98);
    white_pieces[0].move_count = 2;  // the rooks are unmoved, the king not
    material[0] = 120;
    ep_square[0] = 76;
    keyboard::push(13);
    show_position_info();
    EXPECT_EQ(text(11, 55, 64), "M106  120 ");
    EXPECT_EQ(text(12, 55, 62), "M107 f6 ");
    EXPECT_EQ(text(14, 55, 70), "M109            ");
    EXPECT_EQ(text(15, 55, 70), "M110 0-0   0-0-0");
}

}  // namespace
