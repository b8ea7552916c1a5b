// "tarnolis bench": the game's own search over a fixed set of positions.
#pragma once

#include <string>
#include <vector>

// run_bench_command(depth_text) is "tarnolis bench [DEPTH]": each fixed
// position searched from a fresh game state, one line per position ("FEN:
// move M score S nodes N"), then "nodes N time S nps X".
int run_bench_command(const std::string& depth_text);

// The depth bench searches to when none is given.
constexpr int BENCH_DEFAULT_DEPTH = 6;

// bench_positions() are the FENs bench searches.
const std::vector<std::string>& bench_positions();
