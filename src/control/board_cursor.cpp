// The board cursor: the square under it, its steps with the arrow keys
// (wrapping round at the board's edges) and the squares clicked with the
// mouse.
#include "control/board_cursor.h"

#include "files/data_files.h"
#include "screen/board.h"
#include "state/game_state.h"
#include "state/square.h"

// ---- constants ----

namespace {

// Scan codes of the arrow keys.
constexpr int SCAN_UP = 72;
constexpr int SCAN_LEFT = 75;
constexpr int SCAN_RIGHT = 77;
constexpr int SCAN_DOWN = 80;

// Where an arrow key puts the cursor when none is shown: the king's pawn of
// the side to move.
constexpr int WHITE_START_SQUARE = E2;
constexpr int BLACK_START_SQUARE = E7;

}  // namespace

// ---- functions ----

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
    if (context != keyboard::Context::editor) return keyboard::KEY_ENTER;
    int square = square_at(x, y);
    if (square != 0) set_cursor_square(square);
    return 0;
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
