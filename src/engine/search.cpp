// The alpha-beta search below the root. The driver makes each root move
// and calls search() for the reply; search() walks on until its depth runs
// out, then goes on with forcing moves only (captures, promotions, en
// passant, castling) with the static score as a floor, until nothing
// forcing is left or six plies of it have been searched.
#include "engine/search.h"

#include "engine/evaluate.h"
#include "state/game_state.h"
#include "state/rules.h"

// ---- constants ----

namespace {

// The recapture extension applies while the static score lies within this
// margin of the window.
constexpr int RECAPTURE_MARGIN = 150;

// The capture search ends below this depth.
constexpr int DEEPEST_CAPTURE_DEPTH = -5;

}  // namespace

// ---- variables ----

uint64_t search_nodes = 0;
bool (*search_poll)() = nullptr;

namespace {

// in_move_loop[p] is 1 + in_check of the node at ply p while that node
// tries its moves, 0 otherwise: a node at ply p + 1 whose parent is in its
// move loop was reached by the move just made from a position whose
// evaluation found the mover's opponent's king safe, and the mover in check
// or not, which spares the attack tests most of their work.
int8_t in_move_loop[MAX_PLY + 1];

// MoveLoop marks the node's ply as in its move loop for as long as it lives.
class MoveLoop {
public:
    MoveLoop(int p, int check) : p_(p) { in_move_loop[p] = static_cast<int8_t>(1 + check); }
    ~MoveLoop() { in_move_loop[p_] = 0; }
    MoveLoop(const MoveLoop&) = delete;
    MoveLoop& operator=(const MoveLoop&) = delete;

private:
    int p_;
};

}  // namespace

// ---- prototypes ----

namespace {

void remember_killer(int16_t code);

// The moves of a node in the order pick_next_move() gives them: the first
// by one scan, as most nodes are cut off after it; once a second one is
// asked for, the rest are sorted at once (by score, highest first, equal
// scores in list order), which yields the same order as picking each by a
// scan of the whole block. Every move handed out is marked -32000, as
// pick_next_move() marks it.
class MoveOrder {
public:
    int next();

private:
    static constexpr int CAPACITY = 256;
    int16_t sorted_[CAPACITY];
    int count_ = 0;
    int taken_ = -1;  // -1 before the first move, then moves handed out of sorted_
};

// ---- functions ----

// remember_killer(code) pushes the code into slot 0 of this ply's killers;
// the others move one slot down and the last one is forgotten. A move that
// is already a killer is pushed again, so it can fill two slots.
void remember_killer(int16_t code) {
    int16_t* slots = killers[ply];
    for (int k = KILLER_SLOTS - 1; k > 0; --k) slots[k] = slots[k - 1];
    slots[0] = code;
}

// next() is the next move of the node, -1 when none is left.
int MoveOrder::next() {
    // Step 1. The first move: one scan.
    if (taken_ < 0) {
        taken_ = 0;
        return pick_next_move();
    }
    // Step 2. The second: the rest in order, when they fit (else scan on).
    if (taken_ == 0) {
        const int first = ply_first_move[ply];
        const int end = ply_first_move[ply + 1];
        if (end - first > CAPACITY) {
            count_ = -1;
        } else {
            for (int i = first; i < end; ++i) {
                const int16_t score = move_list[i].score;
                if (score <= NO_SCORE) continue;
                int k = count_++;
                while (k > 0 && move_list[sorted_[k - 1]].score < score) {
                    sorted_[k] = sorted_[k - 1];
                    --k;
                }
                sorted_[k] = static_cast<int16_t>(i);
            }
        }
    }
    if (count_ < 0) return pick_next_move();
    // Step 3. The next of the sorted moves.
    if (taken_ >= count_) return -1;
    const int i = sorted_[taken_++];
    move_list[i].score = NO_SCORE;
    return i;
}

}  // namespace

