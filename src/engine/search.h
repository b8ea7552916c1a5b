// The alpha-beta search below the root.
#pragma once

#include <cstdint>

int16_t search(int16_t alpha, int16_t beta, int16_t depth);
int pick_next_move();
void update_pv(int index);
