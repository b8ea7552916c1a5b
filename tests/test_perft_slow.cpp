// The published deep move-path counts of the usual perft positions. They
// take seconds here and minutes under the sanitizers, so they carry the
// "slow" label, which make sanitize leaves out.
#include <gtest/gtest.h>

#include <ostream>

#include "chess_support.h"
#include "state/perft.h"

using namespace chess_test;

namespace {

struct Known {
    const char* name;
    const char* fen;
    int depth;
    uint64_t paths;
};

const Known DEEP[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 193690690},
    {"rank pins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 11030083},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292},
    {"promotions mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 5, 15833292},
    {"discovered checks", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
};

// Test listings show the position's name, not the bytes of the record.
void PrintTo(const Known& k, std::ostream* out) { *out << k.name << " to depth " << k.depth; }

class DeepPerft : public testing::TestWithParam<Known> {};

std::string test_name(const testing::TestParamInfo<Known>& position) {
    std::string name = position.param.name;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

}  // namespace

TEST_P(DeepPerft, MatchesThePublishedCount) {
    const Known& k = GetParam();
    set_fen(k.fen);
    EXPECT_EQ(perft(k.depth), k.paths) << k.fen << " depth " << k.depth;
    EXPECT_FALSE(perft_ran_out());
}

INSTANTIATE_TEST_SUITE_P(Positions, DeepPerft, testing::ValuesIn(DEEP), test_name);
