// The command prompt's keys, the turn clock and the keyboard routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/command_loop.h"
#include "control/keys.h"
#include "control/pointer.h"
#include "chess_support.h"
#include "platform/key_script.h"
#include "platform/random.h"
#include "platform/sys_clock.h"
#include "state/square.h"

namespace {

using namespace chess_test;
using screen_reader::text;
namespace kb = keyboard;

// Feeds key, click and release codes to the prompt's routines and checks the text they build,
// whether it was submitted and where the cursor ends. Some tests hand codes straight to
// prompt_key() and pointer_keys(); others queue them with kb::push() or a key script and take them
// out through read_key() or read_input(). Both ways work on globals such as cursor_square and
// side_to_move, so the table tests set those they depend on anew before each case.
class CommandLoopTest : public GameTest {
protected:
    // The script is stopped before the keyboard is reset, so that it cannot hand over more keys,
    // and both come before the base class takes its own state down.
    void TearDown() override {
        key_script::stop();
        keyboard::reset();
        GameTest::TearDown();
    }
    // start_script(text) lets a key script type the keys.
    static void start_script(const std::string& text) {
        std::vector<key_script::Item> items;
        std::string error;
        // A script that does not parse leaves before start(). ASSERT_TRUE returns from this helper
        // only, so the calling test goes on.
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
        // Stopping here keeps the submitted text; a further key would change it and overwrite
        // submitted.
        if (submitted) break;
    }
    return text;
}

TEST_F(CommandLoopTest, KeysBuildAndSubmitTheInputText) {
    struct Case {
        const char* what;
        // Squares are numbered 10 * rank + file + 10: e2 is 20 + 5 + 10 = 35 and h8 is 80 + 8 + 10
        // = 98. 0 means no cursor, which Enter writes as "--".
        int cursor;
        std::vector<int> keys;
        const char* text;
        bool submitted;
    };
    // Enter depends on the text so far. With none or one character it puts the cursor's square in
    // its place and does not submit, so "A" with the cursor on h8 becomes "H8". After a
    // from-square it adds the cursor's square and submits: "E2" on e4 gives "E2E4". Other texts
    // are submitted as they stand, "A0" too, since no rank is 0. Five characters are the limit:
    // after "ABCDE" the F gives "ABCDF" and the G "ABCDG". The keys for a command replace what was
    // typed and submit at once.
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
        // typed() sets submitted, so this check has to run before the next one reads it.
        EXPECT_EQ(typed(c.keys, submitted), c.text) << c.what;
        EXPECT_EQ(submitted, c.submitted) << c.what;
    }
}

