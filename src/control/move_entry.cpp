// Move entry: square names, the board cursor of the arrow keys, and playing
// a move given as text (E2E4, E7E8N) on the game: matching it against the
// generated moves, the promotion prompt, the legality test, the game record,
// the clocks and the walk through the opening book.
#include "control/move_entry.h"

#include <cstdlib>

#include "control/game_over.h"
#include "control/notation.h"
#include "engine/book.h"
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
#include "state/square.h"

// ---- constants ----

namespace {

// Scan codes of the arrow keys.
constexpr int SCAN_UP = 72;
constexpr int SCAN_LEFT = 75;
constexpr int SCAN_RIGHT = 77;
constexpr int SCAN_DOWN = 80;

// The promotion prompt waits this long for a letter before it takes a queen.
constexpr float PROMOTION_WAIT = 10.0f;

// Where an arrow key puts the cursor when none is shown: the king's pawn of
// the side to move.
constexpr int WHITE_START_SQUARE = E2;
constexpr int BLACK_START_SQUARE = E7;

}  // namespace

// ---- variables ----

// game_record_written is called after every write of store_game_move with
// the record number written; tests use it to see the order of the writes.
void (*game_record_written)(int record) = nullptr;

// ---- prototypes ----

namespace {

int find_move(int code);
int choose_promotion(int index, const std::string& text);
void ask_promotion_piece(std::string& text);
std::string key_text(int key);
bool leaves_king_attacked();

// ---- functions ----

// find_move(code) is the index of the first move of the current depth with
// that code, from ply_first_move[ply] up to one before ply_first_move[ply +
// 1]; -1 when there is none.
int find_move(int code) {
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i)
        if (move_list[i].code == code) return i;
    return -1;
}

// choose_promotion(index, text) picks among the four promotions that the
// generator stores from index on in the order queen, knight, bishop, rook:
// the last character of the text names the knight, the bishop or the rook
// by its piece letter; anything else keeps the queen.
int choose_promotion(int index, const std::string& text) {
    char last = text.empty() ? '\0' : text.back();
    int step = 0;
    if (last == piece_letter[KNIGHT]) {
        step = 1;
    } else if (last == piece_letter[BISHOP]) {
        step = 2;
    } else if (last == piece_letter[ROOK]) {
        step = 3;
    }
    // The four entries share one code; should they not, the queen stays.
    int chosen = index + step;
    if (chosen >= MOVE_LIST_SIZE || move_list[chosen].code != move_list[index].code) return index;
    return chosen;
}

// key_text(key) is the text a key stands for in the promotion prompt: the
// character of an ordinary key with leading blanks removed, in capitals;
// an extended key (function and cursor keys) gives "\x01", a key that is
// no letter, so it ends the wait and leaves the queen.
std::string key_text(int key) {
    if (key > 255) return std::string(1, '\x01');
    if (key == ' ') return "";
    char c = static_cast<char>(key);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return std::string(1, c);
}

// ask_promotion_piece(text) shows the promotion prompt with the letters of
// queen, rook, knight and bishop and waits up to ten seconds for a key; the
// key's text is appended to the move text. Without a key the text stays as
// it is, which chooses the queen.
void ask_promotion_piece(std::string& text) {
    // Step 1. Note the start of the wait on the elapsed clock.
    const double start = sys_clock::elapsed();

    // Step 2. The prompt, on a prompt line cleared of the typed text:
    // message 65, then the four letters in brackets.
    clear_panel_rows(PROMPT_ROW, PROMPT_ROW);
    console::locate(PROMPT_ROW, PROMPT_COLUMN);
    show_message(65);
    std::string letters = " (";
    for (int type : {QUEEN, ROOK, KNIGHT, BISHOP}) letters.push_back(piece_letter[type]);
    letters += ") ?";
    console::print(letters);

    // Step 3. Poll the keyboard until a key comes or the time is up;
    // neither midnight nor a daylight-saving change ends or lengthens it.
    keyboard::KeyLoop loop(keyboard::Context::question);
    for (;;) {
        int key = keyboard::poll();
        if (key != 0) {
            std::string typed = key_text(key);
            if (!typed.empty()) {
                text += typed;
                return;
            }
        }
        if (sys_clock::elapsed() - start > PROMOTION_WAIT) return;
    }
}

// leaves_king_attacked() tells, right after a move, whether the side that
// moved has left its own king attacked by the side now to move.
bool leaves_king_attacked() {
    const PieceEntry& king = side_to_move == BLACK ? white_pieces[0] : black_pieces[0];
    if (!is_playing_square(king.square)) return false;
    return is_square_attacked(king.square, side_to_move) != 0;
}

}  // namespace

// set_cursor_square(square) stores the new cursor square and moves the
// hatch there from the old one.
void set_cursor_square(int square) {
    int old_square = cursor_square;
    cursor_square = wrap16(square);
    move_cursor_hatch(old_square, square);
}

// handle_cursor_key(scan_code) steps the board cursor for the four arrow
// keys, the other scan codes are ignored. Left and right move along the
// rank, up and down along the file, as seen on the screen, so on the
// flipped board the steps are reversed. While no cursor is shown the first
// arrow key shows it on the king's pawn square of the side to move (e2 or
// e7) without stepping.
void handle_cursor_key(int scan_code) {
    // Step 1. The direction of the steps follows the board's orientation.
    int d = read_setting(SET_BOARD_FLIPPED) == 0 ? -1 : 1;
    int offset = 0;
    switch (scan_code) {
        case SCAN_LEFT: offset = d; break;
        case SCAN_DOWN: offset = 10 * d; break;
        case SCAN_RIGHT: offset = -d; break;
        case SCAN_UP: offset = -10 * d; break;
        default: return;
    }

    // Step 2. No cursor yet: show it on its starting square.
    if (square_name(cursor_square) == "--") {
        set_cursor_square(side_to_move == BLACK ? BLACK_START_SQUARE : WHITE_START_SQUARE);
        return;
    }

    // Step 3. Step the cursor.
    move_cursor_by(offset);
}

