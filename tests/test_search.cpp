// The alpha-beta search below the root, the root loop's results on small
// positions, and the two commands built on them: "tarnolis search" and
// "tarnolis bench" (whose node counts are the search's signature).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/bench.h"
#include "cli/search.h"
#include "engine/driver.h"
#include "engine/evaluate.h"
#include "engine/search.h"
#include "chess_support.h"
#include "support.h"

using chess_test::code;
using chess_test::set_fen;

namespace {

// ---- helpers ----

// play(move) makes the first generated move with the code at the current
// depth (the queen of a promotion).
void play(const char* move) {
    generate_moves(1);
    const int i = chess_test::index_of(move);
    ASSERT_GE(i, 0) << move;
    make_move(i);
}

// after(fen, move) is the position after the move, at ply 1, with the
// extensions allowed as an iteration of depth 3 allows them.
void after(const std::string& fen, const char* move) {
    set_fen(fen);
    play(move);
    ply_limit = 6;
}

// static_score() is the evaluation of the node as the search sees it.
int16_t static_score(int16_t alpha = -32000, int16_t beta = 32000) { return evaluate(alpha, beta, side_to_move); }

// root(fen, depth) runs the root loop on the position at a fixed depth.
RootResult root(const std::string& fen, int depth) {
    set_fen(fen);
    RootLimits limits;
    limits.depth = static_cast<int16_t>(depth);
    return search_root(limits);
}

// lines(text) splits a text into its lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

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

// The search and the root loop written out step by step as plainly as
// possible, each move taken by pick_next_move(): what the fast versions
// must match node for node.
struct PlainSearch {
    uint64_t nodes = 0;

    int16_t child(int16_t alpha, int16_t beta, int index, int16_t depth) {
        make_move(index);
        ++nodes;
        const auto v = static_cast<int16_t>(-node(static_cast<int16_t>(-beta), static_cast<int16_t>(-alpha),
                                                   static_cast<int16_t>(depth - 1)));
        unmake_move(index);
        return v;
    }

    int16_t node(int16_t alpha, int16_t beta, int16_t depth) {
        pv[ply][ply] = 0;
        const int16_t s = evaluate(alpha, beta, side_to_move);
        const int16_t c = in_check;
        if ((c == 1 && depth + ply <= ply_limit) ||
            (ply >= 2 && depth + ply < ply_limit && ply_to_square[ply - 1] == ply_to_square[ply] &&
             alpha - 150 <= s && s <= beta + 150))
            ++depth;
        if (depth < -5 || s == 32000 - ply || ply >= 17) return s;
        if (s >= beta && depth + c <= 1) return s;
        generate_moves(depth);
        const bool none = ply_first_move[ply] == ply_first_move[ply + 1];
        int16_t best = depth > 0 ? -32000 : s;
        const auto lost = static_cast<int16_t>(ply - 31999);
        int cut = -1;
        for (int i = pick_next_move(); i >= 0; i = pick_next_move()) {
            const int16_t v = child(alpha, beta, i, depth);
            if (v <= best) continue;
            best = v;
            if (v >= beta) {
                if (depth > 0 && v != lost) update_pv(i);
                cut = i;
                break;
            }
            if (v > alpha) {
                if (depth > 0 && v != lost) update_pv(i);
                alpha = v;
            }
        }
        if (cut >= 0) {
            for (int k = 3; k > 0; --k) killers[ply][k] = killers[ply][k - 1];
            killers[ply][0] = move_list[cut].code;
        }
        if (depth > 0 && none) best = lost;
        return best == lost && c == 0 ? 0 : best;
    }

