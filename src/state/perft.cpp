#include "state/perft.h"

uint64_t perft(int) { return 0; }
int run_perft_command(const std::string&, const std::string&) { return 2; }
int run_bench_command(const std::string&) { return 2; }
