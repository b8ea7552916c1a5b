#include "control/take_back.h"

void take_back() {}
void list_moves() {}
