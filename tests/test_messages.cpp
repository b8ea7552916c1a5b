// The message files: reading and showing a message, the piece letters, and
// the three built-in files: every message the program shows is there in
// every language and fits the place where the screen shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/messages.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "screen/frame.h"
#include "screen/move_list.h"
#include "screen_reader.h"
#include "state/game_state.h"
#include "support.h"

namespace {

// The message numbers the program shows.
std::vector<int> used_messages() {
    std::vector<int> numbers;
    const int ranges[][2] = {{1, 28}, {30, 46}, {48, 63}, {65, 68}, {70, 119}};
    for (const auto& range : ranges)
        for (int n = range[0]; n <= range[1]; ++n) numbers.push_back(n);
    return numbers;
}

// The widest text that fits the place of each message on the screen (its
// column and what the screen prints after it).
struct Width {
    int first, last, columns;
};
const Width PLACE_WIDTHS[] = {
    {1, 5, 2},      // help page 0 keys at column 55, a blank before the texts at 58
    {6, 10, 22},    // help page 0 texts, columns 58..79
    {11, 16, 5},    // help page 1 keys at column 55, a blank before the texts at 61
    {17, 22, 19},   // help page 1 texts, columns 61..79
    {23, 28, 24},   // level help page from column 55
    {30, 30, 24},   //
    {31, 31, 20},   // followed by the move count, up to " 218 "
    {32, 32, 24},   //
    {33, 33, 15},   // followed by a move of up to 10 characters
    {34, 34, 21},   // followed by "? " and a two-character answer
    {35, 37, 8},    // status labels before columns 63..72
    {38, 41, 10},   // top-bar captions
    {42, 45, 2},    // top-bar keys, leaving a blank before the caption
    {46, 46, 16},   // title field from column 64
    {48, 50, 18},   // editor help beside the piece box, columns 62..79
    {51, 63, 24},   // editor help from column 55
    {65, 65, 16},   // followed by " (", four letters and ") ?": 9 more columns
    {71, 76, 21},   // followed by "? " and the answer
    {77, 77, 24},   //
    {78, 80, 9},    // play mode, columns 64..72
    {81, 81, 7},    // after a depth " 9" and a blank, within 10 columns
    {82, 82, 5},    // after minutes " 180" and a blank
    {83, 83, 6},    // after seconds " 90" and a blank
    {84, 85, 9},    // side to move, columns 64..72
    {86, 86, 18},   // followed by ": " and up to five characters
    {90, 90, 18},   // followed by a score " -1234 "
    {91, 95, 11},   // labels before the values at column 67
    {96, 97, 24},   //
    {98, 98, 11},   // followed by a blank and the move at column 67
    {102, 104, 24}, //
    {105, 105, 15}, // flashed over 15 blanks
    {106, 106, 17}, // followed by a blank and a score " -1234 "
    {107, 107, 22}, // followed by a blank and a square name
    {108, 108, 24}, //
    {109, 110, 13}, // followed by " 0-0  " and " 0-0-0"
};

// A folder with the built-in files, the settings and the message file of
// a language open.
class MessageFileTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        open_default_data_files();
        write_setting(SET_LANGUAGE, static_cast<int16_t>(GetParam()));
        open_message_file(GetParam());
    }
    void TearDown() override { record_file::close_all(); }

    int length(int n) { return static_cast<int>(message_text(n).size()); }

    TempDir dir;
};

TEST_P(MessageFileTest, EveryShownMessageIsThereAndOnlyThose) {
    EXPECT_EQ(read_file(message_file_name(GetParam())).size(), 119u * 24u);
    std::vector<int> used = used_messages();
    for (int n = 1; n <= 119; ++n) {
        bool shown = std::find(used.begin(), used.end(), n) != used.end();
        EXPECT_EQ(message_text(n).empty(), !shown) << "message " << n;
        EXPECT_EQ(record_file::read_text(CH_MESSAGES, n).size(), 24u);
    }
}

TEST_P(MessageFileTest, EveryMessageFitsItsPlace) {
    for (const Width& w : PLACE_WIDTHS)
        for (int n = w.first; n <= w.last; ++n) EXPECT_LE(length(n), w.columns) << "message " << n << ": " << message_text(n);
    // Lines built of several messages, within the 25 columns from 55.
    EXPECT_LE(length(65) + 4 + length(66) + 4 + length(67), 25) << "editor status line";
    EXPECT_LE(length(68) + 5 + length(67), 25) << "editor status line, empty square";
    EXPECT_LE(length(99) + 5 + length(100), 25) << "mate announcement";
    EXPECT_LE(length(101) + 5 + length(100), 25) << "mated announcement";
    EXPECT_LE(length(87) + 1 + std::max(length(88), length(89)), 25) << "printing switch";
}

TEST_P(MessageFileTest, PieceLettersOfTheLanguage) {
    const char* letters[3] = {"-PVSJDK", "-BTLSDK", "-PRBNQK"};
    notation_letter[0] = notation_letter[1] = ' ';
    load_piece_letters();
    EXPECT_EQ(std::string(piece_letter, 7), letters[GetParam()]);
    EXPECT_EQ(std::string(notation_letter, 7), "  " + std::string(letters[GetParam()] + 2));
}

