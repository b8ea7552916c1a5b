// The keyboard with key scripts, the end of input, line input and the
// virtual clock that the headless runner waits on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/font.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/sys_clock.h"

namespace {

using keyboard::Context;

// Runs each keyboard test from the same start: no script playing, the keyboard reset, the clock
// virtual and the console in graphics mode. A test feeds keys through start() or keyboard::push(),
// takes them with next_key(), keys() or read_line(), and checks the keys, the virtual time that
// passed or the pixels drawn. All of that state sits behind namespace functions and outlives the
// test object, so the script and the keyboard are cleared before and after each test. The context
// must be set before the polls that depend on it.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        key_script::stop();
        keyboard::reset();
        // Off real time, the clock moves on by polls and waits, so a test can let 599 seconds pass
        // without taking them.
        sys_clock::use_real_time(false);
        console::set_graphics_mode();
    }
    void TearDown() override {
        key_script::stop();
        keyboard::reset();
    }

    // start(text) plays the script text.
    static void start(const std::string& text) {
        std::vector<key_script::Item> items;
        std::string error;
        // A failed ASSERT leaves only start(): the test is marked as failed and no script is
        // started, but the test body goes on.
        ASSERT_TRUE(key_script::parse(text, items, error)) << error;
        key_script::start(items);
    }

    // next_key() polls until a key comes (at most a million polls).
    static int next_key() {
        // At about a millisecond of virtual time for an empty poll, a million polls cover some
        // 1000 seconds, more than the ten minutes after which a stuck <wait> lets go. A key that
        // never comes gives 0 instead of a hang.
        for (int i = 0; i < 1000000; ++i)
            if (int key = keyboard::poll()) return key;
        return 0;
    }

    // keys(n) collects the next n keys.
    static std::vector<int> keys(int n) {
        std::vector<int> out;
        // A missing key is stored as 0 and the loop goes on, so the result has n entries and a gap
        // shows at its place.
        for (int i = 0; i < n; ++i) out.push_back(next_key());
        return out;
    }
};

// cell_shows(row, column, c, colour) tells whether the text cell holds the
// character in that colour on colour 0.
bool cell_shows(int row, int column, unsigned char c, int colour) {
    // Rows and columns count from 1 and a cell is 8 by 16 pixels: cell (27, 55) starts at x = 8 *
    // 54 = 432, y = 16 * 26 = 416.
    for (int line = 0; line < 16; ++line)
        for (int bit = 0; bit < 8; ++bit) {
            // The highest bit of a font byte is the leftmost pixel.
            const bool on = (font_8x16[c][line] & (0x80 >> bit)) != 0;
            // Unlit pixels must be 0 too, so remains of an erased character make the cell fail.
            if (console::point(8 * (column - 1) + bit, 16 * (row - 1) + line) != (on ? colour : 0)) return false;
        }
    return true;
}

