// Speed of the rules of movement: perft over fixed positions (leaf move
// paths per second), and generation, make/unmake and the attack test alone.
#include <benchmark/benchmark.h>

#include <string>

#include "files/data_files.h"
#include "files/position_records.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/perft.h"
#include "state/rules.h"

namespace {

const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
};

// set_up(n) puts position n on a fresh game state with the rule tables.
void set_up(int n) {
    reset_game_state();
    load_default_evaluation_tables();
    std::string error;
    if (!set_position_from_fen(POSITIONS[n], error)) std::abort();
}

// Perft to a depth of a few hundred thousand leaves; the counter is leaves
// per second.
void BM_Perft(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    set_up(n);
    uint64_t leaves = 0;
    for (auto _ : state) {
        leaves += perft(depth);
    }
    state.counters["leaves/s"] = benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Perft)->Args({0, 4})->Args({1, 3})->Args({2, 5})->Args({3, 3})->Unit(benchmark::kMillisecond);

// Generating all moves of a position, again and again at depth 0.
void BM_GenerateMoves(benchmark::State& state) {
    set_up(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        generate_moves(1);
        benchmark::DoNotOptimize(move_list_top);
    }
    state.SetItemsProcessed(state.iterations() * ply_first_move[1]);
}
BENCHMARK(BM_GenerateMoves)->Arg(0)->Arg(1)->Arg(3);

// Making and unmaking every move of a position once per iteration.
void BM_MakeUnmake(benchmark::State& state) {
    set_up(static_cast<int>(state.range(0)));
    generate_moves(1);
    const int last = ply_first_move[1];
    for (auto _ : state) {
        for (int i = 0; i < last; ++i) {
            make_move(i);
            unmake_move(i);
        }
        benchmark::DoNotOptimize(board);
    }
    state.SetItemsProcessed(state.iterations() * last);
}
BENCHMARK(BM_MakeUnmake)->Arg(0)->Arg(1)->Arg(3);

// The attack test over all 64 squares by both sides.
void BM_SquareAttacked(benchmark::State& state) {
    set_up(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int attacked = 0;
        for (int rank = 1; rank <= 8; ++rank)
            for (int file = 1; file <= 8; ++file) {
                const int square = 10 * (rank + 1) + file;
                attacked += is_square_attacked(square, WHITE) + is_square_attacked(square, BLACK);
            }
        benchmark::DoNotOptimize(attacked);
    }
    state.SetItemsProcessed(state.iterations() * 128);
}
BENCHMARK(BM_SquareAttacked)->Arg(0)->Arg(1)->Arg(3);

}  // namespace
