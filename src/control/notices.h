// Notices about the data files on the free row above the board.
#pragma once

// show_notices(screen_cleared) writes the notice row: the file that is not
// being saved and why (for as long as the run lasts), then the files found
// damaged or unreadable since the screen was last cleared. A cleared screen
// drops those; the storage notice is written again.
void show_notices(bool screen_cleared);
