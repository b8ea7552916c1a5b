// A reference of everything the rules of movement produce on a tree of
// varied positions: every generated record (code, detail, score) in order,
// the mobility, the stacks make writes, the attack test on every square and
// the position after each unmake. A faster generator, make, unmake or
// attack test must reproduce it exactly.
#include <gtest/gtest.h>

#include <cstdint>

#include "chess_support.h"

using namespace chess_test;

namespace {

struct Signature {
    uint64_t value = 0;
    void add(int x) { value = value * 1000003 + static_cast<uint16_t>(x); }
};

// walk(sig, depth) folds this node and everything below it into sig: the
// attack test on every playing square for both sides at the upper depths,
// the moves of both generation modes, and after each make the stacks of
// the new depth.
void walk(Signature& sig, int depth) {
    if (depth >= 2) {
        for (int s = 21; s <= 98; ++s) {
            if (board[s] == BORDER) continue;
            sig.add(is_square_attacked(s, WHITE) * 2 + is_square_attacked(s, BLACK));
        }
    }
    generate_moves(0);
    sig.add(mobility[ply]);
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
        sig.add(move_list[i].code);
        sig.add(move_list[i].detail);
        sig.add(move_list[i].score);
    }
    move_list_top = ply_first_move[ply];
    generate_moves(1);
    sig.add(mobility[ply]);
    sig.add(move_list_top);
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
        sig.add(move_list[i].code);
        sig.add(move_list[i].detail);
        sig.add(move_list[i].score);
    }
    if (depth == 0) {
        move_list_top = ply_first_move[ply];
        return;
    }
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
        const Snapshot before = Snapshot::take();
        make_move(i);
        sig.add(ep_square[ply]);
        sig.add(material[ply]);
        sig.add(non_pawn_material[ply]);
        sig.add(ply_to_square[ply]);
        sig.add(second_piece[ply]);
        sig.add(castled[WHITE] * 2 + castled[BLACK]);
        sig.add(is_square_attacked(pieces_of(-side_to_move)[0].square, side_to_move));
        walk(sig, depth - 1);
        unmake_move(i);
        EXPECT_TRUE(Snapshot::take() == before) << "move " << move_list[i].code;
    }
    move_list_top = ply_first_move[ply];
}

}  // namespace

TEST(RulesReference, TreesOfVariedPositions) {
    struct {
        const char* fen;
        uint64_t signature;
    } const cases[] = {
        {START_FEN, 9597136860692164137u},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4933592896574814111u},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 15763899374859348753u},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3852572805687753351u},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 5371331078940394184u},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 7167014453565508886u},
        {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", 5451301304548580505u},
    };
    for (const auto& c : cases) {
        set_fen(c.fen);
        // Ordering bonuses at every depth: a few codes that occur in these
        // trees and some that do not.
        const int16_t codes[] = {3555, 2536, 5243, 6676, 8373, 7776, 4151, 2324, 0, 9000};
        for (int d = 0; d < MAX_PLY; ++d) {
            pv[0][d] = codes[d % 10];
            for (int k = 0; k < KILLER_SLOTS; ++k) killers[d][k] = codes[(d + 3 * k + 1) % 10];
        }
        Signature sig;
        walk(sig, 3);
        EXPECT_EQ(sig.value, c.signature) << c.fen;
    }
}
