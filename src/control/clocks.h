// The clock rules of the levels and the clock line that shows them.
#pragma once

// countdown_limit(): the time the count-down clocks of B and C levels run
// against, level_seconds for each period begun (B) or for the game (C).
int countdown_limit();

// show_clocks() applies the clock rule of the current level and draws both
// clocks: B and C levels count down from their limit, A and D levels count
// the time used up and start again from 0 after six hours.
void show_clocks();
