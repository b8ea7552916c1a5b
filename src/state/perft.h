// Counting move paths (perft) by the program's own generation and attack test.
#pragma once

#include <cstdint>
#include <string>

// perft(depth) counts the legal move paths of the given depth from the
// current position; the position is unchanged afterwards.
uint64_t perft(int depth);

// perft_ran_out() tells whether the last perft stopped early because the
// shared move list could not hold the moves of that many depths (its count
// is then incomplete).
bool perft_ran_out();

// run_perft_command(depth_text, fen) is "tarnolis perft": it prints one line
// per root move ("e2e4 N"), then "total N", and returns the exit status
// (2 with a message on standard error for a bad depth or FEN).
int run_perft_command(const std::string& depth_text, const std::string& fen);

// run_bench_command(depth_text) is "tarnolis bench": fixed positions, last
// line "nodes N time S nps X".
int run_bench_command(const std::string& depth_text);
