// The static evaluation.
#pragma once

#include <cstdint>

// evaluate(alpha, beta, side) scores the position for side (the side to
// move) and sets in_check.
int16_t evaluate(int16_t alpha, int16_t beta, int16_t side);
