// Counting move paths (perft) with the program's own rules: the generator's
// pseudo-legal moves, each made and kept only when the mover's king is not
// left attacked.
#include "state/perft.h"

#include "state/game_state.h"
#include "state/rules.h"

namespace {

// More records than any position's generation can write: no piece yields
// more than a queen's 27 (a pawn's four promotions on three squares are 12),
// so a king with its 8 steps and 2 castlings and 15 other pieces write at
// most 10 + 15 x 27 = 415. A block that starts at or below the limit fits
// in the list without reaching its last record.
constexpr int MOST_MOVES_OF_A_POSITION = 416;
constexpr int LAST_SAFE_START = MOVE_LIST_SIZE - MOST_MOVES_OF_A_POSITION;

bool list_ran_out = false;  // set when a deep perft would overrun the move list

// count_paths(depth) is perft below the current position, depth >= 1.
uint64_t count_paths(int depth) {
    if (ply_first_move[ply] > LAST_SAFE_START) {
        list_ran_out = true;
        return 0;
    }
    generate_moves(1);
    const int first = ply_first_move[ply];
    const int last = ply_first_move[ply + 1];
    uint64_t paths = 0;
    for (int i = first; i < last; ++i) {
        make_move(i);
        if (mover_king_safe()) paths += depth == 1 ? 1 : count_paths(depth - 1);
        unmake_move(i);
        if (list_ran_out) break;  // the count is lost anyway: unwind at once
    }
    return paths;
}

}  // namespace

// perft(depth) counts the legal move paths of the depth from the current
// position, which it leaves as it found it. A depth below 1 counts the
// position itself. perft_ran_out() tells whether the move list was too
// short for a depth, in which case the count is incomplete.
uint64_t perft(int depth) {
    list_ran_out = false;
    if (depth < 1) return 1;
    return count_paths(depth);
}

bool perft_ran_out() { return list_ran_out; }

// mover_king_safe() tells, right after a make, whether the side that moved
// has kept its king out of attack.
bool mover_king_safe() {
    const int mover = -side_to_move;
    return is_square_attacked(pieces_of(mover)[0].square, side_to_move) == 0;
}