TEST(KeyScriptParse, CharactersNamesBlanksAndComments) {
    struct Case {
        const char* script;
        std::vector<int> keys;
    };
    // Names match in any letter case, while plain characters keep theirs. '<' opens a name and '#'
    // a comment, so those two characters are typed as <Lt> and <Hash>; a '>' on its own stands for
    // itself. The function and cursor keys lie above 255, clear of the character codes: F1 is 314
    // and F10 is 314 + 9 = 323.
    const Case cases[] = {
        {"e2E4<Enter>", {'e', '2', 'E', '4', 13}},  // letters as written
        {"<esc><TAB><Backspace><F1><f10><Ctrl+A><ctrl+z><Lt><Hash><Space>", {27, 9, 8, 314, 323, 1, 26, '<', '#', ' '}},
        {"<Up><Down><Left><Right><Home><End><PgUp><PgDn><Ins><Del>",
         {327, 335, 330, 332, 326, 334, 328, 336, 337, 338}},
        {"a# comment with <Foo> in it\nB\r\nc>", {'a', 'B', 'c', '>'}},
        // Blanks and tabs are keys; only line ends and comments are not.
        {"PB 3<Enter> \t<wait>", {'P', 'B', ' ', '3', 13, ' ', 9, -1}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<key_script::Item> items;
        std::string error;
        ASSERT_TRUE(key_script::parse(c.script, items, error)) << c.script << ": " << error;
        std::vector<int> got;
        // A marker becomes -1, which is no key's code, so its place among the keys is checked as
        // well.
        for (const auto& item : items) got.push_back(item.kind == key_script::Item::Kind::key ? item.key : -1);
        EXPECT_EQ(got, c.keys) << c.script;
    }
}

TEST(KeyScriptParse, MarkersCarryTheirTimeAndLine) {
    std::vector<key_script::Item> items;
    std::string error;
    ASSERT_TRUE(key_script::parse("A\n<wait>\n\n<sleep:2.5><SLEEP:10>", items, error)) << error;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].kind, key_script::Item::Kind::wait);
    EXPECT_EQ(items[1].line, 2);
    EXPECT_EQ(items[2].kind, key_script::Item::Kind::sleep);
    EXPECT_DOUBLE_EQ(items[2].seconds, 2.5);
    EXPECT_EQ(items[2].line, 4);
    EXPECT_DOUBLE_EQ(items[3].seconds, 10);

    // A picture keeps its file name as written.
    ASSERT_TRUE(key_script::parse("<SHOT:Help Page.png>", items, error)) << error;
    // The vector still held four items from the parse above, so a size of 1 shows that parse()
    // replaces its contents.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, key_script::Item::Kind::shot);
    EXPECT_EQ(items[0].path, "Help Page.png");
}

TEST(KeyScriptParse, MistakesAreRefusedNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"<Foo>", "line 1: unknown key name <Foo>"},
        {"ab\n# <Enter\n<F11>", "line 3: unknown key name <F11>"},
        {"<F0>", "line 1: unknown"},
        {"<Ctrl+1>", "line 1: unknown"},
        {"<Ctrl+AB>", "line 1: unknown"},
        {"x\n<Enter\n>", "line 2: '<' without its '>'"},
        {"< Enter>", "line 1: unknown"},
        {"<sleep:>", "line 1: bad time"},
        {"<sleep:-1>", "line 1: bad time"},
        {"<sleep:1e3>", "line 1: bad time"},
        {"<sleep:abc>", "line 1: bad time"},
        {"<sleep:1.5.2>", "line 1: bad time"},
        {"A\n<Shot:>", "line 2: <Shot:> needs a file name"},
    };
    for (const Case& c : cases) {
        std::vector<key_script::Item> items;
        std::string error;
        EXPECT_FALSE(key_script::parse(c.script, items, error)) << c.script;
        // rfind() with position 0 can match only at the start, so the table may give just the
        // beginning of a message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.script << " gave: " << error;
    }
}

TEST_F(Keyboard, PushedKeysComeAtOnceAndBeforeScriptKeys) {
    start("B");
    keyboard::push('A');
    EXPECT_TRUE(keyboard::key_waiting());
    EXPECT_EQ(keyboard::poll(), 'A');
    EXPECT_EQ(keyboard::poll(), 0);  // the script's typist waits for an empty look
    EXPECT_EQ(keyboard::poll(), 'B');
}

TEST_F(Keyboard, DiscardingWaitingKeysRightAfterAKeyKeepsTheScriptsNextKey) {
    start("AB<Enter>");
    EXPECT_EQ(next_key(), 'A');
    // The poll after 'A' finds nothing once before 'B' is handed over, and that ends this loop.
    // Without the empty look, a program that clears stray keys after each key would swallow the
    // rest of the script.
    while (keyboard::poll() != 0) {
    }
    EXPECT_EQ(next_key(), 'B');
    while (keyboard::key_waiting()) keyboard::poll();
    EXPECT_EQ(next_key(), 13);
}

