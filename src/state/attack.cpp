// The square attack test: does any piece of a side attack a square? It looks
// only at the board and the rule tables, never at the piece lists, so it
// answers for whatever position the board holds.
#include <cassert>

#include "state/game_state.h"
#include "state/rules.h"

namespace {

// line_attacks(cell, i, by_side) walks direction i from the target cell to
// the first cell that is not empty and tells whether a piece of by_side
// there attacks the target along it: a king only from the neighbouring
// cell, any other piece when its direction run holds i (the run holds each
// offset together with its negation). Anything else blocks the line.
// attacks_along(cell, at, step, i, by_side) tells whether what stands on at,
// the first cell that is not empty from the target cell along direction i
// (offset step), attacks the target along that line.
inline bool attacks_along(const int16_t* cell, const int16_t* at, int step, int i, int by_side) {
    // The border (100 or -100 once signed) and the other side's pieces
    // (negative once signed) fall outside the types 1..6.
    const int type = *at * by_side;
    if (static_cast<unsigned>(type - 1) >= static_cast<unsigned>(KING)) return false;
    if (type == KING) return at == cell + step;
    return move_rules[type].first_direction <= i && i <= move_rules[type].last_direction;
}

inline bool line_attacks(const int16_t* cell, int i, int by_side) {
    const int step = direction_table[i];
    const int16_t* at = cell + step;
    while (*at == EMPTY) at += step;
    return attacks_along(cell, at, step, i, by_side);
}

// pawn_or_knight_attacks(cell, by_side) is the test of the pawns and the
// knight jumps of by_side onto the target cell.
inline bool pawn_or_knight_attacks(const int16_t* cell, int by_side) {
    // A pawn attacks diagonally forward, so a white attacker stands one row
    // below the square (offsets -9 and -11), a black one above.
    if (by_side > 0) {
        if (cell[-9] == PAWN || cell[-11] == PAWN) return true;
    } else {
        if (cell[9] == -PAWN || cell[11] == -PAWN) return true;
    }
    // Knight jumps pass over whatever stands in between; all eight are
    // looked at before the one test.
    const int16_t knight = static_cast<int16_t>(KNIGHT * by_side);
    const int16_t* jump = direction_table + 8;
    return (cell[jump[0]] == knight) | (cell[jump[1]] == knight) | (cell[jump[2]] == knight) |
           (cell[jump[3]] == knight) | (cell[jump[4]] == knight) | (cell[jump[5]] == knight) |
           (cell[jump[6]] == knight) | (cell[jump[7]] == knight);
}

}  // namespace

// is_square_attacked(square, by_side) returns 1 at the first piece of by_side
// found attacking the playing square, else 0. It looks outward from the
// square: pawns, then knight jumps, then the eight lines.
int is_square_attacked(int square, int by_side) {
    const int16_t* cell = board + square;

    // Steps 1 and 2. Pawns, which attack diagonally forward, and knight
    // jumps, which pass over whatever stands in between.
    if (pawn_or_knight_attacks(cell, by_side)) return 1;

    // Step 3. The eight lines, in direction order; the first piece met on
    // each decides for that line.
    if (line_attacks(cell, 0, by_side) || line_attacks(cell, 1, by_side) || line_attacks(cell, 2, by_side) ||
        line_attacks(cell, 3, by_side) || line_attacks(cell, 4, by_side) || line_attacks(cell, 5, by_side) ||
        line_attacks(cell, 6, by_side) || line_attacks(cell, 7, by_side))
        return 1;

    // Step 4. No attacker.
    return 0;
}

// is_line_attacked(square, direction, by_side) is the line test of one
// direction on its own.
int is_line_attacked(int square, int direction, int by_side) {
    return line_attacks(board + square, direction, by_side) ? 1 : 0;
}

// is_square_attacked_by_lines(square, by_side, first) is is_square_attacked,
// and also leaves in first[i] the first cell that is not empty from the
// square along each of the eight lines (it walks all eight).
int is_square_attacked_by_lines(int square, int by_side, int16_t first[8]) {
    const int16_t* cell = board + square;
    bool attacked = pawn_or_knight_attacks(cell, by_side);
    for (int i = 0; i < 8; ++i) {
        const int step = direction_table[i];
        const int16_t* at = cell + step;
        while (*at == EMPTY) at += step;
        first[i] = static_cast<int16_t>(at - board);
        attacked = attacked || attacks_along(cell, at, step, i, by_side);
    }
    return attacked ? 1 : 0;
}

// is_line_attacked_past(square, direction, past, by_side) is the line test
// of one direction as if the cell past were empty.
int is_line_attacked_past(int square, int direction, int past, int by_side) {
    const int16_t* cell = board + square;
    const int16_t* skipped = board + past;
    const int step = direction_table[direction];
    const int16_t* at = cell + step;
    while (*at == EMPTY || at == skipped) at += step;
    return attacks_along(cell, at, step, direction, by_side) ? 1 : 0;
}

