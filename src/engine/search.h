// The alpha-beta search below the root: the full-width search and the
// capture search in one negamax routine, with check and recapture
// extensions, a frontier cut, killer moves and a triangular principal
// variation (pv, killers and ply_limit live in game_state.h).
#pragma once

#include <cstdint>

// Scores. A side that can take the enemy king at ply p scores
// KING_TAKEN - p; a side with no legal move at ply p scores p - 31999
// (mated_score(p)). -32000 is minus infinity and marks a searched move.
constexpr int16_t KING_TAKEN = 32000;
constexpr int16_t NO_SCORE = -32000;
constexpr int16_t mated_score(int p) { return static_cast<int16_t>(p - 31999); }

// The deepest ply the stacks allow; a node there is not searched further.
constexpr int LAST_PLY = 17;

// search(alpha, beta, depth) is the value of the position at ply >= 1 for
// the side to move, searched depth plies deep (capture search at depth 0
// and below). It counts its make_move calls in search_nodes and leaves the
// position and ply as it found them.
int16_t search(int16_t alpha, int16_t beta, int16_t depth);

// pick_next_move() is the index of the highest-scored move of this ply not
// yet taken (the first of equals), whose score it marks -32000; -1 when
// every move has been taken.
int pick_next_move();

// update_pv(index) makes move_list[index] followed by the line of ply + 1
// the line of the current ply.
void update_pv(int index);

// search_poll, when set (for a scope, with a HookScope), is asked once every SEARCH_POLL_NODES nodes of a
// search whether to stop at once (a front with a deadline of its own, or
// input to watch); true sets search_stop to STOP_NOW, every node then
// returns at once without updating anything, and the root loop ends
// without taking the root move in hand into account. The game sets none.
constexpr uint64_t SEARCH_POLL_NODES = 4096;
constexpr int16_t STOP_NOW = 4;
extern bool (*search_poll)();

// search_nodes counts the make_move calls of the searches since it was
// last set to 0 (the root search does that).
extern uint64_t search_nodes;
