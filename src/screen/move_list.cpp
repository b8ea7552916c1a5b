#include "screen/move_list.h"

void show_status_and_moves(int) {}
void show_clocks() {}
void show_clock(int, int, int, int) {}
