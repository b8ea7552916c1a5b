// Speed of the search: the root loop of the game on the positions of
// "tarnolis bench" at a fixed depth, each from a fresh game state (nodes
// are make_move calls of the search), and move ordering alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "cli/bench.h"
#include "engine/driver.h"
#include "engine/search.h"
#include "files/data_files.h"
#include "files/position_records.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/rules.h"

namespace {

// set_up(fen) puts the position on a fresh game state with the rule tables.
void set_up(const std::string& fen) {
    reset_game_state();
    load_default_evaluation_tables();
    std::string error;
    if (!set_position_from_fen(fen, error)) std::abort();
}

// The root loop on bench position n at the depth; the counter is search
// nodes per second.
void BM_SearchRoot(benchmark::State& state) {
    const std::string fen = bench_positions()[static_cast<size_t>(state.range(0))];
    RootLimits limits;
    limits.depth = static_cast<int16_t>(state.range(1));
    uint64_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        set_up(fen);
        state.ResumeTiming();
        search_root(limits);
        nodes += search_nodes;
    }
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchRoot)->Args({0, 5})->Args({6, 4})->Args({12, 4})->Args({21, 6})->Unit(benchmark::kMillisecond);

// Taking every move of a middlegame position in order, as a node that is
// not cut off does.
void BM_PickAllMoves(benchmark::State& state) {
    set_up(bench_positions()[6]);
    generate_moves(1);
    const int first = ply_first_move[0];
    const int last = ply_first_move[1];
    MoveRecord saved[MOVE_LIST_SIZE];
    for (int i = first; i < last; ++i) saved[i] = move_list[i];
    for (auto _ : state) {
        for (int i = first; i < last; ++i) move_list[i].score = saved[i].score;
        while (pick_next_move() >= 0) {
        }
    }
    state.SetItemsProcessed(state.iterations() * (last - first));
}
BENCHMARK(BM_PickAllMoves);

}  // namespace
