// The command prompt's keys, the turn clock and the keyboard routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/command_loop.h"
#include "control/keys.h"
#include "chess_support.h"
#include "platform/key_script.h"
#include "platform/random.h"
#include "platform/sys_clock.h"

namespace {

using namespace chess_test;
using screen_reader::text;
namespace kb = keyboard;

// Exercises the prompt from its single steps up to a whole input. Keys are pushed into the
// keyboard queue or typed by a script, read_key turns arrows and clicks into cursor moves and key
// codes, and prompt_key edits the text and tells when it is complete; read_input joins these
// steps. The queue, the script, cursor_square and the board settings are shared state, so cases
// set what they depend on before feeding keys. Squares are coded as ten times the rank plus one,
// plus the file: e2 is 35 and h8 is 98.
class CommandLoopTest : public GameTest {
protected:
    // The script is stopped before the queue is reset, so it cannot supply keys to a queue already
    // emptied.
    void TearDown() override {
        key_script::stop();
        keyboard::reset();
        GameTest::TearDown();
    }
    // start_script(text) lets a key script type the keys.
    static void start_script(const std::string& text) {
        std::vector<key_script::Item> items;
        std::string error;
        // A failed ASSERT leaves just this function: the test calling it carries on, with no
        // script started.
        ASSERT_TRUE(key_script::parse(text, items, error)) << error;
        key_script::start(items);
    }
};

// typed(keys, submitted) feeds the keys to the prompt from an empty text
// and tells the text and whether the last key submitted it.
std::string typed(const std::vector<int>& keys, bool& submitted) {
    std::string text;
    submitted = false;
    for (int key : keys) {
        submitted = prompt_key(key, text);
        // Keys after a submitting one are not fed, so a submission that comes too early shows up
        // as a shorter text.
        if (submitted) break;
    }
    return text;
}

TEST_F(CommandLoopTest, KeysBuildAndSubmitTheInputText) {
    struct Case {
        const char* what;
        int cursor;
        std::vector<int> keys;
        const char* text;
        bool submitted;
    };
    // Enter fills in the cursor's square, or "--" when the cursor is 0. On an empty text or a
    // single letter it sets the from-square and keeps the prompt open; after a full square it adds
    // the target and submits, so E2 with cursor 55 gives E2E4. A0 is no square and goes out
    // unchanged. In the overlong case F replaces E, then G replaces F, leaving ABCDG.
    const Case cases[] = {
        {"a move typed", 0, {'E', '2', 'E', '4', kb::KEY_ENTER}, "E2E4", true},
        {"from-square typed, cursor on e4", 55, {'E', '2', kb::KEY_ENTER}, "E2E4", true},
        {"from-square typed, no cursor", 0, {'E', '2', kb::KEY_ENTER}, "E2--", true},
        {"nothing typed, cursor on e2", 35, {kb::KEY_ENTER}, "E2", false},
        {"one letter typed, cursor on h8", 98, {'A', kb::KEY_ENTER}, "H8", false},
        {"nothing typed, no cursor", 0, {kb::KEY_ENTER}, "--", false},
        {"two Enters build a move", 35, {kb::KEY_ENTER, kb::KEY_ENTER}, "E2E2", true},
        {"a command", 35, {'A', 'N', kb::KEY_ENTER}, "AN", true},
        {"second character a digit 0", 35, {'A', '0', kb::KEY_ENTER}, "A0", true},
        {"three characters", 35, {'E', '2', 'E', kb::KEY_ENTER}, "E2E", true},
        {"beyond five the fifth is replaced", 0, {'A', 'B', 'C', 'D', 'E', 'F', 'G'}, "ABCDG", false},
        {"backspace", 0, {'E', '2', kb::KEY_BACKSPACE}, "E", false},
        {"esc, also on an empty text", 0, {'E', kb::KEY_ESC, kb::KEY_ESC}, "", false},
        {"other characters are ignored", 0, {'E', '-', '2', ' ', '.', kb::KEY_TAB}, "E2", false},
        {"Home and the arrows do not type", 0, {'E', kb::KEY_HOME, kb::KEY_UP, kb::KEY_DEL}, "E", false},
        {"F3 replaces the text", 0, {'E', '2', kb::KEY_F1 + 2}, "TI", true},
        {"F4", 0, {kb::KEY_F1 + 3}, "PB", true},
        {"F5", 0, {kb::KEY_F1 + 4}, "ZS", true},
        {"F6", 0, {kb::KEY_F1 + 5}, "ZT", true},
        {"F7", 0, {kb::KEY_F1 + 6}, "BD", true},
        {"F8", 0, {kb::KEY_F1 + 7}, "DR", true},
        {"F9", 0, {kb::KEY_F1 + 8}, "MZ", true},
        {"F10", 0, {kb::KEY_F10}, "SP", true},
        {"Ctrl+B", 0, {'X', kb::ctrl('B')}, "ZU", true},
        {"Ctrl+N", 0, {kb::ctrl('N')}, "AN", true},
        {"Ctrl+X", 0, {kb::ctrl('X')}, "EN", true},
        {"F1 and F2 show help, keep the text", 0, {'E', kb::KEY_F1, kb::KEY_F1 + 1}, "E", false},
    };
    for (const Case& c : cases) {
        cursor_square = static_cast<int16_t>(c.cursor);
        bool submitted = false;
        EXPECT_EQ(typed(c.keys, submitted), c.text) << c.what;
        EXPECT_EQ(submitted, c.submitted) << c.what;
    }
}

TEST_F(CommandLoopTest, CtrlKLeavesTheBook) {
    // Any start value other than 0 would do; it makes the reset visible.
    book_node = 1;
    std::string text = "E2";
    EXPECT_FALSE(prompt_key(kb::ctrl('K'), text));
    EXPECT_EQ(book_node, 0);
    EXPECT_EQ(text, "E2");
}

TEST_F(CommandLoopTest, TurnTimeIsRoundedHalfToEvenAndHeldWithinWhatAClockHolds) {
    struct Case {
        double start;
        double now;
        int seconds;
    };
    // The halves 10.5 and 11.5 go to the even neighbours 10 and 12, while 10.75 rounds normally to
    // 11. From 5 to 36005 is 36000 seconds, held at 32767, the largest 16-bit signed value. A
    // clock reading 60 seconds before the start gives 0.
    const Case cases[] = {
        {100.0, 100.0, 0},   {100.0, 110.5, 10},    {100.0, 111.5, 12}, {100.0, 110.75, 11},
        {0.0, 32767.0, 32767}, {5.0, 36005.0, 32767}, {0.0, 1e9, 32767},  {100.0, 40.0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(turn_seconds(c.start, c.now), c.seconds) << c.start << " " << c.now;
}

TEST_F(CommandLoopTest, ReadKeyMovesTheCursorForArrowKeys) {
    cursor_square = 35;
    kb::push(kb::KEY_UP);
    kb::push(kb::KEY_HOME);
    kb::push('e');
    EXPECT_EQ(read_key(), kb::KEY_UP);
    // One rank up adds ten to the square code, so e2 (35) becomes e3 (45).
    EXPECT_EQ(cursor_square, 45);
    EXPECT_EQ(read_key(), kb::KEY_HOME);
    EXPECT_EQ(cursor_square, 45);
    EXPECT_EQ(read_key(), 'E');
    // An empty queue is reported as 0 at once, without waiting for a key.
    EXPECT_EQ(read_key(), 0);
}

// click_on(square) is the click code of a pixel inside the square's cell,
// 20 pixels right of and above its centre in the normal orientation.
int click_on(const char* name) {
    // For e2 the file is 5 and the rank 2, giving pixel (256, 356) beside the centre (236, 376).
    // The name must be a lower-case file letter and a rank digit; nothing checks it.
    const int file = name[0] - 'a' + 1, rank = name[1] - '0';
    return kb::click_code(48 * file - 4 + 20, 472 - 48 * rank - 20);
}

TEST_F(CommandLoopTest, MouseClicksMoveTheCursorAndActAsEnter) {
    struct Case {
        const char* what;
        kb::Context context;
        bool flipped;
        int click;
        int cursor;  // afterwards (it starts on h8)
        int key;
    };
    // Cells repeat every 48 pixels. The centre of a8 is (44, 88), so its corner pixel (21, 65)
    // lies 23 away each way, and x = 68, 24 from the centre, is already the line before the
    // b-file. Flipping mirrors file and rank, 9 - 5 and 9 - 2, which turns e2 into d7.
    const Case cases[] = {
        {"prompt: e2", kb::Context::command_prompt, false, click_on("e2"), sq("e2"), kb::KEY_ENTER},
        {"prompt: a8, its corner pixel", kb::Context::command_prompt, false, kb::click_code(21, 65), sq("a8"),
         kb::KEY_ENTER},
        {"prompt: flipped board, e2's pixel is d7", kb::Context::command_prompt, true, click_on("e2"), sq("d7"),
         kb::KEY_ENTER},
        {"prompt: on a grid line", kb::Context::command_prompt, false, kb::click_code(68, 100), sq("h8"), 0},
        {"prompt: the side panel", kb::Context::command_prompt, false, kb::click_code(500, 300), sq("h8"), 0},
        {"editor: moves the cursor only", kb::Context::editor, false, click_on("c3"), sq("c3"), 0},
        {"editor: off the board", kb::Context::editor, false, kb::click_code(5, 5), sq("h8"), 0},
        {"another wait: Enter, cursor stays", kb::Context::other, false, click_on("e2"), sq("h8"), kb::KEY_ENTER},
    };
    for (const Case& c : cases) {
        write_setting(SET_BOARD_FLIPPED, c.flipped ? 1 : 0);
        // h8 is the target of none of the clicks, so a cursor still there proves it was not moved.
        cursor_square = static_cast<int16_t>(sq("h8"));
        kb::set_context(c.context);
        kb::push(c.click);
        EXPECT_EQ(read_key(), c.key) << c.what;
        EXPECT_EQ(cursor_square, c.cursor) << c.what;
    }
}

TEST_F(CommandLoopTest, TwoClicksAtThePromptSubmitAMove) {
    kb::set_context(kb::Context::command_prompt);
    std::string text;
    kb::push(click_on("g1"));
    // The first click puts the cursor on g1 and counts as Enter on an empty text, which yields the
    // from-square. The second moves the cursor to f3 and completes the move, so text must be kept
    // between the two calls.
    EXPECT_FALSE(prompt_key(read_key(), text));
    EXPECT_EQ(text, "G1");
    kb::push(click_on("f3"));
    EXPECT_TRUE(prompt_key(read_key(), text));
    EXPECT_EQ(text, "G1F3");
    EXPECT_EQ(cursor_square, sq("f3"));
}

TEST_F(CommandLoopTest, PromptDrawsARandomNumberOnEveryEmptyPoll) {
    // A key script hands a key over only after the program found the
    // keyboard empty once: between the five keys of E2E4 and Enter the
    // prompt polls in vain four times (the empty poll of the flush before
    // the prompt draws nothing).
    start_script("e2e4<Enter>");
    // Seeding comes directly before the input, so that the draws counted are those made by
    // read_input.
    random_gen::seed(12345);
    EXPECT_EQ(read_input(), "E2E4");
    // This draw shows how far the sequence has advanced: after four draws in the prompt it must
    // equal the fifth number from the same seed, which the replay below works out.
    float drawn = random_gen::next();
    random_gen::seed(12345);
    for (int n = 0; n < 4; ++n) random_gen::next();
    EXPECT_EQ(random_gen::next(), drawn);
    // Columns 55 to 64 hold ten characters, so the blank after the move is compared too.
    EXPECT_EQ(text(29, 55, 64), "M86: E2E4 ");
}

TEST_F(CommandLoopTest, FlushDropsEveryWaitingKey) {
    // int{...} gives the letters the same type as the key constants; a braced list of mixed types
    // would not compile in this loop.
    for (int key : {int{'E'}, int{'2'}, kb::KEY_F1, kb::KEY_ENTER}) kb::push(key);
    flush_keyboard();
    EXPECT_FALSE(kb::key_waiting());
    flush_keyboard();  // nothing waiting: returns at once
    EXPECT_FALSE(kb::key_waiting());
}

}  // namespace
