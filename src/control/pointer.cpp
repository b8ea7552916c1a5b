// Mouse and touch at the command prompt: presses and releases on the board
// turned into the prompt's keys by what the square holds and what the
// prompt holds.
#include "control/pointer.h"

#include "control/board_cursor.h"
#include "platform/key_codes.h"
#include "screen/board.h"
#include "state/game_state.h"
#include "state/square.h"

// ---- variables ----

namespace {

int pressed_square = 0;      // the square of the press that waits for its release, 0 for none
bool chose_on_press = false;  // that press chose its square as the from-square

// ---- prototypes ----

int chosen_square(const std::string& text);
bool holds_movers_piece(int square);
std::vector<int> press_keys(int square, const std::string& text);
std::vector<int> release_keys(int square, const std::string& text);

// ---- functions ----

// chosen_square(text) is the from-square the prompt's text names, 0 when
// it is no lone square name.
int chosen_square(const std::string& text) { return text.size() == 2 ? parse_square(text) : 0; }

// holds_movers_piece(square) tells whether a piece of the side to move
// stands on the square.
bool holds_movers_piece(int square) { return board[square] != 0 && board[square] * side_to_move > 0; }

// press_keys(square, text) acts on a press on the square.
std::vector<int> press_keys(int square, const std::string& text) {
    using namespace keyboard;
    set_cursor_square(square);
    pressed_square = 0;
    const int from = chosen_square(text);
    if (from != 0) {
        if (square == from) {
            pressed_square = square;  // let go when released here
            chose_on_press = false;
            return {};
        }
        if (!holds_movers_piece(square)) return {KEY_ENTER};
        pressed_square = square;
        chose_on_press = true;
        return {KEY_BACKSPACE, KEY_BACKSPACE, KEY_ENTER};
    }
    if (!text.empty()) return {KEY_ENTER};
    if (!holds_movers_piece(square)) return {};
    pressed_square = square;
    chose_on_press = true;
    return {KEY_ENTER};
}

// release_keys(square, text) acts on the release of the button on the
// square (0 off the board).
std::vector<int> release_keys(int square, const std::string& text) {
    using namespace keyboard;
    const int pressed = pressed_square;
    pressed_square = 0;
    if (pressed == 0 || square == 0 || chosen_square(text) != pressed) return {};
    if (square == pressed) return chose_on_press ? std::vector<int>{} : std::vector<int>{KEY_BACKSPACE, KEY_BACKSPACE};
    set_cursor_square(square);
    return {KEY_ENTER};
}

}  // namespace

// pointer_keys(code, text) finds the square under the press or the release
// and applies the rules.
std::vector<int> pointer_keys(int code, const std::string& text) {
    if (keyboard::is_release(code))
        return release_keys(square_at(keyboard::release_x(code), keyboard::release_y(code)), text);
    if (!keyboard::is_click(code)) return {};
    const int square = square_at(keyboard::click_x(code), keyboard::click_y(code));
    if (square == 0) {
        pressed_square = 0;
        return {};
    }
    return press_keys(square, text);
}

// forget_pointer() drops the waiting press.
void forget_pointer() { pressed_square = 0; }