TEST_F(CommandLoopTest, CtrlKLeavesTheBook) {
    // A node other than 0 means that the book is in use; the key must clear it without submitting
    // or touching the half-typed move.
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
    // Halves go to the even second: 10.5 gives 10 and 11.5 gives 12, while 10.75 is simply nearer
    // to 11. The result is held between 0 and 32767, the largest 16-bit value: 36005 - 5 = 36000
    // becomes 32767, and a clock that went back, 40 - 100 = -60, gives 0.
    const Case cases[] = {
        {100.0, 100.0, 0},   {100.0, 110.5, 10},    {100.0, 111.5, 12}, {100.0, 110.75, 11},
        {0.0, 32767.0, 32767}, {5.0, 36005.0, 32767}, {0.0, 1e9, 32767},  {100.0, 40.0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(turn_seconds(c.start, c.now), c.seconds) << c.start << " " << c.now;
}

TEST_F(CommandLoopTest, ReadKeyMovesTheCursorForArrowKeys) {
    // Up adds ten, one rank: 35 (e2) becomes 45 (e3). The arrow is still returned to the caller,
    // Home is returned without moving the cursor, and a small letter comes back as a capital. With
    // nothing waiting read_key() returns 0 instead of blocking.
    cursor_square = 35;
    kb::push(kb::KEY_UP);
    kb::push(kb::KEY_HOME);
    kb::push('e');
    EXPECT_EQ(read_key(), kb::KEY_UP);
    EXPECT_EQ(cursor_square, 45);
    EXPECT_EQ(read_key(), kb::KEY_HOME);
    EXPECT_EQ(cursor_square, 45);
    EXPECT_EQ(read_key(), 'E');
    EXPECT_EQ(read_key(), 0);
}

// click_on(square) is the click code of a pixel inside the square's cell,
// 20 pixels right of and above its centre in the normal orientation.
int click_on(const char* name) {
    // For e2 the centre is x = 48 * 5 - 4 = 236, y = 472 - 48 * 2 = 376, and the click lands on
    // 256, 356. A cell reaches 24 pixels from its centre to the grid line, so 20 is still inside
    // but near enough to the edge to show a wrong cell border.
    const int file = name[0] - 'a' + 1, rank = name[1] - '0';
    return kb::click_code(48 * file - 4 + 20, 472 - 48 * rank - 20);
}

TEST_F(CommandLoopTest, MouseClicksOutsideThePromptMoveTheEditorsCursorOrActAsEnter) {
    struct Case {
        const char* what;
        kb::Context context;
        bool flipped;
        int click;
        int cursor;  // afterwards (it starts on h8)
        int key;
    };
    // The centre of a8 is 44, 88, so 21, 65 is 23 pixels off both ways, the last pixel inside; x =
    // 68 is 24 off, the line between the a and b files, and belongs to no square. On the flipped
    // board file and rank are each taken from 9: e2 (5, 2) becomes d7 (4, 7).
    const Case cases[] = {
        {"editor: moves the cursor only", kb::Context::editor, false, click_on("c3"), sq("c3"), 0},
        {"editor: a8, its corner pixel", kb::Context::editor, false, kb::click_code(21, 65), sq("a8"), 0},
        {"editor: flipped board, e2's pixel is d7", kb::Context::editor, true, click_on("e2"), sq("d7"), 0},
        {"editor: on a grid line", kb::Context::editor, false, kb::click_code(68, 100), sq("h8"), 0},
        {"editor: off the board", kb::Context::editor, false, kb::click_code(5, 5), sq("h8"), 0},
        {"another wait: Enter, cursor stays", kb::Context::other, false, click_on("e2"), sq("h8"), kb::KEY_ENTER},
        {"prompt: the press itself, for its rules", kb::Context::command_prompt, false, click_on("e2"), sq("h8"),
         click_on("e2")},
    };
    for (const Case& c : cases) {
        write_setting(SET_BOARD_FLIPPED, c.flipped ? 1 : 0);
        // The cursor starts on h8, which none of the clicks hits, so a cursor still there
        // afterwards was not moved.
        cursor_square = static_cast<int16_t>(sq("h8"));
        kb::set_context(c.context);
        kb::push(c.click);
        EXPECT_EQ(read_key(), c.key) << c.what;
        EXPECT_EQ(cursor_square, c.cursor) << c.what;
    }
    // A release is taken only while the prompt waits.
    for (kb::Context context : {kb::Context::editor, kb::Context::question, kb::Context::other}) {
        kb::set_context(context);
        kb::push(kb::release_code(100, 100));
        // If a release stayed in the queue, letting go of the button after a click would count as
        // a second key for these waits.
        EXPECT_FALSE(kb::key_waiting());
    }
    kb::set_context(kb::Context::command_prompt);
    kb::push(kb::release_code(100, 100));
    EXPECT_EQ(read_key(), kb::release_code(100, 100));
}

// release_on(square) is the release code of the same pixel as click_on.
int release_on(const char* name) {
    // The pixel is read back out of the click code, so the formula for a square's place stands in
    // click_on() alone.
    const int code = click_on(name);
    return kb::release_code(kb::click_x(code), kb::click_y(code));
}

TEST_F(CommandLoopTest, PressesAndReleasesAtThePromptForgiveAndDrag) {
    // The start position; off_press and off_release are on the side panel.
    set_position(START_FEN);
    // The h file ends at x = 380 + 24 = 404, so 500 is well to the right of the board.
    const int off_press = kb::click_code(500, 300);
    const int off_release = kb::release_code(500, 300);
    struct Case {
        const char* what;
        int side;
        const char* typed;  // the prompt's text before
        std::vector<int> codes;
        const char* text;  // the prompt's text after
        bool submitted;
        const char* cursor;
    };
    // A press on a piece of the side to move puts its square in the text, in place of one chosen
    // before; with nothing chosen, other squares only move the cursor. Once a square is chosen, a
    // press on an empty square or an enemy piece submits at once, without waiting for the release.
    // What a second press on e2 means is settled by its release: on e2 the choice is dropped, on
    // e4 it was a drag and "E2E4" is submitted.
    const Case cases[] = {
        {"a click on an empty square only moves the cursor", WHITE, "", {click_on("e4"), release_on("e4")}, "",
         false, "e4"},
        {"and on a piece of the other side", WHITE, "", {click_on("e7"), release_on("e7")}, "", false, "e7"},
        {"empty e4, then e2 and e4: e2-e4", WHITE, "",
         {click_on("e4"), release_on("e4"), click_on("e2"), release_on("e2"), click_on("e4")}, "E2E4", true, "e4"},
        {"e2, e2 again lets it go, then d2 and d4: d2-d4", WHITE, "",
         {click_on("e2"), release_on("e2"), click_on("e2"), release_on("e2"), click_on("d2"), release_on("d2"),
          click_on("d4")},
         "D2D4", true, "d4"},
        {"e2, e2 again: nothing chosen", WHITE, "", {click_on("e2"), release_on("e2"), click_on("e2"), release_on("e2")},
         "", false, "e2"},
        {"another piece of the mover's side is taken instead", WHITE, "",
         {click_on("e2"), release_on("e2"), click_on("g1"), release_on("g1"), click_on("f3")}, "G1F3", true, "f3"},
        {"a drag d2 to d4", WHITE, "", {click_on("d2"), release_on("d4")}, "D2D4", true, "d4"},
        {"a drag from the chosen square", WHITE, "", {click_on("e2"), release_on("e2"), click_on("e2"), release_on("e4")},
         "E2E4", true, "e4"},
        {"a drag that ends off the board chooses only", WHITE, "", {click_on("d2"), off_release}, "D2", false, "d2"},
        {"a chosen square, then an enemy piece: the move is tried", WHITE, "",
         {click_on("e2"), release_on("e2"), click_on("e7")}, "E2E7", true, "e7"},
        {"a from-square typed, then a click", WHITE, "G1", {click_on("f3")}, "G1F3", true, "f3"},
        {"a letter typed: a click is Enter, as ever", WHITE, "A", {click_on("e4")}, "E4", false, "e4"},
        {"black to move chooses black's pieces", BLACK, "", {click_on("e2"), release_on("e2"), click_on("e7"),
                                                              release_on("e5")}, "E7E5", true, "e5"},
        {"off the board nothing", WHITE, "", {off_press, off_release}, "", false, "h8"},
    };
    for (const Case& c : cases) {
        side_to_move = static_cast<int16_t>(c.side);
        cursor_square = static_cast<int16_t>(sq("h8"));
        // Press and release are judged together, and several cases end on a press whose release
        // never comes; without this call that press would reach into the next case.
        forget_pointer();
        std::string text = c.typed;
        bool submitted = false;
        for (int code : c.codes) {
            // One code may stand for several prompt keys or none. Once a key has submitted, the ||
            // no longer calls prompt_key(), so later keys cannot change the text.
            for (int key : pointer_keys(code, text)) submitted = submitted || prompt_key(key, text);
            if (submitted) break;
        }
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(submitted, c.submitted) << c.what;
        EXPECT_EQ(square_name(cursor_square), c.cursor) << c.what;
    }
}

TEST_F(CommandLoopTest, PromptDrawsARandomNumberOnEveryEmptyPoll) {
    // A key script hands a key over only after the program found the
    // keyboard empty once: between the five keys of E2E4 and Enter the
    // prompt polls in vain four times (the empty poll of the flush before
    // the prompt draws nothing).
    start_script("e2e4<Enter>");
    // Seeded directly before read_input(), so that only the numbers drawn in there count.
    random_gen::seed(12345);
    EXPECT_EQ(read_input(), "E2E4");
    // The next number serves as a mark: after the same seed and four draws the same number must
    // follow, so the prompt drew neither more nor fewer.
    float drawn = random_gen::next();
    random_gen::seed(12345);
    for (int n = 0; n < 4; ++n) random_gen::next();
    EXPECT_EQ(random_gen::next(), drawn);
    EXPECT_EQ(text(29, 55, 64), "M86: E2E4 ");
}

TEST_F(CommandLoopTest, FlushDropsEveryWaitingKey) {
    // The elements of a braced list must share one type for the loop to compile; a plain 'E' would
    // be a char beside the int key codes.
    for (int key : {int{'E'}, int{'2'}, kb::KEY_F1, kb::KEY_ENTER}) kb::push(key);
    flush_keyboard();
    EXPECT_FALSE(kb::key_waiting());
    flush_keyboard();  // nothing waiting: returns at once
    EXPECT_FALSE(kb::key_waiting());
}

}  // namespace