// search(alpha, beta, depth): negamax with alpha-beta below the root. The
// window's bounds are compared exactly (in int), never wrapped.
int16_t search(int16_t alpha, int16_t beta, int16_t depth) {
    // Step 1. This node's line starts empty.
    pv[ply][ply] = 0;

    // Step 2. The static score, which also tells whether the side to move
    // is in check.
    const int parent = ply >= 1 ? in_move_loop[ply - 1] : 0;
    const int16_t s = parent != 0 ? evaluate_after_move(alpha, beta, side_to_move, parent == 2)
                                  : evaluate(alpha, beta, side_to_move);
    const int16_t c = in_check;

    // Step 3. At most one extension per node: for a check, while the line
    // has room (up to four in a line); for a recapture on the square of the
    // move before, with the score near the window, while fewer than three
    // extensions have been made.
    if (c == 1 && depth + ply <= ply_limit) {
        ++depth;
    } else if (ply >= 2 && depth + ply < ply_limit && ply_to_square[ply - 1] == ply_to_square[ply] &&
               alpha - RECAPTURE_MARGIN <= s && s <= beta + RECAPTURE_MARGIN) {
        ++depth;
    }

    // Step 4. The horizon: the capture search has gone deep enough, the
    // move that led here left its king to be taken, or the stacks are full.
    if (depth < DEEPEST_CAPTURE_DEPTH || s == KING_TAKEN - ply || ply >= LAST_PLY) return s;

    // Step 5. The frontier cut: a static score at or above beta one ply from
    // the capture search (or in it) is taken as it is.
    if (s >= beta && depth + c <= 1) return s;

    // Step 6. The moves: all of them, or the forcing ones in the capture
    // search.
    generate_moves(depth);
    const bool no_moves = ply_first_move[ply] == ply_first_move[ply + 1];

    // Step 7. The full-width search starts from minus infinity, the capture
    // search from the static score (the side may stand pat).
    int16_t best = depth > 0 ? NO_SCORE : s;

    // Step 8. The moves, best ordered first. A move whose reply takes the
    // king is illegal and never enters the line.
    const int16_t illegal = mated_score(ply);
    int cut_index = -1;
    MoveOrder order;
    const MoveLoop loop(ply, c);
    for (;;) {
        const int i = order.next();
        if (i < 0) break;
        make_move(i);
        ++search_nodes;
        if (search_poll != nullptr && search_nodes % SEARCH_POLL_NODES == 0 && search_poll()) search_stop = STOP_NOW;
        int16_t v = 0;
        if (search_stop != STOP_NOW) {
            v = static_cast<int16_t>(-search(static_cast<int16_t>(-beta), static_cast<int16_t>(-alpha),
                                             static_cast<int16_t>(depth - 1)));
        }
        unmake_move(i);
        // A search stopped at once leaves every node as it is.
        if (search_stop == STOP_NOW) return best;
        if (v <= best) continue;
        best = v;
        if (v >= beta) {
            if (depth > 0 && v != illegal) update_pv(i);
            cut_index = i;
            break;
        }
        if (v > alpha) {
            if (depth > 0 && v != illegal) update_pv(i);
            alpha = v;
        }
    }

    // Step 9. A cut-off move becomes this ply's first killer, in the full
    // search and the capture search alike.
    if (cut_index >= 0) remember_killer(move_list[cut_index].code);

    // Step 10. Mate and stalemate. A full-width node without a single
    // generated move counts like one whose every move lost the king.
    if (depth > 0 && no_moves) best = illegal;
    if (best == illegal && c == 0) return 0;
    return best;
}

// pick_next_move() takes the first move of the highest score above -32000
// among this ply's moves and marks it taken.
int pick_next_move() {
    const int first = ply_first_move[ply];
    const int end = ply_first_move[ply + 1];
    int chosen = -1;
    int16_t top = NO_SCORE;
    for (int i = first; i < end; ++i) {
        if (move_list[i].score > top) {
            top = move_list[i].score;
            chosen = i;
        }
    }
    if (chosen >= 0) move_list[chosen].score = NO_SCORE;
    return chosen;
}

// update_pv(i) writes the move at position ply of this ply's line and
// copies the line of ply + 1 behind it, up to and with its closing 0.
void update_pv(int index) {
    int16_t* line = pv[ply];
    line[ply] = move_list[index].code;
    if (ply + 1 >= MAX_PLY) return;
    const int16_t* child = pv[ply + 1];
    for (int k = ply + 1; k < MAX_PLY; ++k) {
        line[k] = child[k];
        if (child[k] == 0) break;
    }
}