    // root(depth) is alpha after the iterations; the best move is left at
    // move_list[0].
    int16_t root(int depth) {
        ply_first_move[0] = 0;
        move_list_top = 0;
        generate_moves(1);
        const int count = ply_first_move[1];
        int16_t alpha = -32000, beta = 32000;
        if (count == 0) return alpha;
        for (int d = 1; d <= depth; ++d) {
            if (d > 1) {
                beta = static_cast<int16_t>(alpha + 100);
                alpha = static_cast<int16_t>(alpha - 100);
            }
            ply_limit = static_cast<int16_t>(d + 3);
            for (int i = 0; i < count; ++i) {
                pv[0][0] = 0;
                auto v = child(alpha, beta, i, static_cast<int16_t>(d));
                if (i == 0) {
                    if (v < alpha) {
                        v = child(-32000, v, i, static_cast<int16_t>(d));
                    } else if (v >= beta) {
                        v = child(v, 32000, i, static_cast<int16_t>(d));
                    }
                    alpha = v;
                    beta = static_cast<int16_t>(alpha + 1);
                    if (v != -31999) update_pv(i);
                } else if (v > alpha) {
                    const int16_t old = alpha;
                    alpha = v;
                    beta = 32000;
                    v = child(alpha, beta, i, static_cast<int16_t>(d));
                    if (v > old) {
                        alpha = v;
                        beta = static_cast<int16_t>(alpha + 1);
                        update_pv(i);
                        const MoveRecord moved = move_list[i];
                        for (int k = i; k > 0; --k) move_list[k] = move_list[k - 1];
                        move_list[0] = moved;
                    }
                }
            }
        }
        return alpha;
    }
};

// What a root search leaves behind that the next one uses or shows.
struct Trace {
    int16_t score = 0;
    int16_t best = 0;
    uint64_t nodes = 0;
    std::vector<int16_t> line, killer_table, mobilities;
    bool operator==(const Trace&) const = default;
};

Trace trace(int16_t score, uint64_t nodes) {
    Trace t;
    t.score = score;
    t.best = ply_first_move[1] > 0 ? move_list[0].code : 0;
    t.nodes = nodes;
    t.line.assign(pv[0], pv[0] + MAX_PLY);
    t.killer_table.assign(&killers[0][0], &killers[0][0] + MAX_PLY * KILLER_SLOTS);
    t.mobilities.assign(mobility, mobility + MAX_PLY);
    return t;
}

}  // namespace

// ---- the search below the root ----

TEST(Search, MatchesThePlainAlgorithmNodeForNodeOnTheBenchPositions) {
    // Each position twice from a fresh state: by the program's root loop,
    // and by the plain one; then a second search on the state the first
    // left, as the game's next move finds it.
    for (const std::string& fen : bench_positions()) {
        for (int depth : {1, 4}) {
            set_fen(fen);
            RootLimits limits;
            limits.depth = static_cast<int16_t>(depth);
            const RootResult found = search_root(limits);
            const Trace fast = trace(found.score, search_nodes);
            const RootResult again = search_root(limits);
            const Trace fast_again = trace(again.score, search_nodes);

            set_fen(fen);
            PlainSearch plain;
            const int16_t score = plain.root(depth);
            const Trace slow = trace(score, plain.nodes);
            plain.nodes = 0;
            const int16_t score_again = plain.root(depth);
            const Trace slow_again = trace(score_again, plain.nodes);

            EXPECT_EQ(fast.score, slow.score) << fen << " depth " << depth;
            EXPECT_EQ(fast.best, slow.best) << fen << " depth " << depth;
            EXPECT_EQ(fast.nodes, slow.nodes) << fen << " depth " << depth;
            EXPECT_TRUE(fast == slow) << fen << " depth " << depth;
            EXPECT_TRUE(fast_again == slow_again) << fen << " depth " << depth << " (second search)";
        }
    }
}

