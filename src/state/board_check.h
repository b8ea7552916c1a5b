// A consistency check of the position, for debug builds and tests.
#pragma once

// board_is_ok() tells whether the board and the two piece lists describe
// the same position: border cells hold 100 and playing squares 0 or a piece
// code; every list entry on a square has its code there, in the list of its
// colour, and every piece on the board has exactly one such entry.
bool board_is_ok();
