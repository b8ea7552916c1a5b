// The end of a game. The positions of the game are kept as keys, each with
// its half-move count and the half-moves made since the last capture or
// pawn move; after a move the rules of state/game_end.h tell whether the
// game has ended, and the side panel says so.
#include "control/game_over.h"

#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/messages.h"
#include "platform/console.h"
#include "screen/move_list.h"
#include "state/game_end.h"
#include "state/game_state.h"
#include "state/rules.h"

namespace {

// ---- constants ----

constexpr int FIRST_RESULT_ROW = 26;
constexpr int RESULT_ROW = 27;
constexpr int RESULT_COLUMN = 55;
constexpr int RESULT_WIDTH = 25;

constexpr int MSG_NO_MOVE_CHECK = 102;
constexpr int MSG_CHECKMATE = 103;
constexpr int MSG_STALEMATE = 104;
constexpr int MSG_DRAW_REPETITION = 111;
constexpr int MSG_DRAW_FIFTY_MOVES = 112;
constexpr int MSG_DRAW_MATERIAL = 70;

// ---- types ----

// One position of the game.
struct PastPosition {
    int half_moves;     // half_move_count in it
    std::string key;    // position_key()
    int quiet;          // half-moves since the last capture or pawn move
};

// ---- variables ----

std::vector<PastPosition> positions;  // the game's positions, oldest first

// ---- functions ----

// show_result(row, message) blanks the row from column 55 and shows the
// message there.
void show_result(int row, int message) {
    console::locate(row, RESULT_COLUMN);
    console::print(std::string(RESULT_WIDTH, ' '));
    console::locate(row, RESULT_COLUMN);
    show_message(message);
}

}  // namespace

// restart_history() keeps the position on the board alone.
void restart_history() {
    positions.clear();
    positions.push_back(PastPosition{half_move_count, position_key(), 0});
}

// note_position(detail) drops the positions the new one replaces, then adds it.
void note_position(int detail) {
    while (!positions.empty() && positions.back().half_moves >= half_move_count) positions.pop_back();
    const bool follows = !positions.empty() && positions.back().half_moves == half_move_count - 1;
    const int quiet = resets_fifty_move_count(detail) || !follows ? 0 : positions.back().quiet + 1;
    positions.push_back(PastPosition{half_move_count, position_key(), quiet});
}

// game_draw_history() takes the keys of the positions noted and the quiet
// half-moves of the last; a position reached some other way has no history
// but itself.
DrawHistory game_draw_history() {
    if (positions.empty() || positions.back().half_moves != half_move_count) restart_history();
    DrawHistory history;
    history.keys.reserve(positions.size());
    for (const PastPosition& p : positions) history.keys.push_back(p.key);
    history.quiet_half_moves = positions.back().quiet;
    return history;
}

// judge_game_end(with_no_move) judges the position on the board by the
// rules and the game's positions so far.
GameEnd judge_game_end(bool with_no_move) {
    // Step 1. The game's positions up to the one on the board.
    const DrawHistory history = game_draw_history();

    // Step 2. How the game stands.
    const GameEnd end = game_end(history.keys, history.quiet_half_moves);
    if (end == GameEnd::none || (!with_no_move && !is_draw(end))) return end;

    // Step 3. Say so.
    const int old_colour = console::colour();
    console::set_colour(console::RESTING_COLOUR);
    switch (end) {
    case GameEnd::checkmate:
    case GameEnd::stalemate:
        show_no_move(end == GameEnd::checkmate);
        break;
    case GameEnd::repetition:
        show_result(RESULT_ROW, MSG_DRAW_REPETITION);
        break;
    case GameEnd::fifty_moves:
        show_result(RESULT_ROW, MSG_DRAW_FIFTY_MOVES);
        break;
    default:
        show_result(RESULT_ROW, MSG_DRAW_MATERIAL);
        break;
    }
    console::set_colour(old_colour);

    // Step 4. The computer stops playing both sides.
    if (play_mode == 0) {
        play_mode = 1;
        write_setting(SET_PLAY_MODE, play_mode);
        show_status_and_moves(1);
    }
    return end;
}

bool announce_game_end() { return judge_game_end(true) != GameEnd::none; }

bool is_draw(GameEnd end) {
    return end == GameEnd::repetition || end == GameEnd::fifty_moves || end == GameEnd::insufficient_material;
}

// show_no_move(check) shows the result of a side without a move.
void show_no_move(bool checkmate) {
    if (checkmate) {
        show_result(FIRST_RESULT_ROW, MSG_NO_MOVE_CHECK);
        show_result(RESULT_ROW, MSG_CHECKMATE);
    } else {
        show_result(RESULT_ROW, MSG_STALEMATE);
    }
}
