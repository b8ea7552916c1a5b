// Moves in the long algebraic notation of UCI.
#include "uci/uci_moves.h"

#include "control/play_by_rules.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

// ---- constants ----

namespace {

// The promotion letters of UCI by piece type.
constexpr char PROMOTION_LETTERS[7] = {'\0', '\0', 'r', 'b', 'n', 'q', '\0'};

// ---- prototypes ----

int promoted_type(const MoveRecord& move);
int first_with_code(int code);

// ---- functions ----

// promoted_type(move) is the piece type a promotion makes (0 for any other
// move): the tens digit of a detail below 100.
int promoted_type(const MoveRecord& move) {
    if (move.detail <= 0 || move.detail >= 100) return 0;
    return move.detail / 10;
}

// first_with_code(code) is the first move of the current depth with that
// code, -1 when there is none.
int first_with_code(int code) {
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i)
        if (move_list[i].code == code) return i;
    return -1;
}

}  // namespace

// uci_move_text(index) is "e2e4", "e7e8q".
std::string uci_move_text(int index) {
    const MoveRecord& move = move_list[index];
    std::string text = square_name(move.code / 100) + square_name(move.code % 100);
    const int type = promoted_type(move);
    if (type >= ROOK && type <= QUEEN) text += PROMOTION_LETTERS[type];
    return text;
}

// find_uci_move(text) matches two lower-case square names and, for a
// promotion, its piece letter against the generated moves.
int find_uci_move(const std::string& text) {
    if (text.size() != 4 && text.size() != 5) return -1;
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (upper.substr(0, 4) == text.substr(0, 4)) return -1;  // capitals are no UCI move
    const int from = parse_square(upper);
    const int to = parse_square(upper.substr(2));
    if (from == 0 || to == 0) return -1;
    const int code = from * 100 + to;
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
        if (move_list[i].code != code) continue;
        const int type = promoted_type(move_list[i]);
        if (type == 0) return text.size() == 4 ? i : -1;
        if (text.size() == 5 && PROMOTION_LETTERS[type] == text[4]) return i;
    }
    return -1;
}

// legal_line_text(first, line, max) walks the line on the game state at the
// current depth and back.
std::string legal_line_text(int first_index, const int16_t* line, int max) {
    const int16_t saved_last_move = last_move_index;
    int made[MAX_PLY];
    int count = 0;
    std::string text;
    int index = first_index;
    while (count < max && ply < MAX_PLY - 2) {
        if (make_legal_move(index) == 0) break;
        made[count++] = index;
        if (!text.empty()) text += ' ';
        text += uci_move_text(index);
        const int code = line[count];
        if (count >= MAX_PLY || code == 0) break;
        generate_moves(1);
        index = first_with_code(code);
        if (index < 0) break;
    }
    while (count > 0) unmake_move(made[--count]);
    last_move_index = saved_last_move;
    return text;
}
