// Waits measured while the time of day jumps (a daylight-saving change or a
// clock set by hand): the promotion wait lasts its ten seconds all the same.
// The time of day is moved from inside the wait through the presenter's
// refresh, which every poll of the keyboard calls; the presenter stays a
// stand-in window for the whole of this test program.
#include <gtest/gtest.h>

#include "control/move_entry.h"
#include "chess_support.h"
#include "platform/presenter.h"
#include "platform/sys_clock.h"

namespace {

using namespace chess_test;

// The stand-in window: its refresh moves the time of day once, two
// seconds into the wait.
double jump_after = 0;     // elapsed reading from which the jump is due
double jump_seconds = 0;   // how far the time of day jumps (negative: back)
bool jumped = false;

void refresh_with_jump() {
    if (jumped || sys_clock::elapsed() < jump_after) return;
    jumped = true;
    sys_clock::set_time_of_day(sys_clock::seconds_since_midnight() + jump_seconds);
}
void no_wait(int) {}
void nothing() {}
void no_tone(double, double) {}

class ClockChangeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        presenter::install_window(presenter::WindowHooks{refresh_with_jump, no_wait, nothing, no_tone, nothing});
        sys_clock::use_real_time(false);  // the window's real time is not wanted here
    }
};

TEST_F(ClockChangeTest, PromotionWaitLastsTenSecondsWhenTheTimeOfDayJumps) {
    for (double jump : {-3600.0, 3600.0}) {
        SCOPED_TRACE(jump);
        fresh_state();
        set_letters();
        set_position("8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
        sys_clock::set_time_of_day(12 * 3600.0);
        const double start = sys_clock::elapsed();
        jump_after = start + 2;
        jump_seconds = jump;
        jumped = false;
        ASSERT_EQ(play_move_text("E7E8"), 1);
        EXPECT_TRUE(jumped);
        EXPECT_EQ(board[sq("e8")], QUEEN);
        EXPECT_NEAR(sys_clock::elapsed() - start, 10.0, 0.1) << "the wait ended early or late";
    }
}

}  // namespace
