// Making and unmaking moves: the board and the lists, the per-depth stacks,
// en passant, promotion, castling, and commit_ply.
#include <gtest/gtest.h>

#include "chess_support.h"
#include "state/board_check.h"

using namespace chess_test;

namespace {

// play(move, detail) generates at the current depth and makes the move;
// returns its index.
int play(const char* move, int detail = -9999) {
    generate_moves(1);
    const int i = index_of(move, detail);
    EXPECT_GE(i, 0) << move;
    if (i >= 0) make_move(i);
    return i;
}

// slot_on(side, square) is the slot of the side's entry on the square.
int slot_on(int side, const char* square) {
    for (int slot = 0; slot < PIECE_SLOTS; ++slot)
        if (pieces_of(side)[slot].square == sq(square)) return slot;
    return -1;
}

}  // namespace

TEST(MakeMove, DoubleStepSetsTheTargetForOneDepth) {
    set_fen(START_FEN);
    material[0] = 37;
    const Snapshot before = Snapshot::take();
    const int i = play("e2e4", 4500);
    EXPECT_EQ(ply, 1);
    EXPECT_EQ(side_to_move, BLACK);
    EXPECT_EQ(half_move_count, 1);
    EXPECT_EQ(last_move_index, i);
    EXPECT_EQ(ep_square[1], 45);
    EXPECT_EQ(ply_to_square[1], sq("e4"));
    EXPECT_EQ(material[1], -37);
    EXPECT_EQ(non_pawn_material[1], non_pawn_material[0]);
    EXPECT_EQ(board[sq("e4")], PAWN);
    EXPECT_EQ(board[sq("e2")], EMPTY);
    EXPECT_EQ(white_pieces[12].square, sq("e4"));  // the e-pawn's slot
    EXPECT_EQ(white_pieces[12].move_count, 2);      // from 1, as FEN sets it

    const int j = play("g8f6");
    EXPECT_EQ(ep_square[2], 0);
    EXPECT_EQ(material[2], 37);
    unmake_move(j);
    unmake_move(i);
    EXPECT_TRUE(Snapshot::take() == before);
}

TEST(MakeMove, EnPassantRemovesThePawnBesideAndPutsItBack) {
    set_fen("rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3");
    material[0] = 0;
    const int victim_slot = slot_on(BLACK, "d5");
    ASSERT_GE(victim_slot, 8);
    const Snapshot before = Snapshot::take();
    const int npm = non_pawn_material[0];

    const int i = play("e5d6", 6401);
    EXPECT_EQ(board[sq("d5")], EMPTY);
    EXPECT_EQ(board[sq("d6")], PAWN);
    EXPECT_EQ(black_pieces[victim_slot].square, 0);
    EXPECT_EQ(second_piece[1], victim_slot);
    EXPECT_EQ(material[1], -100);
    EXPECT_EQ(non_pawn_material[1], npm);
    EXPECT_EQ(ep_square[1], 0);

    unmake_move(i);
    EXPECT_EQ(board[sq("d5")], -PAWN);
    EXPECT_EQ(black_pieces[victim_slot].square, sq("d5"));
    EXPECT_EQ(black_pieces[victim_slot].code, -PAWN);
    EXPECT_TRUE(Snapshot::take() == before);
}

TEST(MakeMove, CaptureFindsTheVictimFromSlotOneAndRestoresIt) {
    set_fen("4k3/8/8/3r4/8/4N3/8/4K3 w - - 0 1");
    material[0] = 20;
    const int npm = non_pawn_material[0];
    const int rook_slot = slot_on(BLACK, "d5");
    const Snapshot before = Snapshot::take();
    const int i = play("e3d5", ROOK);
    EXPECT_EQ(black_pieces[rook_slot].square, 0);
    EXPECT_EQ(second_piece[1], rook_slot);
    EXPECT_EQ(material[1], -20 - 500);
    EXPECT_EQ(non_pawn_material[1], npm - 500);
    unmake_move(i);
    EXPECT_TRUE(Snapshot::take() == before);

    // A pawn captured changes the balance but not the non-pawn material.
    set_fen("4k3/8/8/3p4/8/4N3/8/4K3 w - - 0 1");
    const int npm2 = non_pawn_material[0];
    play("e3d5", PAWN);
    EXPECT_EQ(material[1], -material[0] - 100);
    EXPECT_EQ(non_pawn_material[1], npm2);
}