TEST_F(Keyboard, KeyWaitingDoesNotConsume) {
    start("X");
    // This look is the empty one the typist waits for; key_waiting() counts for it just as poll()
    // does.
    EXPECT_FALSE(keyboard::key_waiting());
    EXPECT_TRUE(keyboard::key_waiting());
    EXPECT_TRUE(keyboard::key_waiting());
    EXPECT_EQ(keyboard::poll(), 'X');
}

TEST_F(Keyboard, WaitHoldsKeysWhileTheProgramIsBusyAndPassesOnceItIsIdle) {
    // Busy (a command at work, the search): empty polls do not let go.
    keyboard::set_context(Context::other);
    start("A<wait>B<wait><wait>C");
    EXPECT_EQ(next_key(), 'A');
    // About 20 seconds of virtual time, far below the ten-minute limit, so only the busy context
    // is holding 'B' back.
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(keyboard::poll(), 0);
    // Any key loop with no key waiting is idle: a question's, the editor's.
    {
        // The inner block ends the KeyLoop, and with it the question context, before the context
        // is checked below.
        keyboard::KeyLoop question(Context::question);
        EXPECT_EQ(next_key(), 'B');
    }
    EXPECT_EQ(keyboard::context(), Context::other) << "a key loop puts back the context it found";
    // The <wait> after 'B' holds now because the context is busy again.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(keyboard::poll(), 0);
    keyboard::set_context(Context::editor);
    EXPECT_EQ(next_key(), 'C');  // both waits pass at one idle moment
}

TEST_F(Keyboard, WaitGivenWhileThePromptIsIdlePassesAtOnce) {
    // F1 shows a help page and stays at the prompt: no new prompt begins.
    keyboard::set_context(Context::command_prompt);
    start("<F1><wait>E<shot:between.png><wait>2");
    const double before = sys_clock::elapsed();
    EXPECT_EQ(keys(3), (std::vector<int>{keyboard::KEY_F1, 'E', '2'}));
    // The bound leaves room for empty polls at a millisecond each, but not for a wait that runs to
    // its time limit.
    EXPECT_LT(sys_clock::elapsed() - before, 1.0) << "no time is charged for the waits";
}

TEST_F(Keyboard, WaitAtTheStartIsLetGoByTheFirstPrompt) {
    start("<wait>A");
    // No context has been set since reset(), and in that state a <wait> holds.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(keyboard::poll(), 0);
    keyboard::set_context(Context::command_prompt);
    EXPECT_EQ(next_key(), 'A');
}

TEST_F(Keyboard, WaitWhileTheProgramNeverIdlesIsLetGoAfterTenMinutesInsteadOfHanging) {
    start("<wait>A");
    // 599 seconds stay just below the limit of 600; the 2 seconds further down bring the total to
    // 601 and release the key.
    keyboard::wait_or_key(599);
    EXPECT_FALSE(keyboard::key_waiting());
    keyboard::wait_or_key(2);
    EXPECT_EQ(next_key(), 'A');
}

TEST_F(Keyboard, SleepLetsItsTimePassBeforeTheNextKey) {
    start("A<sleep:5>B");
    EXPECT_EQ(next_key(), 'A');
    const double typed = sys_clock::elapsed();
    keyboard::wait_or_key(2);  // the sleep is longer: the whole wait passes
    EXPECT_NEAR(sys_clock::elapsed() - typed, 2.0, 0.05);
    EXPECT_FALSE(keyboard::key_waiting());
    keyboard::wait_or_key(60);  // ends when the sleep does
    // The second wait took about 3 of its 60 seconds: the sleep of 5 less the 2 already passed.
    EXPECT_NEAR(sys_clock::elapsed() - typed, 5.0, 0.05);
    EXPECT_TRUE(keyboard::key_waiting());
    EXPECT_EQ(keyboard::poll(), 'B');
}

