// How a "go" command becomes the limits of one search: the game's level
// classes, in milliseconds, capped so that the engine never loses on time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/game_state.h"

// ---- types ----

// The limits a "go" command names; -1 where it names none.
struct GoRequest {
    int64_t wtime = -1, btime = -1, winc = -1, binc = -1;
    int64_t movestogo = -1, depth = -1, movetime = -1, nodes = -1;
    bool infinite = false;  // search until "stop"
    bool ponder = false;    // the same until "stop" or "ponderhit"
    std::string ignored;    // the parts of the command that are not kept ("searchmoves", "mate")
};

// The game's level as the Level option chose it: the level value (1..106)
// and its three records, or value 0 for the GUI's own limits.
struct LevelEntry {
    int value = 0;
    int seconds = 0;
    int moves = 0;
    int depth = 0;
};

// The limits of one search in milliseconds from its start; -1 for none.
struct SearchPlan {
    int depth = 1;             // deepest iteration
    int64_t soft_ms = -1;      // past this, the iteration in hand is the last
    int64_t hard_ms = -1;      // past this, the search stops at once
    int64_t iteration_ms = -1;  // past this, no new iteration begins
    int64_t nodes = -1;        // stop at once past this many nodes
    bool wait_for_stop = false;  // answer only after "stop" (infinite, ponder)
};

// The deepest iteration the search's ply stacks allow: the iteration depth
// and three plies of extensions fill the 17 plies.
constexpr int DEEPEST_ITERATION = MAX_PLY - 4;

// ---- functions ----

// parse_go(words, request, error) reads the words after "go"; false with a
// reason for a keyword that lacks its number or one it does not know.
bool parse_go(const std::vector<std::string>& words, GoRequest& request, std::string& error);

// plan_search(request, white_to_move, entry, used_seconds, moves_done) is the
// plan for one search. With level value 0 the GUI's limits map onto the
// level classes: depth as a fixed-depth level (clamped to what the search
// allows), movetime as time per move, a clock with movestogo as a control
// period and a clock without it as a share of the time left, the increment
// counted in; on a clock no iteration begins past half the share. With a level chosen, the level's own rule applies (used_seconds is
// the time the mover has spent in this game, moves_done its completed
// moves), and the GUI's clock caps it.
SearchPlan plan_search(const GoRequest& request, bool white_to_move, const LevelEntry& entry,
                       int used_seconds, int moves_done);
