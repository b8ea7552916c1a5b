// Starting a game: the start position (the standard one for a new game,
// the current game's own from its game record) and the replay of the
// stored moves by the rules.
#include "control/game_start.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "control/board_cursor.h"
#include "control/game_over.h"
#include "control/notices.h"
#include "control/play_by_rules.h"
#include "files/data_checks.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "files/position_records.h"
#include "files/replace_game.h"
#include "files/storage_faults.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/record_file.h"
#include "screen/board.h"
#include "screen/layout.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

namespace {

// ---- constants ----

// The colour of the notice that names a damaged file.
constexpr int NOTICE_COLOUR = console::LIGHT_RED;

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

// store_new_game() stores a new game without moves from the standard
// position, both clocks at 0: the game record and the clocks change in one
// step, so a program stopped at any moment leaves the old game or the new
// one; the records past the new count stay, to be overwritten by the moves
// to come. A folder that does not take it keeps the old game whole; the
// new one goes on in memory with the storage notice.
void store_new_game() {
    NewGame game;  // from the standard position: lastpos.tnl stays as it is
    GameRecord record = copy_game_record();
    record.set_count(0);
    record.set_start(false);
    game.records = record.records;
    std::string reason;
    replace_game(game, reason);
}

}  // namespace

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
        store_new_game();
        book_node = 1;
        white_clock = 0;
        black_clock = 0;
    } else if (game_starts_set_up()) {
        name = SET_UP_POSITION_FILE;
        book_node = 0;
    } else {
        book_node = 1;
    }
    const bool set_up = name == SET_UP_POSITION_FILE;

    // Step 2. Open the position file. The start of a set-up game is never
    // made up from the built-in file: missing or not readable, it is lost.
    // A set-up game that the folder did not take has its start in memory.
    std::string lost;
    if (!set_up) {
        open_data_file(CH_POSITION, name, 2);
    } else if (open_held_set_up_position(CH_POSITION)) {
        // the position of the game kept in memory
    } else if (file_system::look_up(name).kind == file_system::Kind::none) {
        lost = "it is missing";
    } else if (!record_file::open(CH_POSITION, name, 2)) {
        lost = record_file::error(CH_POSITION) == record_file::SYMLINK_REASON
                   ? "it is " + std::string(record_file::SYMLINK_REASON)
                   : "it cannot be read: " + record_file::error(CH_POSITION);
    }

    // Step 3. Read the board and the scalars, clear the screen again, then
    // read the two piece lists.
    int16_t records[POSITION_RECORDS];
    for (int i = 0; i < POS_FIRST_LIST_RECORD - 1; ++i) records[i] = record_file::read_int(CH_POSITION, i + 1);
    console::clear_screen();
    for (int i = POS_FIRST_LIST_RECORD - 1; i < POSITION_RECORDS; ++i)
        records[i] = record_file::read_int(CH_POSITION, i + 1);
    int count = record_file::record_count(CH_POSITION);

    // Step 4. Close channel 1, and take the position only when it is sound.
    // A damaged standard position gives way to the built-in one; a set-up
    // game whose start is damaged or lost cannot go on from any other
    // position, so its record is set aside and a new game begins.
    record_file::close(CH_POSITION);
    std::string reason = lost;
    if (reason.empty() && count < POSITION_RECORDS)
        reason = "it holds " + std::to_string(count) + " of its " + std::to_string(POSITION_RECORDS) + " records";
    std::string mended;
    if (reason.empty() && mend_en_passant_square(records, mended)) show_mend_notice(name, mended);
    const bool sound = reason.empty() && position_records_valid(records, reason);
    bool start_lost = false;
    if (!sound && set_up && mode == 0) {
        start_lost = true;
        set_aside_game_of_lost_start(reason, read_game_count() != 0);
        write_game_count_through(0);  // first: the moves are gone
        write_game_start(false);
        white_clock = 0;
        black_clock = 0;
        write_setting(SET_WHITE_CLOCK, 0);
        write_setting(SET_BLACK_CLOCK, 0);
    } else if (!sound) {
        note_damaged_file(name, reason);
    }
    if (!sound) {
        built_in_records(STANDARD_POSITION_FILE, records, POSITION_RECORDS);
        book_node = 1;
    }
    position_from_records(records);
    start_half_move_count = half_move_count;
    restart_history();
    show_notices(true);

    // Step 5. A new game ends here.
    if (mode != 0 || start_lost) return;

    // Step 6. The stored game: its length and the clocks.
    int stored = read_game_count();
    white_clock = read_setting(SET_WHITE_CLOCK);
    black_clock = read_setting(SET_BLACK_CLOCK);

    // Step 7. Replay its moves. A count the record cannot hold marks a
    // damaged game record: the replay goes as far as the half-moves the
    // record holds whole, and a copy is kept before the next move
    // overwrites it (a stored move the rules refuse is reported by the
    // replay itself).
    std::string damage;
    const bool count_sound = game_record_count_valid(stored, damage);
    const int whole = whole_stored_half_moves();
    const int replay_to = count_sound ? stored : std::min(stored, whole);
    if (replay_to > 0) replay_game(replay_to);
    if (!count_sound) keep_damaged_game_record(damage);
}

// replay_game(count) plays the stored half-moves after the loaded
// position's own count up to count again by the rules, as they were
// played; a stored move the rules refuse ends the replay there. A stored
// promotion that names no piece the pawn can become takes the queen.
void replay_game(int count) {
    ReplayFlag flag;

    // Step 1. The board's grid and labels.
    draw_board_frame();

    // Step 2. Each stored half-move, with its promotion piece; the game
    // record holds it already, so nothing is written again.
    int last_destination = 0;
    for (int k = half_move_count + 1; k <= count; ++k) {
        const StoredMove move = read_stored_move(k);
        const int code = move.code;
        const int detail = move.detail;
        last_destination = code % 100;
        MovePlay played = MovePlay::no_such_move;
        if (half_move_count < GAME_LAST_HALF_MOVE) played = play_stored_move(code, detail);
        if (played != MovePlay::played) {
            keep_damaged_game_record(stored_move_fault(k, code, detail));
            return;
        }
        note_position(move_list[last_move_index].detail);
    }

    // Step 3. The cursor on the last destination (none without a move),
    // and the whole board again.
    set_cursor_square(last_destination);
    draw_board();
}