TEST_F(Keyboard, EmptyPollsJumpToTheEndOfASleep) {
    start("<sleep:30>A");
    const double before = sys_clock::elapsed();
    EXPECT_EQ(next_key(), 'A');
    EXPECT_NEAR(sys_clock::elapsed() - before, 30.0, 0.05);
}

TEST_F(Keyboard, UsedUpScriptEndsEveryWaitWithTheContextsEndKey) {
    start("A");
    EXPECT_EQ(next_key(), 'A');
    // Input counts as ended once the last script key is taken, before any end key is asked for.
    EXPECT_TRUE(keyboard::input_ended());
    keyboard::set_context(Context::command_prompt);
    // The end key follows the context at the time of the poll, so changing the context changes the
    // key without a new script.
    EXPECT_EQ(next_key(), keyboard::ctrl('X'));
    keyboard::set_context(Context::editor);
    EXPECT_EQ(next_key(), keyboard::KEY_F10);
    keyboard::set_context(Context::other);
    EXPECT_EQ(next_key(), keyboard::KEY_ESC);
    // A loop that discards waiting keys ends, and the next wait gets its key.
    int discarded = 0;
    while (keyboard::poll() != 0) ASSERT_LT(++discarded, 10);
    EXPECT_TRUE(keyboard::key_waiting());
    // The end key finishes the line as well, with nothing typed.
    EXPECT_EQ(keyboard::read_line(), "");
    const double before = sys_clock::elapsed();
    keyboard::wait_or_key(10);  // a wait with an end key about ends at once
    EXPECT_LT(sys_clock::elapsed() - before, 0.01);
}

TEST_F(Keyboard, ClosedWindowEndsTheInputLikeAUsedUpScript) {
    keyboard::set_context(Context::command_prompt);
    keyboard::end_input();
    EXPECT_EQ(next_key(), keyboard::ctrl('X'));
    keyboard::set_context(Context::editor);
    EXPECT_EQ(next_key(), keyboard::KEY_F10);
}

// This keeps a loop that polls until a time is reached from running for ever on the virtual clock:
// 10,000 empty polls make 10 seconds.
TEST_F(Keyboard, EmptyPollsAdvanceTheVirtualClockByAMillisecond) {
    const double before = sys_clock::elapsed();
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(keyboard::poll(), 0);
    EXPECT_NEAR(sys_clock::elapsed() - before, 10.0, 0.5);
}

TEST_F(Keyboard, ReadLineEchoesErasesAndEndsOnEnter) {
    console::set_colour(14);
    console::locate(27, 55);
    // The answer grows to "12X", Backspace cuts it to "12", and '3' makes "123". F1 and Ctrl+B are
    // neither stored nor echoed, and 13 ends the line.
    for (int key : std::initializer_list<int>{'1', '2', 'X', keyboard::KEY_BACKSPACE, '3', keyboard::KEY_F1, keyboard::ctrl('B'), 13})
        keyboard::push(key);
    EXPECT_EQ(keyboard::read_line(), "123");
    EXPECT_TRUE(cell_shows(27, 55, '1', 14));
    EXPECT_TRUE(cell_shows(27, 56, '2', 14));
    EXPECT_TRUE(cell_shows(27, 57, '3', 14));  // the X was erased and overwritten
    EXPECT_TRUE(cell_shows(27, 58, ' ', 14));
    EXPECT_EQ(console::cursor_row(), 28);
    EXPECT_EQ(console::cursor_column(), 1);
}

