// The status lines, the move list and the clocks of the side panel.
#pragma once

void show_status_and_moves(int with_moves);

// draw_clocks(white_value, black_value): the two clocks on the clock line
// (the values the clock rules give: time used, or time left).
void draw_clocks(int white_value, int black_value);

// show_clock(seconds, colour, row, column): one clock in 8 columns.
void show_clock(int seconds, int colour, int row, int column);
