// The command-line tools that run the game's own search: "tarnolis search"
// analyses one position, "tarnolis bench" searches a fixed set of them.
#pragma once

#include <string>
#include <vector>

// run_search_command(arguments) is "tarnolis search DEPTH [startpos | FEN]
// [moves M...]": one line per iteration, "depth D move M score S nodes N pv
// ...", then "bestmove M" or the reason there is none. It returns the exit
// status (2 with a message on standard error for bad arguments).
int run_search_command(const std::vector<std::string>& arguments);

// run_bench_command(depth_text) is "tarnolis bench [DEPTH]": each fixed
// position searched from a fresh game state, one line per position ("FEN:
// move M score S nodes N"), then "nodes N time S nps X".
int run_bench_command(const std::string& depth_text);

// The depth bench searches to when none is given.
constexpr int BENCH_DEFAULT_DEPTH = 6;

// bench_positions() are the FENs bench searches.
const std::vector<std::string>& bench_positions();
