// Playing a move by the rules: moves typed in the game, the same moves
// played by the rules alone, given to tarnolis search and to the UCI front
// reach one game state, and the first search from it counts the same nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "chess_support.h"
#include "cli/search.h"
#include "control/move_entry.h"
#include "control/play_by_rules.h"
#include "engine/driver.h"
#include "state/square.h"
#include "uci/uci_input.h"
#include "uci/uci_session.h"

namespace {

using namespace chess_test;

class PlayByRulesTest : public GameTest {};

// words(text) splits a line at its blanks.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// lines(text) splits printed output into its lines.
std::vector<std::string> lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// snapshot() is the part of the game state a move and the next search
// read: the board and the lists, the stacks of the first depths with the
// mobility the first evaluations compare, the counters and the book walk.
std::vector<int> snapshot() {
    std::vector<int> s(board, board + BOARD_CELLS);
    for (const PieceEntry* list : {white_pieces, black_pieces})
        for (int i = 0; i < PIECE_SLOTS; ++i) s.insert(s.end(), {list[i].square, list[i].move_count, list[i].code});
    for (int d = 0; d < 3; ++d) s.insert(s.end(), {ep_square[d], material[d], non_pawn_material[d], mobility[d]});
    s.insert(s.end(), {ply_first_move[0], ply_first_move[1], castled[BLACK], castled[WHITE], ply, side_to_move,
                       half_move_count, last_move_index, book_node});
    return s;
}

// nodes_of_search(depth) searches the position on the board as the
// command-line search does and counts its nodes.
uint64_t nodes_of_search(int depth) {
    commit_ply();
    RootLimits limits;
    limits.depth = static_cast<int16_t>(depth);
    SearchListenerScope silent(nullptr);
    search_root(limits);
    return search_nodes;
}

// last_nodes(lines, prefix) is the node count on the last line that starts
// with the prefix ("... nodes N ..."), -1 without one.
long long last_nodes(const std::vector<std::string>& lines, const std::string& prefix) {
    long long nodes = -1;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) != 0) continue;
        const std::vector<std::string> w = words(line);
        for (size_t i = 0; i + 1 < w.size(); ++i)
            if (w[i] == "nodes") nodes = std::stoll(w[i + 1]);
    }
    return nodes;
}

TEST_F(PlayByRulesTest, TypedMovesAndEveryOtherFrontReachTheSameStateAndSearchAlike) {
    const int depth = 3;
    const char* games[] = {
        "e2e4 e7e5 b1c3",
        "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5",                      // captures, a queen out early
        "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f6e4",            // castling, then a capture
        "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4 e2e3 e8g8 f1d3 d7d5",  // both sides castle
    };
    for (const char* game : games) {
        const std::vector<std::string> moves = words(game);

        // The game: the standard position as a new game begins it, the
        // moves typed in play mode 2 (no computer answers), no book; the
        // built-in tables, which the other fronts search with.
        fresh_state();
        load_default_evaluation_tables();
        ASSERT_TRUE(load_standard_position());
        play_mode = 2;
        for (const std::string& m : moves) {
            std::string typed = m;
            for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            ASSERT_EQ(play_move_text(typed), 1) << game << ": " << m;
        }
        const std::vector<int> typed_state = snapshot();
        const uint64_t typed_nodes = nodes_of_search(depth);

        // The same moves by the rules alone.
        fresh_state();
        load_default_evaluation_tables();
        ASSERT_TRUE(load_standard_position());
        for (const std::string& m : moves) {
            int from = 0, to = 0, promotion = 0;
            ASSERT_TRUE(parse_coordinate_move(m, from, to, promotion)) << m;
            ASSERT_EQ(play_move_by_rules(from, to, promotion), MovePlay::played) << game << ": " << m;
        }
        EXPECT_EQ(snapshot(), typed_state) << game;
        EXPECT_EQ(nodes_of_search(depth), typed_nodes) << game;

        // tarnolis search and UCI's position count the game's nodes.
        std::vector<std::string> arguments = {std::to_string(depth), "startpos", "moves"};
        arguments.insert(arguments.end(), moves.begin(), moves.end());
        testing::internal::CaptureStdout();
        ASSERT_EQ(run_search_command(arguments), 0) << game;
        const std::vector<std::string> search_out = lines(testing::internal::GetCapturedStdout());
        EXPECT_EQ(last_nodes(search_out, "depth " + std::to_string(depth) + " "), static_cast<long long>(typed_nodes))
            << game;

        ListInput input({"setoption name OwnBook value false", std::string("position startpos moves ") + game,
                         "go depth " + std::to_string(depth)});
        std::vector<std::string> uci_out;
        UciSession session(input, [&uci_out](const std::string& line) { uci_out.push_back(line); });
        session.run();
        EXPECT_EQ(last_nodes(uci_out, "info depth " + std::to_string(depth) + " nodes"),
                  static_cast<long long>(typed_nodes))
            << game;
    }
}

