// The status lines, the move list and the clocks of the side panel.
#pragma once

void show_status_and_moves(int with_moves);
void show_clocks();
void show_clock(int seconds, int colour, int row, int column);

// countdown_limit(): the time the count-down clocks of B and C levels run
// against, level_seconds for each period begun (B) or for the game (C).
int countdown_limit();
