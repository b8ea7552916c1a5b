// The search driver: the computer's move under time control.
#pragma once

void computer_move();
void show_thinking();
