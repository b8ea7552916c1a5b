// The clock rules: what the two clocks show under each kind of level, and
// the count-up clocks' new start after six hours. The clocks themselves
// (white_clock, black_clock) always hold the whole time used.
#include "control/clocks.h"

#include "files/data_files.h"
#include "files/levels.h"
#include "screen/move_list.h"
#include "state/game_state.h"

namespace {

constexpr int COUNT_UP_RESET = 21600;  // six hours

// level_record(offset) reads record level + offset of the level file:
// offset 0 level_seconds, 1 level_moves, 2 level_depth.
int level_record(int offset) { return read_level_record(level + offset); }

// restart_after_six_hours(clock, record) sets a count-up clock past six
// hours back to 0, and the settings file learns the new value at once.
void restart_after_six_hours(int16_t& clock, int record) {
    if (clock <= COUNT_UP_RESET) return;
    clock = 0;
    write_setting(record, clock);
}

}  // namespace

// countdown_limit(): every period of level_moves full moves begun adds
// level_seconds. The limit follows from half_move_count alone, so it holds
// across a restart or a take-back.
int countdown_limit() {
    int limit = level_record(0);
    int moves = level_record(1);
    if (level_class(level) == LevelClass::period && moves > 0) limit *= 1 + (half_move_count / 2) / moves;
    return limit;
}

// show_clocks() shows the time left under B and C levels (the limit less
// the time used) and the time used under A and D levels.
void show_clocks() {
    const LevelClass level_kind = level_class(level);
    if (level_kind == LevelClass::period || level_kind == LevelClass::whole_game) {
        int limit = countdown_limit();
        draw_clocks(limit - white_clock, limit - black_clock);
        return;
    }
    restart_after_six_hours(white_clock, SET_WHITE_CLOCK);
    restart_after_six_hours(black_clock, SET_BLACK_CLOCK);
    draw_clocks(white_clock, black_clock);
}
