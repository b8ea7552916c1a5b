#include "state/game_state.h"
#include "state/rules.h"

void make_move(int) {}
void unmake_move(int) {}
void commit_ply() {}
