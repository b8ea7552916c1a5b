#include "engine/search.h"

int16_t search(int16_t, int16_t, int16_t) { return 0; }
int pick_next_move() { return -1; }
void update_pv(int) {}
