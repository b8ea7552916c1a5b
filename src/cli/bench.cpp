// "tarnolis bench": a fixed set of positions, each searched by the game's
// own search from a fresh game state, and the speed of it all. The node
// counts are the search's signature: a change meant to be pure speed
// leaves them as they are.
#include "cli/bench.h"

#include <chrono>
#include <cstdio>

#include "cli/search.h"
#include "engine/driver.h"
#include "engine/evaluate.h"
#include "engine/search.h"
#include "state/game_state.h"

// ---- constants ----

namespace {

// The positions of the bench: openings, middlegames, endgames, tactics,
// promotions, mates to find and positions without a move.
const std::vector<std::string> BENCH_POSITIONS = {
    // Openings.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqkb1r/ppp1pppp/5n2/3p4/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 1 3",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 6 5",
    // Middlegames.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
    "2rq1rk1/pp1bppbp/2np1np1/8/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 11",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - - 0 13",
    "r2q1rk1/ppp2ppp/2n1bn2/2b1p3/3pP3/3P1NPP/PPP1NPB1/R1BQ1RK1 b - - 0 9",
    // Tactics.
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 1",
    "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
    "3k4/8/3K4/8/8/8/8/7Q w - - 0 1",
    // Promotions.
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "8/P7/8/8/8/8/7p/K6k w - - 0 1",
    "4k3/1P6/8/8/8/8/6p1/4K3 b - - 0 1",
    // Endgames.
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/8/1k6/8/8/8/6K1/3R4 w - - 0 1",
    "8/5pk1/6p1/8/5P2/6P1/6K1/8 w - - 0 1",
    "8/8/4k3/8/2R5/8/3K4/5r2 w - - 0 1",
    "knb5/pb1p4/p1p5/P1PP4/8/8/8/QR5K w - - 0 1",
    // No move: checkmated, stalemated, every piece blocked.
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "knb5/pb1p4/p1pP4/P1P5/8/8/8/7K b - - 0 1",
};

}  // namespace

// ---- functions ----

const std::vector<std::string>& bench_positions() { return BENCH_POSITIONS; }

// run_bench_command(depth_text) searches every bench position to the depth.
int run_bench_command(const std::string& depth_text) {
    int depth = BENCH_DEFAULT_DEPTH;
    if (!depth_text.empty() && !parse_search_depth(depth_text, depth)) {
        std::fprintf(stderr, "tarnolis bench: the depth must be a whole number from 1 to %d, not \"%s\"\n", DEEPEST_SEARCH_DEPTH,
                     depth_text.c_str());
        return 2;
    }
    uint64_t nodes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& fen : BENCH_POSITIONS) {
        std::string error;
        if (!set_up_search_position(fen, error)) {
            std::fprintf(stderr, "tarnolis bench: bad position \"%s\": %s\n", fen.c_str(), error.c_str());
            return 2;
        }
        SearchListenerScope silent(nullptr);
        RootLimits limits;
        limits.depth = static_cast<int16_t>(depth);
        const RootResult found = search_root(limits);
        std::string result;
        if (found.has_move) {
            result = "move " + coordinate_move_text(move_list[0]) + " score " + std::to_string(found.score);
        } else {
            evaluate(-32000, 32000, side_to_move);
            result = no_move_text();
        }
        std::printf("%s: %s nodes %llu\n", fen.c_str(), result.c_str(), static_cast<unsigned long long>(search_nodes));
        std::fflush(stdout);
        nodes += search_nodes;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double nps = seconds > 0 ? static_cast<double>(nodes) / seconds : 0.0;
    std::printf("nodes %llu time %.3f nps %.0f\n", static_cast<unsigned long long>(nodes), seconds, nps);
    return 0;
}
