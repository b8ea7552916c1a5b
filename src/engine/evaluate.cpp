#include "engine/evaluate.h"

#include "state/game_state.h"

int16_t evaluate(int16_t, int16_t, int16_t) { return material[ply]; }
