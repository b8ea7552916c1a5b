// Counting move paths (perft) by the program's own generation and attack test.
#pragma once

#include <cstdint>

// perft(depth) counts the legal move paths of the given depth from the
// current position; the position is unchanged afterwards.
uint64_t perft(int depth);

// perft_ran_out() tells whether the last perft stopped early because the
// shared move list could not hold the moves of that many depths (its count
// is then incomplete).
bool perft_ran_out();

// mover_king_safe() tells, right after a make, whether the side that moved
// has kept its king out of attack.
bool mover_king_safe();