TEST(Search, NodeAtTheLastPlyIsItsStaticScoreWithoutGeneration) {
    set_fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    material[LAST_PLY] = material[0];
    non_pawn_material[LAST_PLY] = non_pawn_material[0];
    ply = LAST_PLY;
    ply_limit = 40;
    const int16_t s = static_score();
    const int16_t top = move_list_top;
    search_nodes = 0;
    EXPECT_EQ(search(-32000, 32000, 3), s);
    EXPECT_EQ(search_nodes, 0u);
    EXPECT_EQ(move_list_top, top);
}

TEST(Search, StaticScoreAtOrAboveBetaOnePlyFromTheHorizonIsTaken) {
    after(START_FEN, "e2e4");
    const int16_t s = static_score();
    search_nodes = 0;
    EXPECT_EQ(search(-32000, s, 1), s);
    EXPECT_EQ(search_nodes, 0u);
    // Two plies from the horizon the moves are searched.
    search(-32000, s, 2);
    EXPECT_GT(search_nodes, 0u);
}

TEST(Search, CheckAtTheHorizonIsSearchedFullWidthWhileTheLineHasRoom) {
    // Black is mated on the back rank; only a full-width search of its
    // quiet moves finds that none is legal.
    after("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8");
    EXPECT_EQ(search(-32000, 32000, 0), mated_score(1));
    // Without room for the extension the capture search stands pat.
    ply_limit = 0;
    EXPECT_EQ(search(-32000, 32000, 0), static_score());
}

TEST(Search, NodesWithoutALegalMoveScoreMateOrZero) {
    struct Case {
        const char* fen;
        const char* move;
        int16_t expected;
        const char* what;
    };
    const Case cases[] = {
        {"7k/8/4Q1K1/8/8/8/8/8 w - - 0 1", "e6f7", 0, "every move loses the king, no check"},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8", mated_score(1), "every move loses the king, check"},
        {"knb5/pb1p4/p1p5/P1PP4/8/8/8/QR5K w - - 0 1", "d5d6", 0, "no move generated, no check"},
        {"knb5/pb1p4/p1pPN3/P1P5/8/8/8/7K w - - 0 1", "e6c7", mated_score(1), "no move generated, check"},
    };
    for (const Case& c : cases) {
        after(c.fen, c.move);
        EXPECT_EQ(search(-32000, 32000, 2), c.expected) << c.what;
    }
}

TEST(Search, CaptureSearchStandsPatWhenEveryCaptureLoses) {
    // Black's only capture, the queen taking a defended pawn, loses.
    after("4k3/8/8/3q4/3P4/2P1P3/8/4K3 w - - 0 1", "e1f1");
    EXPECT_EQ(search(-32000, 32000, 0), static_score());
}

TEST(Search, TheSameCutOffMoveTwiceFillsTwoKillerSlots) {
    after(START_FEN, "e2e4");
    search(-32000, -31000, 2);
    const int16_t cut = killers[1][0];
    EXPECT_NE(cut, 0);
    search(-32000, -31000, 2);
    EXPECT_EQ(killers[1][0], cut);
    EXPECT_EQ(killers[1][1], cut);
    EXPECT_EQ(killers[1][2], 0);
}

TEST(Search, PrincipalVariationMoveThatIsAlsoAKillerGets500) {
    set_fen(START_FEN);
    pv[0][0] = static_cast<int16_t>(code("g1f3"));
    killers[0][0] = static_cast<int16_t>(code("g1f3"));
    killers[0][1] = static_cast<int16_t>(code("b1c3"));
    generate_moves(1);
    EXPECT_EQ(move_list[chess_test::index_of("g1f3")].score, 500);
    EXPECT_EQ(move_list[chess_test::index_of("b1c3")].score, 150);
}

TEST(Search, PickNextMoveTakesTheFirstOfTheHighestAndMarksIt) {
    set_fen(START_FEN);
    generate_moves(1);
    move_list[3].score = 40;
    move_list[7].score = 40;
    move_list[5].score = 39;
    EXPECT_EQ(pick_next_move(), 3);
    EXPECT_EQ(move_list[3].score, -32000);
    EXPECT_EQ(pick_next_move(), 7);
    EXPECT_EQ(pick_next_move(), 5);
    for (int i = 0; i < ply_first_move[1]; ++i) move_list[i].score = -32000;
    EXPECT_EQ(pick_next_move(), -1);
}

