// Start-up: the order in which the program comes up, from the data files
// to the command loop.
#include "control/startup.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "control/clocks.h"
#include "control/command_loop.h"
#include "control/game_over.h"
#include "control/game_start.h"
#include "control/shutdown.h"
#include "files/data_files.h"
#include "files/messages.h"
#include "files/replace_game.h"
#include "platform/console.h"
#include "platform/random.h"
#include "platform/sys_clock.h"
#include "screen/board.h"
#include "screen/frame.h"
#include "state/game_state.h"
#include "state/rules.h"

// bring_up(through, with_board) brings the program up as far as the stage
// through.
void bring_up(BringUp through, bool with_board) {
    // Step 1. Every table starts clear (the evaluation's per-file pawn and
    // rook counters are fixed tables of the game state).
    reset_game_state();

    // Step 2. Graphics, 640 x 480 with 16 colours; a full move list stops
    // the program with a message.
    console::set_graphics_mode();
    full_list_stop = stop_on_full_list;

    // Step 3. A replacement of the game that a stopped program committed
    // is finished first. Missing data files get their built-in contents;
    // then the settings, the message file of their language and the other
    // files.
    std::string reason;
    if (!finish_replaced_game(reason)) {
        std::fprintf(stderr, "tarnolis: %s\n", unfinished_game_text(reason).c_str());
        end_program(1);
    }
    write_missing_data_files();
    open_data_files();
    if (through == BringUp::data_files) return;

    // Step 4. The random generator starts from the time of day.
    random_gen::seed(static_cast<uint32_t>(sys_clock::seconds_since_midnight()));

    // Step 5. The rule and value tables.
    load_evaluation_file();

    // Step 6. The piece letters; the notation writes no letter for a pawn.
    notation_letter[0] = ' ';
    notation_letter[1] = ' ';
    load_piece_letters();

    // Step 7. Play mode and level.
    read_play_settings();

    // Step 8. The start position of the current game, and its moves.
    load_position(0);
    if (through == BringUp::game) return;

    // Step 9. The board, then the frame with its panels and the clocks.
    if (with_board) draw_board();
    draw_frame();
    show_clocks();
    announce_game_end();  // a game that has ended says so again
}

// start_program() brings the program up and enters the command loop, which
// ends the program itself.
void start_program() {
    bring_up();
    command_loop();
}
