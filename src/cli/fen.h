// "tarnolis fen": the position the current game has reached, for other
// chess software.
#pragma once

// run_fen_command() prints the position the stored game reaches as FEN on
// standard output, warnings on standard error; status 0.
int run_fen_command();