namespace {

// The standard steps: the eight king steps (entries 0..7 of the direction
// table, in some order) and the eight knight jumps (entries 8..15).
constexpr int16_t KING_STEPS[8] = {1, -1, 10, -10, 9, -9, 11, -11};
constexpr int16_t KNIGHT_JUMPS[8] = {8, -8, 12, -12, 19, -19, 21, -21};

// The line from a square to another: for a difference of two playing
// squares, the king step whose multiple (1 to 7 steps) it is, or 0. On the
// 10-wide board no difference is a multiple of two steps within 7 steps,
// whether or not the squares do lie on one line of the board (the walk
// along the line tells).
struct LineSteps {
    int8_t step[2 * 77 + 1];  // index: difference + 77
};
constexpr LineSteps make_line_steps() {
    LineSteps l{};
    for (int16_t unit : KING_STEPS)
        for (int j = 1; j <= 7; ++j) l.step[unit * j + 77] = static_cast<int8_t>(unit);
    return l;
}
constexpr LineSteps LINE_STEPS = make_line_steps();

// What the direction table held when it was last looked at: whether its
// entries are the standard steps, and the index of each king step in it.
struct DirectionsSeen {
    int16_t table[16];
    bool standard;
    int8_t index_of_step[2 * 11 + 1];  // index: step + 11
};
DirectionsSeen directions_seen = {{}, false, {}};

// holds_all(table, steps) tells whether the eight entries are the eight
// steps in some order.
bool holds_all(const int16_t* table, const int16_t* steps) {
    for (int k = 0; k < 8; ++k) {
        int found = 0;
        for (int e = 0; e < 8; ++e) found += table[e] == steps[k];
        if (found != 1) return false;
    }
    return true;
}

// standard_directions() tells whether the direction table holds the
// standard steps (then the line between two squares and the knight jumps
// are plain geometry); it looks again only when the table has changed.
[[gnu::noinline]] bool look_at_directions() {
    DirectionsSeen& seen = directions_seen;
    for (int i = 0; i < 16; ++i) seen.table[i] = direction_table[i];
    seen.standard = holds_all(direction_table, KING_STEPS) && holds_all(direction_table + 8, KNIGHT_JUMPS);
    for (int i = 0; i < 8; ++i) {
        const int step = direction_table[i];
        if (step >= -11 && step <= 11) seen.index_of_step[step + 11] = static_cast<int8_t>(i);
    }
    return seen.standard;
}

inline bool standard_directions() {
    if (__builtin_memcmp(directions_seen.table, direction_table, sizeof direction_table) != 0)
        return look_at_directions();
    return directions_seen.standard;
}

// line_through(square, other) is the direction index of the line from the
// square towards the other cell, or -1 when none of the eight goes there.
inline int line_through(int square, int other) {
    const int difference = other - square;
    if (difference < -77 || difference > 77) return -1;
    const int step = LINE_STEPS.step[difference + 77];
    if (step == 0) return -1;
    return directions_seen.index_of_step[step + 11];
}

// is_knight_jump(difference) tells a difference of one knight jump.
inline bool is_knight_jump(int difference) {
    const int d = difference < 0 ? -difference : difference;
    return d == 8 || d == 12 || d == 19 || d == 21;
}

// changed_cells_attack(square, by_side, from, to) is the test after a move
// (below), the whole test with other steps in the direction table.
int changed_cells_attack(int square, int by_side, int from, int to) {
    if (!standard_directions()) return is_square_attacked(square, by_side);
    const int16_t* cell = board + square;
    const int arrived = board[to] * by_side;
    if (arrived == PAWN && (to == square - 9 * by_side || to == square - 11 * by_side)) return 1;
    if (arrived == KNIGHT && is_knight_jump(to - square)) return 1;
    const int to_line = arrived > 0 ? line_through(square, to) : -1;
    if (to_line >= 0 && line_attacks(cell, to_line, by_side)) return 1;
    const int from_line = line_through(square, from);
    if (from_line >= 0 && from_line != to_line && line_attacks(cell, from_line, by_side)) return 1;
    return 0;
}

}  // namespace

// is_square_attacked_after_move(square, by_side, from, to) answers
// is_square_attacked(square, by_side) after a move of one piece from
// `from` to `to` (a capture on `to` or a promotion there included; no
// castling, no en passant, not the piece on the square itself), given that
// before the move the answer was 0. Only two cells changed: `from` emptied,
// which can open the one line through it, and `to`, whose new piece can
// attack as a pawn, a knight or along the one line through it. With other
// than the standard steps in the direction table it makes the whole test.
// (A build with assertions checks every answer against the whole test.)
int is_square_attacked_after_move(int square, int by_side, int from, int to) {
    const int attacked = changed_cells_attack(square, by_side, from, to);
    assert(attacked == is_square_attacked(square, by_side));
    return attacked;
}
