// "tarnolis fen": the stored game read and replayed as "tarnolis pgn" reads
// it (nothing is created or written), and the position it reaches printed.
#include "cli/fen.h"

#include <cstdio>

#include "cli/pgn.h"

// run_fen_command() prints the position reached.
int run_fen_command() {
    std::printf("%s\n", read_stored_game_told().final_fen.c_str());
    return 0;
}