TEST_F(Keyboard, ReadLineBackspaceErasesTheEchoOnScreen) {
    console::set_colour(7);
    console::locate(5, 10);
    // The third Backspace meets an empty answer and must leave the cursor at column 10.
    for (int key : std::initializer_list<int>{'A', 'B', keyboard::KEY_BACKSPACE, keyboard::KEY_BACKSPACE, keyboard::KEY_BACKSPACE, 13})
        keyboard::push(key);
    EXPECT_EQ(keyboard::read_line(), "");
    EXPECT_TRUE(cell_shows(5, 10, ' ', 7));
    EXPECT_TRUE(cell_shows(5, 11, ' ', 7));
    EXPECT_TRUE(cell_shows(5, 9, ' ', 7));  // nothing left of the start was touched
}

TEST_F(Keyboard, ReadLineKeepsTheAnswerOnItsRow) {
    console::locate(10, 78);
    // A, B and C fill columns 78 to 80; D finds no room and is dropped instead of wrapping to row
    // 11.
    for (int key : std::initializer_list<int>{'A', 'B', 'C', 'D', 13}) keyboard::push(key);
    EXPECT_EQ(keyboard::read_line(), "ABC");
    // No colour is set in this test, so 7 is the one in force after SetUp().
    EXPECT_TRUE(cell_shows(10, 80, 'C', 7));
    EXPECT_TRUE(cell_shows(11, 1, ' ', 7));
    // A caller may keep the answer inside a box that ends before column 80.
    console::locate(12, 78);
    for (int key : std::initializer_list<int>{'A', 'B', 'C', 13}) keyboard::push(key);
    // The argument is the last column the answer may use: A and B take 78 and 79, and C is
    // dropped.
    EXPECT_EQ(keyboard::read_line(79), "AB");
    EXPECT_TRUE(cell_shows(12, 80, ' ', 7));
}

TEST_F(Keyboard, ReadLineFromAScript) {
    start("<sleep:1>42<Enter>");
    console::locate(27, 55);
    // The empty polls during the sleep must not be taken for the end of the input.
    EXPECT_EQ(keyboard::read_line(), "42");
}

TEST_F(Keyboard, ReadLineWithNoSourceOfKeysGivesUp) {
    keyboard::push('7');
    // No Enter and no script follow, so read_line() has to return what it holds rather than wait
    // for ever.
    EXPECT_EQ(keyboard::read_line(), "7");
}

TEST_F(Keyboard, VirtualWaitPassesAtOnceAndEndsEarlyOnAWaitingKey) {
    const double before = sys_clock::elapsed();
    const float day_before = sys_clock::seconds_since_midnight();
    keyboard::wait_or_key(10);
    EXPECT_NEAR(sys_clock::elapsed() - before, 10.0, 0.05);
    const float day_after = sys_clock::seconds_since_midnight();
    // Adding a day before fmod() keeps the difference right when midnight falls inside the wait: 5
    // - 86395 + 86400 = 10.
    EXPECT_NEAR(std::fmod(day_after - day_before + 86400.0, 86400.0), 10.0, 0.05);

    keyboard::push('K');
    const double with_key = sys_clock::elapsed();
    keyboard::wait_or_key(10);
    EXPECT_LT(sys_clock::elapsed() - with_key, 0.01);
    EXPECT_EQ(keyboard::poll(), 'K');  // the key was not consumed

    const double odd = sys_clock::elapsed();
    keyboard::wait_or_key(-5);  // nonsense waits take no time
    keyboard::wait_or_key(std::nan(""));
    EXPECT_LT(sys_clock::elapsed() - odd, 0.01);
}

TEST_F(Keyboard, ClockWrapsAtMidnight) {
    sys_clock::set_time_of_day(86399.5);
    EXPECT_NEAR(sys_clock::seconds_since_midnight(), 86399.5, 0.05);
    // 86399.5 + 1.0 = 86400.5, which wraps to 0.5.
    keyboard::wait_or_key(1.0);
    EXPECT_NEAR(sys_clock::seconds_since_midnight(), 0.5, 0.05);
    sys_clock::set_time_of_day(43200);
    EXPECT_NEAR(sys_clock::seconds_since_midnight(), 43200, 0.05);
}

}  // namespace
