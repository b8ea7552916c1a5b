// The command-line tool that counts moves: "tarnolis perft".
#pragma once

#include <string>

// run_perft_command(depth_text, fen) is "tarnolis perft": it prints one line
// per root move ("e2e4 N"), then "total N", and returns the exit status
// (2 with a message on standard error for a bad depth or FEN).
int run_perft_command(const std::string& depth_text, const std::string& fen);
