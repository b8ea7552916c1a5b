#include "control/move_entry.h"

#include "state/game_state.h"

// square_name(s) returns "a1" .. "h8", or "--" for a number below 21, above
// 98 or naming a border cell.
std::string square_name(int square) {
    if (square < 21 || square > 98 || board[square] == BORDER) return "--";
    std::string name(2, ' ');
    name[0] = static_cast<char>('a' + square % 10 - 1);
    name[1] = static_cast<char>('1' + square / 10 - 2);
    return name;
}

// parse_square(t) reads the first two characters of t as an upper-case
// square name ("E2" gives 35); anything else gives 0.
int parse_square(const std::string& text) {
    char f = text.size() > 0 ? text[0] : '\0';
    char r = text.size() > 1 ? text[1] : '\0';
    if (f < 'A' || f > 'H' || r < '1' || r > '8') return 0;
    return 10 * (r - '1') + (f - 'A') + 21;
}

void handle_cursor_key(int) {}
void move_cursor_by(int) {}
int play_move_text(std::string) { return 0; }