TEST(MakeMove, PromotionWithCaptureMaterialArithmetic) {
    set_fen("b3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    const int slot = slot_on(WHITE, "b7");
    ASSERT_GE(slot, 8);
    const int npm = non_pawn_material[0];
    const int bal = material[0];
    const Snapshot before = Snapshot::take();
    const int i = play("b7a8", 53);
    // The bishop comes off (350), the pawn becomes a queen (+800 for white).
    EXPECT_EQ(material[1], -bal - 350 - (900 - 100));
    EXPECT_EQ(non_pawn_material[1], npm - 350 + 900);
    EXPECT_EQ(board[sq("a8")], QUEEN);
    EXPECT_EQ(white_pieces[slot].code, QUEEN);
    EXPECT_EQ(white_pieces[slot].square, sq("a8"));
    unmake_move(i);
    EXPECT_EQ(white_pieces[slot].code, PAWN);
    EXPECT_EQ(board[sq("b7")], PAWN);
    EXPECT_EQ(board[sq("a8")], -BISHOP);
    EXPECT_TRUE(Snapshot::take() == before);

    // Black promotes to a knight without a capture.
    set_fen("4k3/8/8/8/8/8/6p1/K7 b - - 0 1");
    const int bslot = slot_on(BLACK, "g2");
    const int bal2 = material[0];
    play("g2g1", 40);
    EXPECT_EQ(board[sq("g1")], -KNIGHT);
    EXPECT_EQ(black_pieces[bslot].code, -KNIGHT);
    EXPECT_EQ(material[1], -bal2 - (340 - 100));
}

TEST(MakeMove, CastlingMovesTheRookAndItsCount) {
    struct Case {
        const char* fen;
        const char* king_move;
        int detail;
        const char* rook_from;
        const char* rook_to;
        int side;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 7, "h1", "f1", WHITE},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", 8, "a1", "d1", WHITE},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", 7, "h8", "f8", BLACK},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", 8, "a8", "d8", BLACK},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        const int rook_slot = slot_on(c.side, c.rook_from);
        ASSERT_TRUE(rook_slot == 2 || rook_slot == 3) << c.king_move;
        const Snapshot before = Snapshot::take();
        const int i = play(c.king_move, c.detail);
        PieceEntry* list = pieces_of(c.side);
        EXPECT_EQ(board[sq(c.rook_from)], EMPTY);
        EXPECT_EQ(board[sq(c.rook_to)], ROOK * c.side);
        EXPECT_EQ(board[sq(c.king_move + 2)], KING * c.side);
        EXPECT_EQ(list[rook_slot].square, sq(c.rook_to));
        EXPECT_EQ(list[rook_slot].move_count, 1);
        EXPECT_EQ(list[0].move_count, 1);
        EXPECT_EQ(second_piece[1], rook_slot);
        EXPECT_EQ(castled[c.side], 1);
        EXPECT_EQ(castled[-c.side], 0);
        EXPECT_EQ(material[1], -material[0]);
        unmake_move(i);
        EXPECT_EQ(list[rook_slot].move_count, 0);
        EXPECT_EQ(castled[c.side], 0);
        EXPECT_TRUE(Snapshot::take() == before) << c.king_move;
    }
}

TEST(MakeMove, QuietMoveNegatesMaterialAndCountsMoves) {
    set_fen(START_FEN);
    material[0] = -250;
    non_pawn_material[0] = 1234;
    const int knight = slot_on(WHITE, "g1");
    play("g1f3", 0);
    EXPECT_EQ(material[1], 250);
    EXPECT_EQ(non_pawn_material[1], 1234);
    EXPECT_EQ(white_pieces[knight].move_count, 2);
    EXPECT_EQ(ply_to_square[1], sq("f3"));
    EXPECT_TRUE(board_is_ok());
}

TEST(MakeMove, CommitPly) {
    // At depth 0 nothing changes.
    set_fen(START_FEN);
    ep_square[0] = 0;
    material[0] = 11;
    non_pawn_material[0] = 22;
    ep_square[1] = 45;
    material[1] = 33;
    commit_ply();
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(ep_square[0], 0);
    EXPECT_EQ(material[0], 11);
    EXPECT_EQ(non_pawn_material[0], 22);

    // After a game move depth 1 becomes depth 0; other stacks keep theirs.
    play("e2e4");
    const int16_t to = ply_to_square[1];
    const int16_t first = ply_first_move[1];
    commit_ply();
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(ep_square[0], 45);
    EXPECT_EQ(material[0], -11);
    EXPECT_EQ(non_pawn_material[0], 22);
    EXPECT_EQ(ply_to_square[1], to);
    EXPECT_EQ(ply_first_move[1], first);
    EXPECT_EQ(side_to_move, BLACK);
    EXPECT_EQ(half_move_count, 1);

    // The next game move works from the new depth 0.
    play("d7d5");
    EXPECT_EQ(ep_square[1], 74);
    EXPECT_EQ(material[1], 11);
}

TEST(MakeMove, ListsChangedFromOutsideAreFollowed) {
    // The knight of slot 7 has stood on g1 and f3; the next position puts
    // the rook of slot 2 on g1 and the knight of slot 6 on f3.
    set_fen(START_FEN);
    const int i = play("g1f3");
    unmake_move(i);
    set_fen("4k3/8/8/8/8/5N2/8/4K1R1 w - - 0 1");
    ASSERT_EQ(slot_on(WHITE, "g1"), 2);
    ASSERT_EQ(slot_on(WHITE, "f3"), 6);
    const Snapshot before = Snapshot::take();
    const int rook = play("g1g4");
    EXPECT_EQ(white_pieces[2].square, sq("g4"));
    EXPECT_EQ(white_pieces[2].move_count, 2);
    EXPECT_TRUE(board_is_ok());
    const int reply = play("e8d8");
    const int knight = play("f3e5");
    EXPECT_EQ(white_pieces[6].square, sq("e5"));
    unmake_move(knight);
    unmake_move(reply);
    unmake_move(rook);
    EXPECT_TRUE(Snapshot::take() == before);

    // An entry moved by hand (as the position editor does) is found too.
    white_pieces[6].square = static_cast<int16_t>(sq("b1"));
    board[sq("f3")] = EMPTY;
    board[sq("b1")] = KNIGHT;
    play("b1c3");
    EXPECT_EQ(white_pieces[6].square, sq("c3"));
    EXPECT_TRUE(board_is_ok());
}

TEST(MakeMove, BoardCheckNoticesDrift) {
    set_fen(START_FEN);
    EXPECT_TRUE(board_is_ok());
    board[sq("e4")] = PAWN;  // a piece without an entry
    EXPECT_FALSE(board_is_ok());
    set_fen(START_FEN);
    white_pieces[9].square = sq("e4");  // an entry without its piece
    EXPECT_FALSE(board_is_ok());
    set_fen(START_FEN);
    black_pieces[9].code = PAWN;  // a white code in the black list
    board[black_pieces[9].square] = PAWN;
    EXPECT_FALSE(board_is_ok());
}
