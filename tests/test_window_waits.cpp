// How the program waits for the user in a window: a key loop with no time
// limit sleeps until an event comes instead of polling, and the sleep counts
// as the empty polls a busy loop would have made, so the prompt's random
// numbers still depend on how long the user waits. The presenter is a
// stand-in window for the whole of this test program: its wait sleeps a
// little in real time and then delivers the keys an event would bring.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "chess_support.h"
#include "control/command_loop.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/random.h"

namespace {

using namespace chess_test;
namespace kb = keyboard;

// The stand-in window.
std::vector<int> waits;              // the time limit of every wait, in order
std::vector<int> keys_on_wake;       // keys the next wait delivers
int sleep_ms = 0;                    // how long a wait sleeps before it ends

void refresh() {}
void wait_events(int milliseconds) {
    waits.push_back(milliseconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
    for (int key : keys_on_wake) kb::push(key);
    keys_on_wake.clear();
}
void nothing() {}
void no_tone(double, double) {}

class WindowWaitTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        presenter::install_window(presenter::WindowHooks{refresh, wait_events, nothing, no_tone, nothing});
        kb::reset();
        waits.clear();
        keys_on_wake.clear();
        sleep_ms = 0;
    }
    void TearDown() override {
        kb::reset();
        GameTest::TearDown();
    }
};

TEST_F(WindowWaitTest, KeyLoopsWithoutATimeLimitSleepOnTheirSecondEmptyPoll) {
    struct Case {
        kb::Context context;
        bool sleeps;
    };
    const Case cases[] = {
        {kb::Context::command_prompt, true},
        {kb::Context::editor, true},
        {kb::Context::question, false},  // the promotion prompt polls against its time-out
        {kb::Context::other, false},     // the search polls between root moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.context));
        kb::reset();
        waits.clear();
        kb::set_context(c.context);
        // The first empty poll returns at once: it may end a flush of the
        // keyboard, which must not sleep and then drop the key that woke it.
        EXPECT_EQ(kb::poll(), 0);
        EXPECT_TRUE(waits.empty());
        EXPECT_EQ(kb::empty_polls(), 1);
        keys_on_wake = {'E'};
        EXPECT_EQ(kb::poll(), 0);
        if (c.sleeps) {
            EXPECT_EQ(waits, std::vector<int>{presenter::NO_TIME_LIMIT});
            EXPECT_EQ(kb::poll(), 'E') << "the key of the event that ended the sleep is kept";
        } else {
            EXPECT_TRUE(waits.empty());
        }
        kb::discard_all();
        keys_on_wake.clear();
    }
}

TEST_F(WindowWaitTest, SleepCountsAsOneEmptyPollForEveryMillisecond) {
    kb::set_context(kb::Context::command_prompt);
    EXPECT_EQ(kb::poll(), 0);
    sleep_ms = 40;
    keys_on_wake = {'E'};
    EXPECT_EQ(kb::poll(), 0);
    EXPECT_GE(kb::empty_polls(), 40);
    EXPECT_EQ(kb::poll(), 'E');
    EXPECT_EQ(kb::empty_polls(), 1);
}

TEST_F(WindowWaitTest, PromptDrawsARandomNumberForEveryMillisecondTheUserWaited) {
    // The flush before the prompt ends on an empty poll, so the prompt's
    // first poll sleeps; 40 ms later the user types E2E4 and Enter.
    sleep_ms = 40;
    keys_on_wake = {'E', '2', 'E', '4', kb::KEY_ENTER};
    random_gen::seed(777);
    EXPECT_EQ(read_input(), "E2E4");
    ASSERT_EQ(waits.size(), 1u);
    const float after = random_gen::next();
    random_gen::seed(777);
    int drawn = 0;
    while (drawn < 1000000 && random_gen::next() != after) ++drawn;
    EXPECT_GE(drawn, 40) << "a sleep of 40 ms stands for at least 40 empty polls";
    EXPECT_LT(drawn, 1000000);
}

TEST_F(WindowWaitTest, QuestionsWaitForTheirKeyWithoutATimeLimit) {
    // A question that waits for any key, and an answer typed with echo.
    keys_on_wake = {'X'};
    kb::await_key();
    EXPECT_EQ(waits, std::vector<int>{presenter::NO_TIME_LIMIT});
    EXPECT_EQ(kb::poll(), 'X');

    waits.clear();
    keys_on_wake = {'B', '5', kb::KEY_ENTER};
    console::locate(10, 1);
    EXPECT_EQ(kb::read_line(), "B5");
    EXPECT_EQ(waits, std::vector<int>{presenter::NO_TIME_LIMIT});
}

}  // namespace
