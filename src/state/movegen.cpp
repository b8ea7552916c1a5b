#include "state/game_state.h"
#include "state/rules.h"

void generate_moves(int) {}
void add_quiet_move(int, int) {}
void add_capture(int, int) {}
void add_promotions(int, int) {}
void add_en_passant(int, int, int) {}