TEST(SearchCommandMoves, AreThoseOfTheGame) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(run_search_command({"1", "startpos", "moves", "e2e4", "e7e5", "b1c3"}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "depth 1 move d7d6 score 20 nodes 33 pv d7d6\nbestmove d7d6\n");
}

TEST_F(PlayByRulesTest, WhatItDoesWithEachKindOfMove) {
    struct Case {
        const char* fen;
        const char* move;
        int promotion;
        MovePlay expected;
        int piece_on_to;  // signed code on the destination afterwards
    };
    const Case cases[] = {
        {START_FEN, "e2e4", 0, MovePlay::played, PAWN},
        {START_FEN, "e2e5", 0, MovePlay::no_such_move, EMPTY},
        {START_FEN, "e2e4", QUEEN, MovePlay::no_such_move, EMPTY},  // no promotion to name
        {"4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1", "d2d3", 0, MovePlay::illegal, EMPTY},  // pinned
        {"4k3/1P6/8/8/8/8/8/K7 w - - 0 1", "b7b8", 0, MovePlay::needs_promotion, EMPTY},
        {"4k3/1P6/8/8/8/8/8/K7 w - - 0 1", "b7b8", KNIGHT, MovePlay::played, KNIGHT},
        {"4k3/1P6/8/8/8/8/8/K7 w - - 0 1", "b7b8", ROOK, MovePlay::played, ROOK},
        {"4k3/1P6/8/8/8/8/8/K7 w - - 0 1", "b7b8", KING, MovePlay::no_such_move, EMPTY},
    };
    for (const Case& c : cases) {
        fresh_state();
        set_position(c.fen);
        int from = 0, to = 0, unused = 0;
        ASSERT_TRUE(parse_coordinate_move(c.move, from, to, unused));
        const std::vector<int> before = snapshot();
        const int16_t before_half_moves = half_move_count;
        std::vector<int> seen_on_from;
        const MovePlay played =
            play_move_by_rules(from, to, c.promotion, [&](int index) { seen_on_from.push_back(board[move_list[index].code / 100]); });
        EXPECT_EQ(played, c.expected) << c.fen << " " << c.move;
        EXPECT_EQ(board[to], c.piece_on_to) << c.fen << " " << c.move;
        if (played == MovePlay::played) {
            EXPECT_EQ(half_move_count, before_half_moves + 1);
            EXPECT_EQ(move_list[last_move_index].code, from * 100 + to);
        } else {
            // Nothing made; only moves generated past the current ones.
            EXPECT_EQ(half_move_count, before_half_moves) << c.move;
            const std::vector<int> after = snapshot();
            EXPECT_TRUE(std::equal(before.begin(), before.begin() + BOARD_CELLS, after.begin())) << c.move;
        }
        // The caller sees the move found before it is made, a refused one too.
        const bool found = c.expected == MovePlay::played || c.expected == MovePlay::illegal;
        EXPECT_EQ(seen_on_from, found ? std::vector<int>{PAWN} : std::vector<int>{}) << c.move;
    }
}

}  // namespace
