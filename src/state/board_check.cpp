// The board against the piece lists: the check asserted after every make
// and unmake in debug builds.
#include "state/board_check.h"

#include <initializer_list>

#include "state/game_state.h"
#include "state/square.h"

// board_is_ok() compares the board cell by cell with the two piece lists.
bool board_is_ok() {
    // Step 1. Border cells hold 100, playing squares 0 or a code -6..6.
    int on_board = 0;
    for (int s = 0; s < BOARD_CELLS; ++s) {
        if (!is_playing_square(s)) {
            if (board[s] != BORDER) return false;
        } else if (board[s] != EMPTY) {
            if (board[s] < -KING || board[s] > KING) return false;
            ++on_board;
        }
    }

    // Step 2. Each live entry stands on a playing square that holds its
    // code, with the sign of its list, and no square is claimed twice.
    bool claimed[BOARD_CELLS] = {};
    int entries = 0;
    for (int side : {WHITE, BLACK}) {
        const PieceEntry* list = pieces_of(side);
        for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
            const PieceEntry& e = list[slot];
            if (e.square == 0) continue;
            if (!is_playing_square(e.square) || claimed[e.square]) return false;
            if (e.code * side <= 0 || board[e.square] != e.code) return false;
            claimed[e.square] = true;
            ++entries;
        }
    }

    // Step 3. No piece on the board is missing from the lists.
    return entries == on_board;
}
