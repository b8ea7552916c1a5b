// Perft: known move-path counts at small depths, the position left as it
// was, and the perft and bench commands of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "chess_support.h"
#include "state/board_check.h"
#include "state/perft.h"
#include "support.h"

using namespace chess_test;

namespace {

struct Known {
    const char* fen;
    int depth;
    uint64_t paths;
};

// Counts small enough for every test run; each position stresses its own
// rules (castling through check, en passant pins on a rank, promotions with
// capture, checks by discovered pieces).
const Known SMALL[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3, 9467},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
    // En passant that would expose the king along the rank is not legal.
    {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", 1, 6},
    // Castling out of, through and into check.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 3, 13744},
    {"4kr2/8/8/8/8/8/8/4K2R w K - 0 1", 1, 12},
    // Promotions, also by capture and with discovered checks.
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 4, 182838},
};

// run_and_read(arguments, status) runs the program with the arguments (a
// command line) in the current folder; its standard output, standard error
// in last_err.
std::string last_err;
std::string run_and_read(const std::string& arguments, int& status) {
    const RunResult result = run_tarnolis({.args = words(arguments)});
    status = result.status;
    last_err = result.err;
    return result.out;
}

}  // namespace

TEST(Perft, KnownCountsAtSmallDepths) {
    for (const Known& k : SMALL) {
        set_fen(k.fen);
        EXPECT_EQ(perft(k.depth), k.paths) << k.fen << " depth " << k.depth;
        EXPECT_FALSE(perft_ran_out());
    }
}

TEST(Perft, PositionIsUnchangedAfterAWholeTree) {
    for (const Known& k : SMALL) {
        set_fen(k.fen);
        const Snapshot before = Snapshot::take();
        const int16_t ep = ep_square[0], bal = material[0], npm = non_pawn_material[0];
        perft(k.depth);
        EXPECT_TRUE(Snapshot::take() == before) << k.fen;
        EXPECT_EQ(ep_square[0], ep);
        EXPECT_EQ(material[0], bal);
        EXPECT_EQ(non_pawn_material[0], npm);
        EXPECT_TRUE(board_is_ok());
    }
}

TEST(Perft, DepthZeroIsThePositionItself) {
    set_fen(START_FEN);
    EXPECT_EQ(perft(0), 1u);
    EXPECT_EQ(perft(1), 20u);
}

TEST(Perft, ListTooShortForTheDepthIsReported) {
    // Seven queens a side give about a hundred moves at every depth; ten
    // depths of them cannot share the list.
    set_fen("qqqqkqqq/8/8/8/8/8/8/QQQQKQQQ w - - 0 1");
    const Snapshot before = Snapshot::take();
    perft(10);
    EXPECT_TRUE(perft_ran_out());
    EXPECT_TRUE(Snapshot::take() == before);
    perft(2);
    EXPECT_FALSE(perft_ran_out());
}

TEST(PerftCommand, PrintsEachRootMoveAndTheTotal) {
    TempDir dir;
    int status = -1;
    const std::string out = run_and_read("perft 2", status);
    EXPECT_EQ(status, 0) << last_err;
    std::istringstream lines(out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_EQ(all.size(), 21u) << out;
    const std::regex root("[a-h][1-8][a-h][1-8] 20");
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(std::regex_match(all[i], root)) << all[i];
    EXPECT_EQ(all[20], "total 400");
    // Generation order: pawns (slot 15, h2, first) before pieces, knights
    // before the king.
    EXPECT_EQ(all[0], "h2h3 20");
    EXPECT_EQ(all[1], "h2h4 20");
}

TEST(PerftCommand, PromotionsAreNamedInOrder) {
    TempDir dir;
    int status = -1;
    const std::string out = run_and_read("perft 1 '4k3/1P6/8/8/8/8/8/K7 w - - 0 1'", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.substr(0, 36), "b7b8q 1\nb7b8n 1\nb7b8b 1\nb7b8r 1\na1b1");
    EXPECT_NE(out.find("total 7\n"), std::string::npos) << out;
}

TEST(PerftCommand, TakesTheFenAsOneArgumentOrAsItsFields) {
    TempDir dir;
    int status = -1;
    const std::string whole = run_and_read("perft 2 '4k3/1P6/8/8/8/8/8/K7 w - - 0 1'", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run_and_read("perft 2 4k3/1P6/8/8/8/8/8/K7 w - - 0 1", status), whole);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run_and_read("perft 2 4k3/1P6/8/8/8/8/8/K7 w - -", status), whole);
    EXPECT_EQ(status, 0);
    // Fields missing or left over are named as such.
    for (const char* arguments : {"perft 2 4k3/1P6/8/8/8/8/8/K7 w", "perft 2 4k3/1P6/8/8/8/8/8/K7 w - - 0 1 x"}) {
        EXPECT_EQ(run_and_read(arguments, status), "") << arguments;
        EXPECT_EQ(status, 2) << arguments;
        EXPECT_NE(last_err.find("six fields"), std::string::npos) << last_err;
    }
}

TEST(PerftCommand, BadInputsFailWithAMessage) {
    TempDir dir;
    const char* bad[] = {
        "perft 0", "perft -1", "perft 18", "perft x", "perft 2x", "perft ''",
        "perft 1 'not a position'", "perft 1 '8/8/8/8/8/8/8/8 w - - 0 1'",
        "perft 10 'qqqqkqqq/8/8/8/8/8/8/QQQQKQQQ w - - 0 1'",
        "bench 0", "bench 99", "bench x",
    };
    for (const char* arguments : bad) {
        int status = -1;
        const std::string out = run_and_read(arguments, status);
        EXPECT_EQ(status, 2) << arguments;
        EXPECT_EQ(out, "") << arguments;
        EXPECT_NE(last_err.find("tarnolis"), std::string::npos) << arguments;
    }
}

TEST(PerftCommand, TouchesNoFileOfTheCurrentDirectory) {
    TempDir dir;
    EXPECT_EQ(run_tarnolis({.args = {"perft", "3"}}).status, 0);
    EXPECT_EQ(run_tarnolis({.args = {"bench", "1"}}).status, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
