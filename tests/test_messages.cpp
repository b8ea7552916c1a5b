// The message files: reading and showing a message, the piece letters, and
// the three built-in files: every message the program shows is there in
// every language and fits the place where the screen shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/startup.h"
#include "files/data_files.h"
#include "files/messages.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "screen/layout.h"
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

// Every row of the screen that shows messages: the columns it has (from
// the screen layout), the messages printed on it one after the other (each
// slot one of a range of alternatives) and how many columns the rest of
// the row takes (values, blanks, typed text).
struct Slot {
    int first, last;
};
struct ScreenLine {
    const char* place;
    int first_column, last_column;
    std::vector<Slot> slots;
    int others;
};
constexpr int LEFT = TEXT_COLUMN;                // the side panel's texts start here
constexpr int RIGHT = PANEL_RIGHT_COLUMN - 1;    // and end at its right border
constexpr int BEFORE_VALUES = 66;                // search values from column 67, after a blank
constexpr int BEFORE_EMBLEM = 72;                // status values end left of the emblem
const ScreenLine SCREEN_LINES[] = {
    {"help page 0, keys, a blank before the texts", LEFT, 56, {{1, 5}}, 0},
    {"help page 0, texts", 58, RIGHT, {{6, 10}}, 0},
    {"help page 1, keys, a blank before the texts", LEFT, 59, {{11, 16}}, 0},
    {"help page 1, texts", 61, RIGHT, {{17, 22}}, 0},
    {"help page 2, the levels", LEFT, RIGHT, {{23, 28}}, 0},
    {"BR, the king can be taken", LEFT, RIGHT, {{30, 30}}, 0},
    {"BR, the move count \" 218 \"", LEFT, RIGHT, {{31, 31}}, 5},
    {"BR, the list page is full", LEFT, RIGHT, {{32, 32}}, 0},
    {"the move played, up to 10 characters", LEFT, RIGHT, {{33, 33}}, 10},
    {"TI, \"? \" and a two-character answer", LEFT, RIGHT, {{34, 34}}, 4},
    {"status labels before the values", LEFT, STATUS_VALUE_COLUMN - 1, {{35, 37}}, 0},
    {"top-bar captions", 6, 15, {{38, 41}}, 0},
    {"top-bar keys, a blank before the caption", 3, 4, {{42, 45}}, 0},
    {"title field", TITLE_COLUMN, 79, {{46, 46}}, 0},
    {"editor help beside the piece box", 62, RIGHT, {{48, 50}}, 0},
    {"editor help", LEFT, RIGHT, {{51, 63}}, 0},
    {"promotion prompt, \" (\", four letters, \") ?\"", LEFT, RIGHT, {{65, 65}}, 9},
    {"editor status, \"  K \" and \" e2 \"", LEFT, RIGHT, {{65, 65}, {66, 66}, {67, 67}}, 8},
    {"editor status, empty square, \" \" and \" e2 \"", LEFT, RIGHT, {{68, 68}, {67, 67}}, 5},
    {"editor questions, \"? \" and the answer", LEFT, RIGHT, {{71, 76}}, 4},
    {"the move list is full", LEFT, RIGHT, {{77, 77}}, 0},
    {"play mode", 64, BEFORE_EMBLEM, {{78, 80}}, 0},
    {"A level, after the depth \" 9\" and a blank", STATUS_VALUE_COLUMN, BEFORE_EMBLEM, {{81, 81}}, 3},
    {"C level, after the minutes \" 180\" and a blank", STATUS_VALUE_COLUMN, BEFORE_EMBLEM, {{82, 82}}, 5},
    {"D level, after the seconds \" 90\" and a blank", STATUS_VALUE_COLUMN, BEFORE_EMBLEM, {{83, 83}}, 4},
    {"side to move", 64, BEFORE_EMBLEM, {{84, 85}}, 0},
    {"prompt, \": \" and five typed characters", PROMPT_COLUMN, RIGHT, {{86, 86}}, 7},
    {"DR, a blank, on or off", LEFT, RIGHT, {{87, 87}, {88, 89}}, 1},
    {"BE, the score \" -1234 \"", LEFT, RIGHT, {{90, 90}}, 7},
    {"search labels and the computer's turn", LEFT, BEFORE_VALUES - 1, {{91, 95}}, 0},
    {"illegal position, game too long", LEFT, RIGHT, {{96, 97}}, 0},
    {"the chosen move's label, a blank", LEFT, BEFORE_VALUES - 1, {{98, 98}}, 0},
    {"mate in \" 12 \" moves, with blanks", LEFT, RIGHT, {{99, 99}, {100, 100}}, 5},
    {"mated in \" 12 \" moves, with blanks", LEFT, RIGHT, {{101, 101}, {100, 100}}, 5},
    {"no move: checkmate or stalemate", LEFT, RIGHT, {{102, 104}}, 0},
    {"draw by too little material", LEFT, RIGHT, {{70, 70}}, 0},
    {"draw by repetition or fifty moves", LEFT, RIGHT, {{111, 112}}, 0},
    {"error signal over 15 blanks", PROMPT_COLUMN, PROMPT_COLUMN + 14, {{105, 105}}, 0},
    {"material, a blank and \" -1234 \"", LEFT, RIGHT, {{106, 106}}, 8},
    {"en passant, a blank and the square", LEFT, RIGHT, {{107, 107}}, 3},
    {"castling heading", LEFT, RIGHT, {{108, 108}}, 0},
    {"castling rights \" 0-0  \" and \" 0-0-0\"", LEFT, RIGHT, {{109, 110}}, 12},
};

// A folder with the built-in files, the settings and the message file of
// a language open.
class MessageFileTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        bring_up(BringUp::data_files);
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

// Each row's messages, the longest of each slot, with the rest of the row
// fit its columns; and every message shown has its row in the table.
TEST_P(MessageFileTest, EveryMessageFitsItsPlace) {
    std::vector<bool> placed(120, false);
    for (const ScreenLine& line : SCREEN_LINES) {
        int columns = line.others;
        std::string texts;
        for (const Slot& slot : line.slots) {
            int widest = 0;
            for (int n = slot.first; n <= slot.last; ++n) {
                placed[n] = true;
                widest = std::max(widest, length(n));
                texts += " [" + std::to_string(n) + "] " + message_text(n);
            }
            columns += widest;
        }
        EXPECT_LE(columns, line.last_column - line.first_column + 1) << line.place << ":" << texts;
    }
    for (int n : used_messages()) {
        if (n >= 113) continue;  // the piece letters are not shown as texts
        EXPECT_TRUE(placed[n]) << "message " << n << " has no place in the table";
    }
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
