// The settings commands: the square colour cycles, the orientation, the
// level question with its answers and the clock reset, the printing switch
// and the language round; and a whole-program run that shows the level
// question and each language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/settings.h"
#include "files/data_files.h"
#include "files/messages.h"
#include "chess_support.h"
#include "platform/key_script.h"
#include "platform/printer.h"
#include "platform/tone.h"
#include "screen/frame.h"
#include "screenshot.h"

namespace {

using namespace chess_test;
using screen_reader::text;

class SettingsTest : public GameTest {
protected:
    void TearDown() override {
        key_script::stop();
        keyboard::reset();
        GameTest::TearDown();
    }
    // type(keys) lets a key script type the keys, one each time the program
    // looks at the keyboard, as a user would.
    static void type(const std::string& keys) {
        std::vector<key_script::Item> items;
        std::string error;
        ASSERT_TRUE(key_script::parse(keys, items, error)) << error;
        key_script::start(items);
    }
    static int setting(int record) { return read_setting(record); }
    static void set(int record, int value) { write_setting(record, static_cast<int16_t>(value)); }
};

TEST_F(SettingsTest, SquareColoursSkipTheGridAndEachOther) {
    struct Case {
        const char* what;
        int mode;  // 1 light squares (record 2), 0 dark squares (record 3)
        int a, b;
        int expected;
    };
    const Case cases[] = {
        {"light 7 skips 8 and the dark 9", 1, 7, 9, 10},
        {"light 15 wraps to 2, the dark colour", 1, 15, 2, 3},
        {"light 14 goes on to 15", 1, 14, 3, 15},
        {"dark 14 wraps to 2, the light colour", 0, 2, 14, 3},
        {"dark 13 wraps past 15 to 2", 0, 5, 13, 14},
        {"dark 7 skips 8", 0, 11, 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(SET_COLOUR_A, c.a);
        set(SET_COLOUR_B, c.b);
        settings_command(c.mode);
        int changed = c.mode == 1 ? SET_COLOUR_A : SET_COLOUR_B;
        int other = c.mode == 1 ? SET_COLOUR_B : SET_COLOUR_A;
        EXPECT_EQ(setting(changed), c.expected);
        EXPECT_EQ(setting(other), c.mode == 1 ? c.b : c.a);
    }
    // The board is drawn in the new colour: a8 is a light square.
    set(SET_COLOUR_A, 9);
    set(SET_COLOUR_B, 2);
    settings_command(1);
    EXPECT_EQ(console::framebuffer[88][44], 10);

    // A whole round of each: light 2..15 and dark 2..14, without 8 and the
    // other colour.
    for (int mode : {0, 1}) {
        set(SET_COLOUR_A, 5);
        set(SET_COLOUR_B, 6);
        std::vector<int> seen;
        for (int n = 0; n < 13; ++n) {
            settings_command(mode);
            seen.push_back(setting(mode == 1 ? SET_COLOUR_A : SET_COLOUR_B));
        }
        std::vector<int> expected = mode == 1 ? std::vector<int>{7, 9, 10, 11, 12, 13, 14, 15, 2, 3, 4, 5, 7}
                                              : std::vector<int>{7, 9, 10, 11, 12, 13, 14, 2, 3, 4, 6, 7, 9};
        EXPECT_EQ(seen, expected) << "mode " << mode;
    }
}

TEST_F(SettingsTest, FlipTwiceGivesTheOrientationBack) {
    set(SET_BOARD_FLIPPED, 0);
    settings_command(2);
    EXPECT_EQ(setting(SET_BOARD_FLIPPED), 1);
    EXPECT_EQ(text(30, 6, 6), "h");  // file letters from h at the left
    settings_command(2);
    EXPECT_EQ(setting(SET_BOARD_FLIPPED), 0);
    EXPECT_EQ(text(30, 6, 6), "a");
    // Any value but 0 counts as flipped and becomes 0.
    set(SET_BOARD_FLIPPED, 5);
    settings_command(2);
    EXPECT_EQ(setting(SET_BOARD_FLIPPED), 0);
}

TEST_F(SettingsTest, LevelAnswers) {
    struct Case {
        const char* keys;
        int level;  // 0: refused, the level stays
    };
    const Case cases[] = {
        {"b5", 40}, {"B5", 40}, {"a1", 1}, {"A9", 25}, {"C1", 55}, {"d9", 106},
        {"E1", 0},  {"A0", 0},  {"A10", 0}, {"5B", 0}, {"", 0},    {"A", 0},   {"B-", 0}, {" B5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer '") + c.keys + "'");
        level = 7;
        set(SET_LEVEL, 7);
        int signals = tone::count();
        type(std::string(c.keys) + "<Enter>");
        settings_command(3);
        key_script::stop();
        keyboard::reset();
        int expected = c.level == 0 ? 7 : c.level;
        EXPECT_EQ(level, expected);
        EXPECT_EQ(setting(SET_LEVEL), expected);
        EXPECT_EQ(tone::count() - signals, c.level == 0 ? 3 : 0) << "three flashes of the error signal";
    }
    // The formula and its refusals in one place.
    EXPECT_EQ(level_from_answer("B5"), 40);
    EXPECT_EQ(level_from_answer("b5"), 0) << "callers pass capitals";
    EXPECT_EQ(level_from_answer("D1"), 82);
}

TEST_F(SettingsTest, LevelQuestionStandsOnRowTwentySevenUnderTheLevelPage) {
    // A picture while the answer is typed: the help page of the levels on
    // rows 11..16 and the question with "? " and the echo on row 27.
    type("b<shot:level_question.png>5<Enter>");
    level = 7;
    settings_command(3);
    // After the answer the page and the question are gone, and the status
    // shows the new level.
    for (int row = 11; row <= 17; ++row) EXPECT_EQ(text(row, 55, 79), std::string(25, ' ')) << row;
    EXPECT_EQ(text(27, 55, 79), std::string(25, ' '));
    EXPECT_EQ(level, 40);
}

TEST_F(SettingsTest, ALongAnswerStopsAtThePanelBorder) {
    // The echo fills the panel up to column 79 and takes no more keys, so
    // the right border in column 80 stays on the answer row.
    clear_panel_rows(27, 27);
    console::locate(27, 70);
    type("ABCDEFGHIJKLMNOPQRSTUVWXYZ<Enter>");
    EXPECT_EQ(read_answer(), "ABCDEFGH");
    EXPECT_EQ(text(27, 70, 80), "? ABCDEFGH\xBA");
}

TEST_F(SettingsTest, LevelChangeResetsTheClocks) {
    // Level file records 40 and 41 (B5): 7200 seconds for 40 moves, a
    // share of 180 seconds a move; records 1 and 2 (A1), 55 and 56 (C1),
    // 82 and 83 (D1) hold times that must not count.
    for (int record : {1, 55, 82}) {
        record_file::write_int(CH_LEVELS, record, 600);
        record_file::write_int(CH_LEVELS, record + 1, 10);
    }
    record_file::write_int(CH_LEVELS, 40, 7200);
    record_file::write_int(CH_LEVELS, 41, 40);
    struct Case {
        const char* keys;
        int half_moves;
        int white, black;
    };
    const Case cases[] = {
        {"B5", 7, 720, 540},
        {"B5", 0, 0, 0},
        {"B5", 8, 720, 720},
        {"A1", 7, 0, 0},
        {"C1", 7, 0, 0},
        {"D1", 7, 0, 0},
        {"X9", 7, 720, 540},  // refused: B5 stays, the clocks are reset all the same
    };
    level = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " at half-move " + std::to_string(c.half_moves));
        if (std::string(c.keys) == "X9") level = 40;
        half_move_count = static_cast<int16_t>(c.half_moves);
        white_clock = 1234;
        black_clock = 4321;
        type(std::string(c.keys) + "<Enter>");
        settings_command(3);
        key_script::stop();
        keyboard::reset();
        EXPECT_EQ(white_clock, c.white);
        EXPECT_EQ(black_clock, c.black);
        EXPECT_EQ(setting(SET_WHITE_CLOCK), c.white);
        EXPECT_EQ(setting(SET_BLACK_CLOCK), c.black);
    }
    // The count-down clocks show the time left of the control.
    EXPECT_EQ(text(9, 58, 65), " 1:48:00");
    EXPECT_EQ(text(9, 68, 75), " 1:51:00");

    // A level file without a number of moves gives no share and no crash.
    record_file::write_int(CH_LEVELS, 41, 0);
    level_clocks(40, 7200, 0, 7, white_clock, black_clock);
    EXPECT_EQ(white_clock, 0);
    EXPECT_EQ(black_clock, 0);
}

