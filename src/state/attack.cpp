#include "state/game_state.h"
#include "state/rules.h"

int is_square_attacked(int, int) { return 0; }