// The frame, the help pages and every status line of the language leave
// the box lines and the emblem as they are.
TEST_P(MessageFileTest, TextsStayInsideTheFrame) {
    const uint8_t vertical = 186;
    draw_frame();
    for (int column : {1, 16, 31, 46, 61, 80}) EXPECT_NE(screen_reader::cell_code(2, column), ' ') << column;
    for (int column : {16, 31, 46, 61}) EXPECT_EQ(static_cast<uint8_t>(screen_reader::cell_code(2, column)), vertical);
    EXPECT_EQ(static_cast<uint8_t>(screen_reader::cell_code(2, 80)), vertical);

    for (int page = 0; page <= 2; ++page) {
        show_help_page(page);
        for (int row = 11; row <= 17; ++row)
            EXPECT_EQ(static_cast<uint8_t>(screen_reader::cell_code(row, 80)), vertical) << "page " << page;
    }

    // The emblem right of column 72 survives every level, mode and side.
    auto emblem = [] {
        std::vector<uint8_t> pixels;
        for (int y = 60; y <= 92; ++y)
            for (int x = 576; x <= 631; ++x) pixels.push_back(console::framebuffer[y][x]);
        return pixels;
    };
    std::vector<uint8_t> before = emblem();
    for (int letter = 0; letter < 4; ++letter)
        for (int digit = 1; digit <= 9; ++digit)
            for (int mode = 0; mode <= 2; ++mode) {
                level = static_cast<int16_t>(3 * (9 * letter + digit) - 2);
                play_mode = static_cast<int16_t>(mode);
                side_to_move = mode == 1 ? BLACK : WHITE;
                show_status_and_moves(0);
                ASSERT_EQ(emblem(), before) << "level " << level << ", mode " << mode;
            }
}

std::string language_name(const ::testing::TestParamInfo<int>& language) {
    const char* names[3] = {"Czech", "German", "English"};
    return names[language.param];
}
INSTANTIATE_TEST_SUITE_P(Languages, MessageFileTest, ::testing::Values(0, 1, 2), language_name);

// A hand-made message file in a temporary folder.
class MessageTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        console::set_graphics_mode();
        record_file::open(CH_MESSAGES, "test.dat", 24);
        record_file::write_text(CH_MESSAGES, 1, "  Two leading   ");
        record_file::write_text(CH_MESSAGES, 2, "");
        record_file::write_text(CH_MESSAGES, 119, "King");
    }
    void TearDown() override { record_file::close_all(); }
    TempDir dir;
};

TEST_F(MessageTextTest, TrailingBlanksGoLeadingBlanksStay) {
    EXPECT_EQ(message_text(1), "  Two leading");
    EXPECT_EQ(message_text(2), "");
    EXPECT_EQ(message_text(119), "King");
    for (int n : {0, -1, 120, 32767}) EXPECT_EQ(message_text(n), "") << n;
    record_file::close(CH_MESSAGES);
    EXPECT_EQ(message_text(1), "");
}

TEST_F(MessageTextTest, ShowMessageLeavesTheCursorBehindTheText) {
    console::locate(5, 10);
    show_message(1);
    EXPECT_EQ(console::cursor_row(), 5);
    EXPECT_EQ(console::cursor_column(), 10 + 13);
    EXPECT_EQ(screen_reader::text(5, 10, 22), "  Two leading");

    // A blank record prints nothing and leaves the cursor where it was.
    std::vector<uint8_t> before = screen_reader::picture();
    show_message(2);
    show_message(500);
    EXPECT_EQ(console::cursor_column(), 23);
    EXPECT_EQ(screen_reader::picture(), before);
}

TEST_F(MessageTextTest, EmptyPieceLetterMessagesGiveBlanks) {
    notation_letter[0] = notation_letter[1] = ' ';
    load_piece_letters();
    EXPECT_EQ(std::string(piece_letter, 7), "      K");
    EXPECT_EQ(std::string(notation_letter, 7), "      K");
}

TEST(MessageFileChoice, LanguagesNameTheirFilesAndOthersFallBackToEnglish) {
    EXPECT_STREQ(message_file_name(0), "vyst-cze.dat");
    EXPECT_STREQ(message_file_name(1), "vyst-ger.dat");
    EXPECT_STREQ(message_file_name(2), "vyst-eng.dat");
    EXPECT_STREQ(message_file_name(3), "vyst-eng.dat");
    EXPECT_STREQ(message_file_name(-1), "vyst-eng.dat");

    // A message file missing when it is opened gets its built-in texts.
    TempDir dir;
    open_message_file(1);
    EXPECT_EQ(message_text(84), "Wei\xE1");
    open_message_file(9);
    EXPECT_EQ(message_text(84), "White");
    record_file::close_all();
}

TEST(Numbers, DecimalTextHasASignPlace) {
    EXPECT_EQ(decimal_text(5), " 5");
    EXPECT_EQ(decimal_text(0), " 0");
    EXPECT_EQ(decimal_text(-3), "-3");
    EXPECT_EQ(decimal_text(-32768), "-32768");
}

}  // namespace