TEST_F(SettingsTest, PrintSwitchGoesOnAndOffAndEndsAnOpenLine) {
    printer::set_path("printer.txt");
    set(SET_PRINT, 0);
    settings_command(4);
    EXPECT_EQ(setting(SET_PRINT), 1);
    EXPECT_EQ(text(27, 55, 62), "M87 M88 ");
    settings_command(4);
    EXPECT_EQ(setting(SET_PRINT), 0);
    EXPECT_EQ(text(27, 55, 62), "M87 M89 ");

    // A white move waits on its printed line; switching printing off ends
    // that line, so a later black move is not printed as its partner.
    set(SET_PRINT, 1);
    printer::write("  1.    e2-e4\t");
    record_line_open = 1;
    settings_command(4);
    EXPECT_EQ(record_line_open, 0);
    EXPECT_EQ(read_file("printer.txt"), "  1.    e2-e4\t\n");
    // Switching on leaves the record as it is.
    settings_command(4);
    EXPECT_EQ(read_file("printer.txt"), "  1.    e2-e4\t\n");
}

TEST_F(SettingsTest, LanguageKeyGoesRoundTheThreeMessageFiles) {
    // The knight's letter tells the file: Czech J, German S, English N.
    set(SET_LANGUAGE, 2);
    std::string letters;
    for (int n = 0; n < 3; ++n) {
        settings_command(5);
        letters += message_text(FIRST_PIECE_LETTER_MESSAGE + KNIGHT).substr(0, 1);
        letters += std::to_string(setting(SET_LANGUAGE));
    }
    EXPECT_EQ(letters, "J0S1N2");
    // A value that the key never writes starts the round again.
    set(SET_LANGUAGE, -3);
    settings_command(5);
    EXPECT_EQ(setting(SET_LANGUAGE), 0);
    // Modes outside 0..5 do nothing.
    std::string before = read_file("tarnolis.ini");
    settings_command(6);
    settings_command(-1);
    EXPECT_EQ(read_file("tarnolis.ini"), before);
}