TEST(Search, LeavesThePositionAsItFoundIt) {
    after("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e2a6");
    const chess_test::Snapshot before = chess_test::Snapshot::take();
    search(-32000, 32000, 3);
    EXPECT_TRUE(before == chess_test::Snapshot::take());
}

// ---- the root loop on small positions ----

TEST(RootSearch, SideWithoutAGeneratedMoveIsNotSearched) {
    // Every black piece is blocked: no iteration runs, so the window
    // cannot run away and no stale move is left to play.
    const RootResult found = root("knb5/pb1p4/p1pP4/P1P5/8/8/8/7K b - - 0 1", 9);
    EXPECT_FALSE(found.has_move);
    EXPECT_EQ(found.depth, 0);
    EXPECT_EQ(search_nodes, 0u);
}

TEST(RootSearch, StalemateIsNoWinForTheSideFarAhead) {
    const RootResult found = root("knb5/pb1p4/p1p5/P1PP4/8/8/8/QR5K w - - 0 1", 3);
    ASSERT_TRUE(found.has_move);
    EXPECT_NE(move_list[0].code, code("d5d6"));
    EXPECT_LT(found.score, 1000);
}

TEST(RootSearch, MateInOneShowsNoReplyInItsLine) {
    const RootResult found = root("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 1);
    ASSERT_TRUE(found.has_move);
    EXPECT_EQ(found.score, 31998);
    EXPECT_EQ(move_list[0].code, code("a1a8"));
    EXPECT_EQ(pv[0][1], 0);
}

TEST(RootSearch, MateInTwoIsFound) {
    // Nf6+ gxf6, Bxf7 mate.
    const RootResult found = root("r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 3);
    ASSERT_TRUE(found.has_move);
    EXPECT_EQ(found.score, 31996);
    EXPECT_EQ(move_list[0].code, code("d5f6"));
    EXPECT_EQ(pv[0][1], code("g7f6"));
    EXPECT_EQ(pv[0][2], code("c4f7"));
}

// ---- tarnolis search ----

TEST(SearchCommand, OneLinePerIterationThenTheBestMove) {
    TempDir dir;
    int status = -1;
    const std::vector<std::string> out = lines(run_and_read("search 3", status));
    EXPECT_EQ(status, 0) << last_err;
    const std::vector<std::string> expected = {
        "depth 1 move d2d3 score 27 nodes 22 pv d2d3",
        "depth 2 move d2d3 score 0 nodes 75 pv d2d3 d7d6",
        "depth 3 move c2c4 score 30 nodes 993 pv c2c4 d7d6 d2d3",
        "bestmove c2c4",
    };
    EXPECT_EQ(out, expected);
}

TEST(SearchCommand, TouchesNoFileOfTheCurrentDirectory) {
    TempDir dir;
    EXPECT_EQ(run_tarnolis({.args = {"search", "2"}}).status, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(SearchCommand, PositionsMovesAndResults) {
    TempDir dir;
    struct Case {
        const char* arguments;
        const char* last;
    };
    const Case cases[] = {
        {"search 2 startpos moves e2e4 e7e5 g1f3", "bestmove "},
        {"search 2 '4k3/1P6/8/8/8/8/8/K7 w - - 0 1' moves b7b8n e8e7", "bestmove "},
        {"search 1 '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1'", "bestmove a1a8"},
        {"search 2 '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1' moves a1a8", "no move: checkmate"},
        {"search 4 '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1'", "no move: stalemate"},
        {"search 9 'knb5/pb1p4/p1pP4/P1P5/8/8/8/7K b - -'", "no move: stalemate"},
        {"search 1 '8/P7/8/8/8/8/8/K6k w - - 0 1'", "bestmove a7a8q"},
        // A FEN may come as its fields, one argument each, or in parts.
        {"search 4 8/8/8/4k3/8/8/8/R3K3 w - -", "bestmove "},
        {"search 2 4k3/1P6/8/8/8/8/8/K7 w - - 0 1 moves b7b8n e8e7", "bestmove "},
        {"search 1 '8/P7/8/8/8/8/8/K6k w' - - 0 1", "bestmove a7a8q"},
    };
    for (const Case& c : cases) {
        int status = -1;
        const std::vector<std::string> out = lines(run_and_read(c.arguments, status));
        EXPECT_EQ(status, 0) << c.arguments << ": " << last_err;
        ASSERT_FALSE(out.empty()) << c.arguments;
        EXPECT_EQ(out.back().substr(0, std::string(c.last).size()), c.last) << c.arguments;
        const std::regex iteration("depth [0-9]+ move ([a-h][1-8][a-h][1-8][qrbn]?|none) score -?[0-9]+ nodes [0-9]+ pv( [a-h][1-8][a-h][1-8][qrbn]?)*");
        for (size_t i = 0; i + 1 < out.size(); ++i)
            EXPECT_TRUE(std::regex_match(out[i], iteration)) << c.arguments << ": " << out[i];
    }
}

TEST(SearchCommand, BadArgumentsFailWithAMessage) {
    TempDir dir;
    const char* bad[] = {
        "search",
        "search 0",
        "search 15",
        "search x",
        "search 2 'not a position'",
        "search 2 startpos e2e4",
        "search 2 startpos moves e2e5",
        "search 2 startpos moves e2",
        "search 2 startpos moves e2e4x",
        "search 2 '4k3/1P6/8/8/8/8/8/K7 w - - 0 1' moves b7b8n e8d7",
        "search 2 '4k3/8/8/8/8/8/8/K3R3 w - - 0 1'",
        "search 2 startpos moves e7e5",
        "search 2 8/8/8/4k3/8/8/8/R3K3 w - - 0 1 e2e4",
        "search 2 8/8/8/4k3/8/8/8/R3K3 w moves a1a2",
    };
    for (const char* arguments : bad) {
        int status = -1;
        const std::string out = run_and_read(arguments, status);
        EXPECT_EQ(status, 2) << arguments;
        EXPECT_EQ(out, "") << arguments;
        EXPECT_NE(last_err.find("tarnolis"), std::string::npos) << arguments;
    }
}

TEST(SearchCommand, SetsUpAFenAsTheEditorLeavesAPositionAndStartposAsANewGame) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(run_search_command({"1", "r3k2r/8/8/8/8/8/8/R3K1NR b Kq - 5 40"}), 0);
    testing::internal::GetCapturedStdout();
    // Black's move of the search is not made; the game's first half-move
    // is black's.
    EXPECT_EQ(half_move_count, 1);
    EXPECT_EQ(castled[WHITE], 0);
    EXPECT_EQ(castled[BLACK], 0);
    EXPECT_EQ(book_node, 0);
    // Every entry counts as moved, empty ones too (the development of the
    // evaluation counts entries 4..7 that way).
    for (const PieceEntry& p : white_pieces) {
        const bool keeps_right = p.square == chess_test::sq("e1") || p.square == chess_test::sq("h1");
        EXPECT_EQ(p.move_count, keeps_right ? 0 : 1) << p.square;
    }
    for (const PieceEntry& p : black_pieces) {
        const bool keeps_right = p.square == chess_test::sq("e8") || p.square == chess_test::sq("a8");
        EXPECT_EQ(p.move_count, keeps_right ? 0 : 1) << p.square;
    }

    // So a side without its minor pieces is developed: the queen on d2 is
    // drawn toward the king (-2 x 7), not held back (-15).
    testing::internal::CaptureStdout();
    ASSERT_EQ(run_search_command({"1", "4k3/8/8/8/8/8/3Q4/4K3 w - -"}), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(evaluate(-32000, 32000, side_to_move), piece_value[QUEEN] - 14);

    testing::internal::CaptureStdout();
    ASSERT_EQ(run_search_command({"1", "startpos", "moves", "g1f3"}), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(half_move_count, 1);
    for (const PieceEntry& p : white_pieces)
        EXPECT_EQ(p.move_count, p.square == chess_test::sq("f3") ? 1 : 0) << p.square;
}

// ---- tarnolis bench ----

// The bench at depth 5: the search's signature. A change meant only to make
// the program faster must leave every line as it is; a change of the
// evaluation or of the search changes it on purpose, in the same commit.
TEST(BenchCommand, ReferenceAtDepthFive) {
    const std::vector<std::string> reference = {
        "move c2c4 score 17 nodes 49132",
        "move g1f3 score 15 nodes 123299",
        "move c6a5 score -62 nodes 117982",
        "move f1d3 score 4 nodes 219844",
        "move c4c5 score 18 nodes 138943",
        "move d2d3 score 13 nodes 278303",
        "move e2a6 score 11 nodes 230472",
        "move c3d5 score 54 nodes 201030",
        "move a1c1 score 114 nodes 146090",
        "move d4c6 score 66 nodes 137636",
        "move e4e5 score 106 nodes 131703",
        "move d8d7 score 13 nodes 160127",
        "move f1e2 score 12 nodes 499113",
        "move d5f6 score 31996 nodes 87858",
        "move h5f7 score 31998 nodes 49122",
        "move a1a8 score 31998 nodes 9253",
        "move h1h8 score 31998 nodes 24590",
        "move g1h1 score -396 nodes 30938",
        "move d7c8r score 542 nodes 87766",
        "move a7a8q score 703 nodes 24510",
        "move g2g1q score 951 nodes 23881",
        "move b4f4 score 4 nodes 12945",
        "move e2e3 score 196 nodes 953",
        "move g2f3 score 566 nodes 17493",
        "move g3g4 score 13 nodes 1294",
        "move c4c1 score 0 nodes 51904",
        "move d5c6 score 402 nodes 33627",
        "no move: checkmate nodes 95",
        "no move: stalemate nodes 15",
        "no move: stalemate nodes 0",
    };
    std::string first_run;
    for (int run = 0; run < 2; ++run) {
        testing::internal::CaptureStdout();
        ASSERT_EQ(run_bench_command("5"), 0);
        const std::string text = testing::internal::GetCapturedStdout();
        const std::vector<std::string> out = lines(text);
        ASSERT_EQ(out.size(), reference.size() + 1) << text;
        const std::vector<std::string>& fens = bench_positions();
        uint64_t sum = 0;
        for (size_t i = 0; i < reference.size(); ++i) {
            EXPECT_EQ(out[i], fens[i] + ": " + reference[i]);
            sum += std::stoull(out[i].substr(out[i].rfind(' ') + 1));
        }
        const std::regex last("nodes ([0-9]+) time [0-9]+\\.[0-9]{3} nps [0-9]+");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(out.back(), m, last)) << out.back();
        EXPECT_EQ(std::stoull(m[1].str()), sum);
        // A second run prints the same lines: nothing carries over.
        const std::string positions = text.substr(0, text.rfind("nodes "));
        if (run == 0) first_run = positions;
        else EXPECT_EQ(positions, first_run);
    }
}

TEST(BenchCommand, BadDepthFailsWithAMessage) {
    TempDir dir;
    for (const char* arguments : {"bench 0", "bench 15", "bench x", "bench 3 4"}) {
        int status = -1;
        EXPECT_EQ(run_and_read(arguments, status), "") << arguments;
        EXPECT_EQ(status, 2) << arguments;
    }
}