// handle_click(x, y, context) turns a click into the cursor's move and the
// key it stands for.
int handle_click(int x, int y, keyboard::Context context) {
    if (context != keyboard::Context::command_prompt && context != keyboard::Context::editor)
        return keyboard::KEY_ENTER;
    int square = square_at(x, y);
    if (square == 0) return 0;
    set_cursor_square(square);
    return context == keyboard::Context::command_prompt ? keyboard::KEY_ENTER : 0;
}

// move_cursor_by(offset) steps cursor_square by the offset with wrap-around:
// past the a-file to the h-file of the same rank and back, below rank 1 to
// rank 8 of the same file and back; then shows the cursor there.
void move_cursor_by(int offset) {
    int s = cursor_square + offset;
    if (s % 10 == 0) s += 8;       // left past the a-file
    if (s % 10 == 9) s -= 8;       // right past the h-file
    if (s < A1) s = s % 10 + 90;   // below rank 1
    if (s > H8) s = s % 10 + 20;   // above rank 8
    set_cursor_square(s);
}

// store_game_move(k, code, piece, detail) writes half-move k into the game
// record: move code, piece type on the destination square and detail in
// records 3k, 3k + 1 and 3k + 2 first, then the count k in record 1. A
// program stopped between the writes thus never leaves a count that names a
// half-move whose records are not yet written.
void store_game_move(int k, int code, int piece, int detail) {
    const int records[3] = {3 * k, 3 * k + 1, 3 * k + 2};
    const int values[3] = {code, piece, detail};
    for (int n = 0; n < 3; ++n) {
        record_file::write_int(CH_GAME, records[n], wrap16(values[n]));
        if (game_record_written != nullptr) game_record_written(records[n]);
    }
    record_file::write_int(CH_GAME, 1, wrap16(k));
    if (game_record_written != nullptr) game_record_written(1);
}

// make_legal_move(i) makes move i of the current depth and takes it back
// again, restoring last_move_index, when it leaves the mover's own king
// attacked: 1 when the move stands, 0 when it was taken back.
int make_legal_move(int index) {
    const int previous_move = last_move_index;
    make_move(index);
    if (leaves_king_attacked()) {
        unmake_move(index);
        last_move_index = wrap16(previous_move);
        return 0;
    }
    return 1;
}

// play_move(i) plays generated move i by the rules alone, as every front
// of the program does: the position becomes depth 0, the move is made when
// it is legal, and the opening book is walked along it. Nothing is shown
// or recorded: that is the game's own part of play_move_text.
int play_move(int index) {
    const int code = move_list[index].code;
    commit_ply();
    if (make_legal_move(index) == 0) return 0;
    if (book_node != 0) book_follow(code);
    return 1;
}

// play_move_text(text) plays the move of the text on the game: two square
// names in capitals ("E2E4"; castling as the king's move, "E1G1") and, for
// a promotion, optionally the piece letter ("E7E8N"). It returns 1 when
// the move was played and stored, 0 when it was refused: a short text, a
// move the side to move does not have, or one that leaves its own king
// attacked. The caller shows the error; this routine only echoes the move.
int play_move_text(std::string text) {
    // Step 1. A move needs at least two square names, and room in the game
    // record.
    if (text.size() < 4 || half_move_count >= GAME_LAST_HALF_MOVE) return 0;

    // Step 2. The two squares.
    int from = parse_square(text);
    int to = parse_square(text.substr(2));
    int code = from * 100 + to;

    // Step 3. The cursor: on the destination when the user plays both sides,
    // hidden when the computer is to answer.
    set_cursor_square(play_mode == 2 ? to : 0);

    // Step 4. Every move of the side to move, quiet moves included.
    generate_moves(1);

    // Step 5. The move must be one of them.
    int i = find_move(code);
    if (i < 0) return 0;

    // Step 6. A promotion takes the piece named by the letter after the
    // squares; without one the user is asked.
    if ((move_list[i].detail % 100) / 10 > 0) {
        if (text.size() < 5) ask_promotion_piece(text);
        i = choose_promotion(i, text);
    }

    // Step 7. The position on the board becomes depth 0.
    commit_ply();

    // Step 8. Echo the move on the prompt line.
    console::set_colour(console::LIGHT_GREY);
    clear_panel_rows(PROMPT_ROW, PROMPT_ROW);
    console::locate(PROMPT_ROW, PROMPT_COLUMN);
    show_message(33);
    print_move_text(i);

    // Steps 9 and 10. Make the move; one that leaves the own king attacked
    // is taken back.
    if (make_legal_move(i) == 0) return 0;

    // Step 11. The printed game record.
    print_move_line(i);

    // Step 12. The game record: the half-move, then its count. A replayed
    // move is in the record already: writing it again one half-move at a
    // time would leave a shortened game behind a program stopped half-way.
    if (replaying == 0) {
        store_game_move(half_move_count, code, std::abs(board[to]), move_list[i].detail);

        // Step 13. The clocks.
        write_setting(SET_WHITE_CLOCK, white_clock);
        write_setting(SET_BLACK_CLOCK, black_clock);
    }

    // Step 14. Walk the opening book along the move, and keep the position
    // for the rules of the game's end.
    if (book_node != 0) book_follow(code);
    note_position(move_list[i].detail);

    // Step 15. Played.
    return 1;
}