// ---- whole-program run ----

TEST(SettingsRun, LevelQuestionAndEachLanguageOnTheScreen) {
    TempDir dir;
    write_file("tarnolis.ini", encode_records({0, 7, 6, 7, 0, 1, 2, 0, 0}));
    write_file("keys.txt",
               "<wait>TI<Enter>b<shot:level.png>5<Enter>\n"
               "<wait><Ctrl+J><shot:czech.png><Ctrl+J><shot:german.png><Ctrl+J><shot:english.png>\n");
    const RunResult run = run_tarnolis({.args = words("--headless --keys keys.txt --screenshot end.png")});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::vector<int16_t> settings = decode_records(read_file("tarnolis.ini"));
    ASSERT_GE(settings.size(), 9u);
    EXPECT_EQ(settings[SET_LEVEL - 1], 40);
    EXPECT_EQ(settings[SET_LANGUAGE - 1], 2);

    ASSERT_TRUE(load_screenshot("level.png"));
    EXPECT_EQ(text(27, 55, 72), "Level (A1-D9)? b  ") << "echoed as typed, taken as B5";
    EXPECT_EQ(text(11, 55, 63), "A1-A9: de");
    // Each language: its own title and the status labels in its words; the
    // round ends where it began.
    std::vector<std::string> titles;
    for (const char* shot : {"czech.png", "german.png", "english.png"}) {
        ASSERT_TRUE(load_screenshot(shot)) << shot;
        titles.push_back(text(5, 55, 62));
    }
    EXPECT_NE(titles[0], titles[1]);
    EXPECT_NE(titles[1], titles[2]);
    EXPECT_EQ(titles[2], "Mode:   ");
}

}  // namespace
