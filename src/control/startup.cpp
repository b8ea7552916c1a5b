#include "control/startup.h"

#include <cstdlib>

#include "control/command_loop.h"
#include "platform/record_file.h"
#include "state/game_state.h"

int16_t read_setting(int record) { return record_file::read_int(CH_SETTINGS, record); }
void write_setting(int record, int16_t value) { record_file::write_int(CH_SETTINGS, record, value); }
void write_missing_data_files() {}
void load_evaluation_file() { load_default_evaluation_tables(); }

void load_default_evaluation_tables() {
    // Rook steps 0..3, bishop steps 4..7, knight jumps 8..15.
    static const int16_t directions[16] = {1, -1, 10, -10, 9, -9, 11, -11, 8, -8, 12, -12, 19, -19, 21, -21};
    static const MoveRule rules[7] = {{1, 0, 0}, {1, 0, 0}, {0, 3, 1}, {4, 7, 1}, {8, 15, 0}, {0, 7, 1}, {0, 7, 0}};
    static const int16_t values[7] = {0, 100, 500, 350, 340, 900, 0};
    for (int i = 0; i < 16; ++i) direction_table[i] = directions[i];
    for (int i = 0; i < 7; ++i) move_rules[i] = rules[i];
    for (int i = 0; i < 7; ++i) piece_value[i] = values[i];
}

void start_program() { command_loop(); }
void load_position(int) {}
void replay_game(int) {}
void quit_program() { end_program(0); }
void end_program(int status) {
    record_file::close_all();
    std::exit(status);
}
