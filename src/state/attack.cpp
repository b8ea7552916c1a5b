// The square attack test: does any piece of a side attack a square? It looks
// only at the board and the rule tables, never at the piece lists, so it
// answers for whatever position the board holds.
#include "state/game_state.h"
#include "state/rules.h"

// is_square_attacked(square, by_side) returns 1 at the first piece of by_side
// found attacking the playing square, else 0. It looks outward from the
// square: pawns, then knight jumps, then the eight lines.
int is_square_attacked(int square, int by_side) {
    const int16_t* cell = board + square;

    // Step 1. A pawn attacks diagonally forward, so a white attacker stands
    // one row below the square (offsets -9 and -11), a black one above.
    if (by_side > 0) {
        if (cell[-9] == PAWN || cell[-11] == PAWN) return 1;
    } else {
        if (cell[9] == -PAWN || cell[11] == -PAWN) return 1;
    }

    // Step 2. Knight jumps pass over whatever stands in between.
    const int knight = KNIGHT * by_side;
    for (int i = 8; i < 16; ++i)
        if (cell[direction_table[i]] == knight) return 1;

    // Step 3. Along each of the eight lines the first piece met decides: a
    // piece of the side attacks when its direction run holds this line's
    // index (the run holds each offset together with its negation), a king
    // only from the neighbouring cell. Anything else blocks the line.
    for (int i = 0; i < 8; ++i) {
        const int step = direction_table[i];
        int j = 1;
        int16_t piece = cell[step];
        while (piece == EMPTY) {
            ++j;
            piece = cell[j * step];
        }
        if (piece == BORDER) continue;
        const int type = piece * by_side;
        if (type <= 0) continue;  // the other side's piece blocks
        if (type == KING) {
            if (j == 1) return 1;
            continue;
        }
        if (move_rules[type].first_direction <= i && i <= move_rules[type].last_direction) return 1;
    }

    // Step 4. No attacker.
    return 0;
}
