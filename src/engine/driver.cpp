#include "engine/driver.h"

void computer_move() {}
void show_thinking() {}
