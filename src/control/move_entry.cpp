// Move entry: playing a move given as text (E2E4, E7E8N) on the game: the
// promotion prompt, the echo on the prompt line, the printed record, the
// game record and the clocks around the move played by the rules.
#include "control/move_entry.h"

#include <cstdlib>
#include <functional>

#include "control/board_cursor.h"
#include "control/game_over.h"
#include "control/notation.h"
#include "control/play_by_rules.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "files/messages.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/sys_clock.h"
#include "screen/board.h"
#include "screen/frame.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

// ---- constants ----

namespace {

// The promotion prompt waits this long for a letter before it takes a queen.
constexpr float PROMOTION_WAIT = 10.0f;

}  // namespace

// ---- variables ----

// game_record_written is called after every write of store_game_move with
// the record number written; tests use it to see the order of the writes.
void (*game_record_written)(int record) = nullptr;

// ---- prototypes ----

namespace {

int promotion_of(const std::string& text);
void ask_promotion_piece(std::string& text);
std::string key_text(int key);

// ---- functions ----

// promotion_of(text) is the piece a promotion's text names by the letter
// after the squares: the knight, the bishop or the rook by its piece
// letter, the queen for any other character or none.
int promotion_of(const std::string& text) {
    char last = text.size() < 5 ? '\0' : text.back();
    if (last == piece_letter[KNIGHT]) return KNIGHT;
    if (last == piece_letter[BISHOP]) return BISHOP;
    if (last == piece_letter[ROOK]) return ROOK;
    return QUEEN;
}

// key_text(key) is the text a key stands for in the promotion prompt: the
// character of an ordinary key with leading blanks removed, in capitals.
// An extended key (function and cursor keys) is two characters, a zero and
// its scan character in capitals; the scan character ends the text and is
// read as any other letter (Ins gives R, F8 gives B).
std::string key_text(int key) {
    auto capital = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (key > 255) return std::string{'\0', capital(static_cast<char>(key - 255))};
    if (key == ' ') return "";
    return std::string(1, capital(static_cast<char>(key)));
}

// ask_promotion_piece(text) shows the promotion prompt with the letters of
// queen, rook, knight and bishop and waits up to ten seconds for a key; the
// key's text is appended to the move text. Without a key the text stays as
// it is, which chooses the queen.
void ask_promotion_piece(std::string& text) {
    // Step 1. Note the start of the wait on the elapsed clock.
    const double start = sys_clock::elapsed();

    // Step 2. The prompt, printed over the prompt line as it stands:
    // message 65, then the four letters in brackets. What it does not cover
    // of the typed move stays to be seen.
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

}  // namespace

// store_game_move(k, code, piece, detail) writes half-move k into the game
// record, its move first and then the count k; a count never reaches the
// file after a write of the game record was refused (a full disk).
void store_game_move(int k, int code, int piece, int detail) {
    const StoredMove move{wrap16(code), wrap16(piece), wrap16(detail)};
    std::function<void(int)> after_write;
    if (game_record_written != nullptr) after_write = game_record_written;
    store_half_move(wrap16(k), move, after_write);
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

    // Steps 4 to 10. The move by the rules: it must be one the side to move
    // has; a promotion takes the piece named by the letter after the
    // squares, and without one the user is asked. The move is echoed on the
    // prompt line before it is made and tested; one that leaves the own
    // king attacked is taken back.
    const auto echo = [](int index) {
        console::set_colour(console::LIGHT_GREY);
        clear_panel_rows(PROMPT_ROW, PROMPT_ROW);
        console::locate(PROMPT_ROW, PROMPT_COLUMN);
        show_message(33);
        print_move_text(index);
    };
    MovePlay played = play_move_by_rules(from, to, 0, echo);
    if (played == MovePlay::needs_promotion) {
        if (text.size() < 5) ask_promotion_piece(text);
        played = play_move_by_rules(from, to, promotion_of(text), echo);
    }
    if (played != MovePlay::played) return 0;
    const int i = last_move_index;

    // Step 11. The printed game record.
    print_move_line(i);

    // Step 12. The game record: the half-move, then its count.
    store_game_move(half_move_count, code, std::abs(board[to]), move_list[i].detail);

    // Step 13. The clocks.
    write_setting(SET_WHITE_CLOCK, white_clock);
    write_setting(SET_BLACK_CLOCK, black_clock);

    // Step 14. The opening book was walked along the move; keep the
    // position for the rules of the game's end.
    note_position(move_list[i].detail);

    // Step 15. Played.
    return 1;
}
