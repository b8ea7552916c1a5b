// The square attack test: does any piece of a side attack a square? It looks
// only at the board and the rule tables, never at the piece lists, so it
// answers for whatever position the board holds.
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
