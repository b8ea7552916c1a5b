// The computer's turn in the game. The search reports what it does to the
// listener below, which draws the search information of the side panel
// (rows 19..27), takes a key press as the stop, stores the play mode when
// an automatic game ends, and writes the move made to the game record, the
// clocks to the settings and the move line to the printer. A move of the
// opening book is played as a typed move is, through move entry, and shown
// on rows 19 and 20 only.
#include "control/computer_turn.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "control/game_over.h"
#include "control/move_entry.h"
#include "control/notation.h"
#include "engine/driver.h"
#include "files/data_files.h"
#include "files/messages.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "screen/frame.h"
#include "screen/move_list.h"
#include "state/game_state.h"
#include "state/square.h"

// ---- constants ----

namespace {

// The rows of the search information and its two columns.
constexpr int BEST_ROW = 19;
constexpr int SCORE_ROW = 20;
constexpr int DEPTH_ROW = 21;
constexpr int LINE_ROW = 22;
constexpr int LAST_LINE_ROW = 26;
constexpr int MOVE_ROW = 27;
constexpr int LABEL_COLUMN = 55;
constexpr int VALUE_COLUMN = 67;

// The expected line: white's and black's columns, and the blanks that
// clear it from column 54.
constexpr int LINE_WHITE_COLUMN = 58;
constexpr int LINE_BLACK_COLUMN = 68;
constexpr int LINE_CLEAR_COLUMN = 54;
constexpr int LINE_CLEAR_WIDTH = 26;

// The longest move text (a promotion); a shorter one (castling) printed
// where a move stood is preceded by this many blanks.
constexpr int MOVE_TEXT_WIDTH = 10;

// The book's marker, where the search shows its score.
constexpr const char* BOOK_MARKER = "BOOK      ";

// The blanks that clear a result line from column 55.
constexpr int RESULT_WIDTH = 25;

// Message numbers.
constexpr int MSG_BEST = 91;
constexpr int MSG_THINKING = 95;
constexpr int MSG_ILLEGAL = 96;
constexpr int MSG_TOO_LONG = 97;
constexpr int MSG_MY_MOVE = 98;
constexpr int MSG_MATE = 99;
constexpr int MSG_MOVES = 100;
constexpr int MSG_MATED = 101;

constexpr int BRIGHT = 15;

// ---- types ----

// The game's listener.
class GameListener : public SearchListener {
public:
    void thinking_begins() override;
    void book_move_drawn(const BookChoice& move) override;
    bool play_book_move(const BookChoice& move) override;
    void book_move_played(const BookChoice& move) override;
    void illegal_position(bool play_mode_changed) override;
    void game_too_long() override;
    void iteration_begins(int depth) override;
    void root_move_begins(int index) override;
    void new_best(int index, int score) override;
    const DrawHistory* draw_history() override;
    bool key_pressed() override;
    void store_play_mode() override;
    void move_chosen(int index, int seconds) override;
    void move_made(int index) override;
    void mate_announced(int moves) override;
    void mated_announced(int moves) override;
    void no_move(bool in_check) override;

private:
    DrawHistory history_;  // the game so far, for the search in hand
};

// ---- variables ----

GameListener game_listener;

// ---- prototypes ----

void locate_and_print(int row, int column, const std::string& text);
std::string number_text(int value);
void print_move_at(int row, int index);
void show_result(int row, int message);
std::string upper_square_name(int square);
void show_my_move_label();

// ---- functions ----

// locate_and_print(row, column, text) prints the text at the cell.
void locate_and_print(int row, int column, const std::string& text) {
    console::locate(row, column);
    console::print(text);
}

// number_text(value) is a number as the panel prints it: a blank or a
// minus sign, the digits and one blank.
std::string number_text(int value) { return decimal_text(value) + " "; }

// print_move_at(row, i) prints root move i at column 67 of the row, over
// blanks, so that no end of a longer move printed there before is left.
void print_move_at(int row, int index) {
    locate_and_print(row, VALUE_COLUMN, std::string(MOVE_TEXT_WIDTH, ' '));
    console::locate(row, VALUE_COLUMN);
    print_move_text(index);
}

// show_result(row, message) blanks the row from column 55 and shows the
// message there.
void show_result(int row, int message) {
    locate_and_print(row, LABEL_COLUMN, std::string(RESULT_WIDTH, ' '));
    console::locate(row, LABEL_COLUMN);
    show_message(message);
}

// upper_square_name(square) is the square's name in capitals, as move
// entry reads it ("E2").
std::string upper_square_name(int square) {
    std::string name = square_name(square);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// show_my_move_label() blanks row 19 and shows "My move:" and a blank in
// colour 7 there; the move follows in colour 15. The row is cleared first:
// the label is shorter than the search's label that stood there.
void show_my_move_label() {
    clear_panel_rows(BEST_ROW, BEST_ROW);
    console::set_colour(console::RESTING_COLOUR);
    console::locate(BEST_ROW, LABEL_COLUMN);
    show_message(MSG_MY_MOVE);
    console::print(" ");
    console::set_colour(BRIGHT);
}

// thinking_begins(): the status lines and the move list, then the labels
// of the search information in colour 7; the values follow in colour 15.
void GameListener::thinking_begins() {
    show_status_and_moves(1);
    clear_panel_rows(BEST_ROW, MOVE_ROW);
    console::set_colour(console::RESTING_COLOUR);
    for (int row = BEST_ROW; row <= LINE_ROW; ++row) {
        console::locate(row, LABEL_COLUMN);
        show_message(MSG_BEST + (row - BEST_ROW));
    }
    console::locate(MOVE_ROW, LABEL_COLUMN);
    show_message(MSG_THINKING);
    console::set_colour(BRIGHT);
}

// book_move_drawn(move): the marker on row 20, where the search shows its
// score.
void GameListener::book_move_drawn(const BookChoice&) { locate_and_print(SCORE_ROW, VALUE_COLUMN, BOOK_MARKER); }

// play_book_move(move): the move as move entry reads it, "E2E4".
bool GameListener::play_book_move(const BookChoice& move) {
    return play_move_text(upper_square_name(move.from) + upper_square_name(move.to)) == 1;
}

// book_move_played(move): "My move:" and the move at column 67 of row 19.
// The other rows keep what they show (the thinking message on row 27).
void GameListener::book_move_played(const BookChoice& move) {
    show_my_move_label();
    locate_and_print(BEST_ROW, VALUE_COLUMN, square_name(move.from) + "-" + square_name(move.to));
    console::set_colour(console::RESTING_COLOUR);
}

// illegal_position(changed): message 96 on row 27; the status lines show a
// play mode the search has changed.
void GameListener::illegal_position(bool play_mode_changed) {
    console::locate(MOVE_ROW, LABEL_COLUMN);
    show_message(MSG_ILLEGAL);
    if (play_mode_changed) show_status_and_moves(1);
    console::set_colour(console::RESTING_COLOUR);
}

// game_too_long(): message 97 on row 27 and the play mode in the status
// lines.
void GameListener::game_too_long() {
    console::set_colour(console::RESTING_COLOUR);
    show_result(MOVE_ROW, MSG_TOO_LONG);
    show_status_and_moves(1);
}

// iteration_begins(d): the depth on row 21.
void GameListener::iteration_begins(int depth) {
    console::locate(DEPTH_ROW, VALUE_COLUMN);
    print_number(depth);
}

// root_move_begins(i): the root move on row 27.
void GameListener::root_move_begins(int index) { print_move_at(MOVE_ROW, index); }

// new_best(i, v): the move on row 19, its score on row 20, the line after
// it on rows 23..26.
void GameListener::new_best(int index, int score) {
    print_move_at(BEST_ROW, index);
    locate_and_print(SCORE_ROW, VALUE_COLUMN, number_text(score) + "   ");
    show_thinking();
}

// draw_history(): the positions of the game so far.
const DrawHistory* GameListener::draw_history() {
    history_ = game_draw_history();
    return &history_;
}

// key_pressed(): one poll of the keyboard; the key is consumed.
bool GameListener::key_pressed() { return keyboard::poll() != 0; }

// store_play_mode(): settings record 6.
void GameListener::store_play_mode() { write_setting(SET_PLAY_MODE, play_mode); }

// move_chosen(i, t): "My move:" and the move on row 19, the seconds on row
// 27.
void GameListener::move_chosen(int index, int seconds) {
    // The move follows the label at once, to the left of column 67 where
    // the best move stood.
    show_my_move_label();
    print_move_text(index);
    console::set_colour(console::RESTING_COLOUR);
    clear_panel_rows(MOVE_ROW, MOVE_ROW);
    locate_and_print(MOVE_ROW, LABEL_COLUMN, number_text(seconds) + " s");
}

// move_made(i): the game record (record 1 last), both clocks in the
// settings, the printed record.
void GameListener::move_made(int index) {
    const MoveRecord& move = move_list[index];
    const int to = move.code % 100;
    store_game_move(half_move_count, move.code, std::abs(board[to]), move.detail);
    note_position(move.detail);
    write_setting(SET_WHITE_CLOCK, white_clock);
    write_setting(SET_BLACK_CLOCK, black_clock);
    print_move_line(index);
}

// mate_announced(n): "Mate" on row 20, with the number of moves when the
// mate is still to come; a mate played now also clears the line.
void GameListener::mate_announced(int moves) {
    clear_panel_rows(SCORE_ROW, SCORE_ROW);
    console::locate(SCORE_ROW, LABEL_COLUMN);
    console::set_colour(BRIGHT);
    show_message(MSG_MATE);
    if (moves != 0) {
        console::print(" " + number_text(moves) + " ");
        show_message(MSG_MOVES);
        console::set_colour(console::RESTING_COLOUR);
        return;
    }
    console::set_colour(console::RESTING_COLOUR);
    clear_panel_rows(LINE_ROW + 1, LAST_LINE_ROW);
}

// mated_announced(n): "Mated in n moves" on row 20, which is cleared first
// so that no digit of the score stays behind.
void GameListener::mated_announced(int moves) {
    clear_panel_rows(SCORE_ROW, SCORE_ROW);
    console::locate(SCORE_ROW, LABEL_COLUMN);
    show_message(MSG_MATED);
    console::print(" " + number_text(moves) + " ");
    show_message(MSG_MOVES);
}

// no_move(check): checkmate on rows 26 and 27, or stalemate on row 27, in
// the colour of the search's values.
void GameListener::no_move(bool in_check) {
    console::set_colour(BRIGHT);
    show_no_move(in_check);
    console::set_colour(console::RESTING_COLOUR);
}

}  // namespace

SearchListener* game_search_listener() { return &game_listener; }

// show_thinking() blanks rows 23..26 from column 54 and shows pv line 0
// from position 1 up to its first 0, at most 7 moves when white is to move
// and 8 when black is. Rows hold one full move each: the computer's root
// move (not shown) opens the first row, so when the computer is white its
// own later moves start one row further down.
void show_thinking() {
    // Step 1. Blank the line's rows.
    for (int row = LINE_ROW + 1; row <= LAST_LINE_ROW; ++row)
        locate_and_print(row, LINE_CLEAR_COLUMN, std::string(LINE_CLEAR_WIDTH, ' '));

    // Step 2. The moves of the line.
    const bool computer_white = side_to_move == WHITE;
    const int shown = computer_white ? 7 : 8;
    for (int i = 1; i <= shown && i < MAX_PLY; ++i) {
        const int code = pv[0][i];
        if (code == 0) break;
        const bool white_move = (i % 2 == 1) != computer_white;
        int row = LINE_ROW + (i + 1) / 2;
        if (white_move && computer_white) ++row;
        const int column = white_move ? LINE_WHITE_COLUMN : LINE_BLACK_COLUMN;
        locate_and_print(row, column, square_name(code / 100) + "-" + square_name(code % 100));
    }
}
