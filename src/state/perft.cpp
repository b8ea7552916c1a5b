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

// shields[p][cell] marks, at depth p, a piece of the side to move that stands
// first on some of its king's eight lines with an attacker of that line
// behind it, one bit per line. Only moving such a piece can open a line onto
// a king that is not in check: other moves of pieces other than the king
// leave every line, pawn and knight square of the king as it was or block
// it further, and a shielding piece with no attacker behind it uncovers at
// most what stood behind it, which does not attack along the line. Each
// node clears the cells it marked.
uint8_t shields[MAX_PLY][BOARD_CELLS];

// is_en_passant(detail) tells a capture en passant (100 x square + 1), which
// also empties a square beside the mover's path.
inline bool is_en_passant(int detail) { return detail >= 100 && detail % 100 != 0; }

uint64_t count_paths(int depth);

// legal_moves<LEAF>(first, last, depth, king, in_check, shield) makes each
// generated move first..last-1 in turn and, when it leaves the mover's king
// unattacked, counts it (LEAF, depth 1) or the paths below it.
template <bool LEAF>
uint64_t legal_moves(int first, int last, int depth, int king, bool in_check, const uint8_t* shield) {
    const int enemy = -side_to_move;
    uint64_t paths = 0;
    for (int i = first; i < last; ++i) {
        const MoveRecord& record = move_list[i];
        const int from = static_cast<uint16_t>(record.code) / 100;
        const bool full_test = in_check || from == king || is_en_passant(record.detail);
        // A last move that needs no test at all is counted without being
        // made: nothing of the position below it is looked at.
        if (LEAF && !full_test && shield[from] == 0) {
            ++paths;
            continue;
        }
        make_move(i);
        bool safe = true;
        if (full_test) {
            safe = mover_king_safe();
        } else {
            for (unsigned lines = shield[from]; lines != 0 && safe; lines &= lines - 1)
                safe = is_line_attacked(king, __builtin_ctz(lines), enemy) == 0;
        }
        if (LEAF) {
            paths += safe;
        } else if (safe) {
            paths += count_paths(depth - 1);
        }
        unmake_move(i);
        if (!LEAF && list_ran_out) break;  // the count is lost anyway: unwind at once
    }
    return paths;
}

// count_paths(depth) is perft below the current position, depth >= 1. A
// move is legal when it leaves the mover's king unattacked: the full attack
// test decides for king moves, en passant and moves out of check; for any
// other move only the lines the moved piece shielded can have opened.
uint64_t count_paths(int depth) {
    if (ply_first_move[ply] > LAST_SAFE_START) {
        list_ran_out = true;
        return 0;
    }
    generate_moves(1);
    const int first = ply_first_move[ply];
    const int last = ply_first_move[ply + 1];

    const int side = side_to_move;
    const int enemy = -side;
    const int king = pieces_of(side)[0].square;
    int16_t first_on_line[8];
    const bool in_check = is_square_attacked_by_lines(king, enemy, first_on_line) != 0;
    uint8_t* shield = shields[ply];
    int marked[8];
    int marked_count = 0;
    if (!in_check) {
        for (int i = 0; i < 8; ++i) {
            const int cell = first_on_line[i];
            const int type = board[cell] * side;
            if (type < PAWN || type > KING) continue;
            if (!is_line_attacked_past(king, i, cell, enemy)) continue;
            if (shield[cell] == 0) marked[marked_count++] = cell;
            shield[cell] = static_cast<uint8_t>(shield[cell] | (1u << i));
        }
    }

    const uint64_t paths = depth == 1 ? legal_moves<true>(first, last, depth, king, in_check, shield)
                                      : legal_moves<false>(first, last, depth, king, in_check, shield);
    for (int k = 0; k < marked_count; ++k) shield[marked[k]] = 0;
    return paths;
}

}  // namespace

// perft(depth): a depth below 1 counts the position itself.
uint64_t perft(int depth) {
    list_ran_out = false;
    if (depth < 1) return 1;
    return count_paths(depth);
}

bool perft_ran_out() { return list_ran_out; }

bool mover_king_safe() {
    const int mover = -side_to_move;
    return is_square_attacked(pieces_of(mover)[0].square, side_to_move) == 0;
}

