// The shared parts of the fuzz targets.
#include "support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "control/clocks.h"
#include "control/game_start.h"
#include "files/data_files.h"
#include "files/messages.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "platform/sys_clock.h"
#include "screen/board.h"
#include "screen/frame.h"
#include "state/game_state.h"
#include "state/rules.h"

namespace fuzz {

namespace {

bool entered = false;

// abort_on_full_list(at_cursor) stands for the program's fatal stop, which
// ends the process: here that is a finding.
[[noreturn]] void abort_on_full_list(bool) {
    std::fprintf(stderr, "fuzz: the move list ran full\n");
    std::abort();
}

}  // namespace

void enter_scratch_folder() {
    if (entered) return;
    char pattern[] = "/tmp/tarnolis-fuzz-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder || chdir(folder) != 0) {
        std::perror("fuzz: no scratch folder");
        std::abort();
    }
    entered = true;
}

void start_like_the_program(bool with_board) {
    enter_scratch_folder();
    sys_clock::use_real_time(false);
    keyboard::reset();
    reset_game_state();
    console::set_graphics_mode();
    full_list_stop = abort_on_full_list;
    write_missing_data_files();
    open_data_files();
    load_evaluation_file();
    notation_letter[0] = ' ';
    notation_letter[1] = ' ';
    load_piece_letters();
    read_play_settings();
    load_position(0);
    if (with_board) draw_board();
    draw_frame();
    show_clocks();
}

void stop_like_the_program() { record_file::close_all(); }

}  // namespace fuzz
