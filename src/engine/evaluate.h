// The static evaluation: material plus a positional sum of pawn structure,
// king safety, rook files, development and a few endgame rules, scored in
// 16 bits from the side to move's point of view. It also finds a position
// in which the side to move can take the enemy king, and sets in_check.
#pragma once

#include <cstdint>

// A pair of counts, one per colour.
struct ColourCounts {
    int16_t white;
    int16_t black;
};

// ---- scratch tables, rebuilt by every full evaluation ----
extern uint64_t pawn_sets[2];           // squares of the pawns, [0] white, [1] black; bit 8 * (rank - 1) + file - 1
extern ColourCounts pawns_on_file[10];  // pawns of each colour on files 1..8; files 0 and 9 stay 0
extern ColourCounts rooks_on_file[10];  // rooks (code +-2) of each colour on files 1..8
extern int16_t pawn_count;              // pawns of both colours, counted by the two pawn passes

// evaluate(alpha, beta, side) scores the position for side (1 or -1, the
// side to move). It returns 32000 - ply at once when side can take the
// enemy king; otherwise it sets in_check for side and returns the material
// balance alone when that lies more than 360 outside alpha..beta while more
// than 720 of non-pawn material remains, 0 for a pawnless material draw,
// and else material plus the positional sum.
int16_t evaluate(int16_t alpha, int16_t beta, int16_t side);

// evaluate_after_move(alpha, beta, side, mover_was_in_check) is evaluate
// for the position the move last made (move_list[last_move_index]) reached
// from a position whose evaluation, for the mover, returned no king capture
// and found the mover in check (mover_was_in_check) or not. The attack
// tests then look only at what the move changed; the result is the same.
int16_t evaluate_after_move(int16_t alpha, int16_t beta, int16_t side, bool mover_was_in_check);

// evaluate_position(alpha, beta, side) is the evaluation after its first
// step, once side cannot take the enemy king and in_check is set.
int16_t evaluate_position(int16_t alpha, int16_t beta, int16_t side);

// count_pawns_and_rooks() fills pawn_sets, pawns_on_file and rooks_on_file
// afresh from the live entries of both lists. The pawns attacking a cell
// are read from pawn_sets.
void count_pawns_and_rooks();

// evaluate_white_pawns(development) and evaluate_black_pawns(development)
// return the sum of the pawn terms of one colour, good for that colour
// when positive, and add its live pawns to pawn_count. They read the
// tables count_pawns_and_rooks filled.
int16_t evaluate_white_pawns(int16_t development);
int16_t evaluate_black_pawns(int16_t development);
