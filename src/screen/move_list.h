// The status lines, the move list and the clocks of the side panel.
#pragma once

void show_status_and_moves(int with_moves);
void show_clocks();
void show_clock(int seconds, int colour, int row, int column);
