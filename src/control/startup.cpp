// Start-up and shut-down: the order in which the program comes up, the
// loading of positions and the replay of the stored game.
#include "control/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/book_screen.h"
#include "control/clocks.h"
#include "control/command_loop.h"
#include "control/game_over.h"
#include "control/move_entry.h"
#include "control/notices.h"
#include "files/data_files.h"
#include "files/messages.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/random.h"
#include "platform/record_file.h"
#include "platform/sys_clock.h"
#include "screen/board.h"
#include "screen/frame.h"
#include "screen/layout.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

namespace {

// ---- constants ----

// The colour of the notice that names a damaged file.
constexpr int NOTICE_COLOUR = console::LIGHT_RED;

// A full move list is reported by this message on the answer row.
constexpr int FULL_LIST_MESSAGE = 77;
constexpr int FULL_LIST_COLOUR = console::LIGHT_GREY;

// ---- types ----

// Sets replaying for its lifetime, so every way out of a replay clears it.
struct ReplayFlag {
    ReplayFlag() { replaying = 1; }
    ~ReplayFlag() { replaying = 0; }
    ReplayFlag(const ReplayFlag&) = delete;
    ReplayFlag& operator=(const ReplayFlag&) = delete;
};

// ---- functions ----

// show_mend_notice(name, what) tells on standard error and on the row
// above the board that a fault of a data file was put right as it was read.
void show_mend_notice(const char* name, const std::string& what) {
    std::fprintf(stderr, "tarnolis: %s: %s\n", name, what.c_str());
    std::string text = std::string(name) + ": en passant square cleared";
    int old_colour = console::colour();
    console::locate(NOTICE_ROW, 1);
    console::set_colour(NOTICE_COLOUR);
    console::print(text);
    console::set_colour(old_colour);
}

}  // namespace

// start_program() brings the program up and enters the command loop.
void start_program() {
    // Step 1. Every table starts clear (the evaluation's per-file pawn and
    // rook counters are fixed tables of the game state); the opening book
    // plays and shows its moves through the game.
    reset_game_state();
    install_book_listener();

    // Step 2. Graphics, 640 x 480 with 16 colours; a full move list stops
    // the program with a message.
    console::set_graphics_mode();
    full_list_stop = stop_on_full_list;

    // Step 3. Missing data files get their built-in contents; then the
    // settings, the message file of their language and the other files.
    write_missing_data_files();
    open_data_files();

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

    // Step 9. The board, then the frame with its panels and the clocks.
    draw_board();
    draw_frame();
    show_clocks();
    announce_game_end();  // a game that has ended says so again

    // Step 10. The command loop; it ends the program itself.
    command_loop();
}

// load_position(mode) loads a start position: mode 1 starts a new game from
// the standard position, mode 0 reloads the current game's start position
// and replays its stored moves. A damaged position file is reported and
// the built-in standard position is loaded instead.
void load_position(int mode) {
    console::clear_screen();

    // Step 1. Choose the position file. A new game is a game record without
    // moves that starts from the standard position, with both clocks at 0;
    // all of it is stored at once, so that neither a take-back nor the
    // next start brings the previous game back.
    const char* name = STANDARD_POSITION_FILE;
    if (mode == 1) {
        record_file::write_int(CH_GAME, GAME_COUNT, 0);  // first: the old moves are gone
        record_file::write_int(CH_GAME, GAME_START_FLAG, 0);
        book_node = 1;
        white_clock = 0;
        black_clock = 0;
        write_setting(SET_WHITE_CLOCK, 0);
        write_setting(SET_BLACK_CLOCK, 0);
    } else if (record_file::read_int(CH_GAME, GAME_START_FLAG) == 1) {
        name = SET_UP_POSITION_FILE;
        book_node = 0;
    } else {
        book_node = 1;
    }
    open_data_file(CH_POSITION, name, 2);

    // Step 2. Read the board and the scalars, clear the screen again, then
    // read the two piece lists.
    int16_t records[POSITION_RECORDS];
    for (int i = 0; i < POS_FIRST_LIST_RECORD - 1; ++i) records[i] = record_file::read_int(CH_POSITION, i + 1);
    console::clear_screen();
    for (int i = POS_FIRST_LIST_RECORD - 1; i < POSITION_RECORDS; ++i)
        records[i] = record_file::read_int(CH_POSITION, i + 1);
    int count = record_file::record_count(CH_POSITION);

    // Step 3. Close channel 1, and take the position only when it is sound.
    record_file::close(CH_POSITION);
    std::string reason;
    if (count < POSITION_RECORDS)
        reason = "it holds " + std::to_string(count) + " of its " + std::to_string(POSITION_RECORDS) + " records";
    std::string mended;
    if (count >= POSITION_RECORDS && mend_en_passant_square(records, mended)) show_mend_notice(name, mended);
    if (count < POSITION_RECORDS || !position_records_valid(records, reason)) {
        note_damaged_file(name, reason);
        built_in_records(STANDARD_POSITION_FILE, records, POSITION_RECORDS);
        book_node = 1;
    }
    position_from_records(records);
    start_half_move_count = half_move_count;
    restart_history();
    show_notices(true);

    // Step 4. A new game ends here.
    if (mode != 0) return;

    // Step 5. The stored game: its length and the clocks.
    int stored = record_file::read_int(CH_GAME, GAME_COUNT);
    white_clock = read_setting(SET_WHITE_CLOCK);
    black_clock = read_setting(SET_BLACK_CLOCK);

    // Step 6. A count the record cannot hold marks a damaged game record;
    // a copy is kept before the next move overwrites it.
    std::string damage;
    if (!game_record_count_valid(stored, damage)) keep_damaged_game_record(damage);

    // Step 7. Replay its moves.
    if (stored > 0) replay_game(stored);
}

// replay_game(count) plays the stored half-moves after the loaded
// position's own count up to count again through move entry; a move that
// move entry refuses ends the replay there.
void replay_game(int count) {
    ReplayFlag flag;

    // Step 1. The board's grid and labels.
    draw_board_frame();

    // Step 2. Each stored half-move as its text, E2E4 with the promotion
    // piece's letter after it.
    int last_destination = 0;
    for (int k = half_move_count + 1; k <= count; ++k) {
        int code = record_file::read_int(CH_GAME, 3 * k);
        int detail = record_file::read_int(CH_GAME, 3 * k + 2);
        std::string text = square_name(code / 100) + square_name(code % 100);
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        int promotion = detail > 0 ? (detail % 100) / 10 : 0;
        if (promotion >= PAWN && promotion <= KING) text += piece_letter[promotion];
        last_destination = code % 100;
        if (play_move_text(text) == 0) {
            keep_damaged_game_record("stored half-move " + std::to_string(k) + " (" + text +
                                     ") is no move of the position");
            return;
        }
    }

    // Step 3. The cursor on the last destination (none without a move),
    // and the whole board again.
    set_cursor_square(last_destination);
    draw_board();
}

// stop_on_full_list(at_cursor) shows message 77, waits for a key and ends
// the program without saving anything.
void stop_on_full_list(bool at_cursor) {
    console::set_colour(FULL_LIST_COLOUR);
    if (!at_cursor) console::locate(ANSWER_ROW, TEXT_COLUMN);
    show_message(FULL_LIST_MESSAGE);
    keyboard::take_key();
    end_program(1);
}

// quit_program() closes every channel and ends the program.
void quit_program() { end_program(0); }

// end_program(status) closes every channel, lets the presenter finish
// (the screenshot or the window) and ends with the status.
void end_program(int status) {
    record_file::close_all();
    presenter::shutdown();
    std::exit(status);
}
