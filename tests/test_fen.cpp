// Setting positions from FEN: slots, counts, material, and refusals that
// leave the game state untouched.
#include <gtest/gtest.h>

#include "chess_support.h"
#include "state/board_check.h"

using namespace chess_test;

TEST(Fen, StartPositionSlotsAndValues) {
    set_fen(START_FEN);
    EXPECT_TRUE(board_is_ok());
    struct Expect {
        int slot;
        const char* square;
        int type;
    };
    const Expect slots[] = {{0, "e1", KING},   {1, "d1", QUEEN},   {2, "a1", ROOK},   {3, "h1", ROOK},
                            {4, "c1", BISHOP}, {5, "f1", BISHOP},  {6, "b1", KNIGHT}, {7, "g1", KNIGHT},
                            {8, "a2", PAWN},   {15, "h2", PAWN}};
    for (const Expect& e : slots) {
        EXPECT_EQ(white_pieces[e.slot].square, sq(e.square)) << e.slot;
        EXPECT_EQ(white_pieces[e.slot].code, e.type) << e.slot;
        std::string mirrored = e.square;
        mirrored[1] = static_cast<char>('9' - (mirrored[1] - '0'));
        EXPECT_EQ(black_pieces[e.slot].square, sq(mirrored.c_str())) << e.slot;
        EXPECT_EQ(black_pieces[e.slot].code, -e.type) << e.slot;
    }
    // Castling rights leave king and rooks unmoved; the rest count as moved.
    for (int slot : {0, 2, 3}) {
        EXPECT_EQ(white_pieces[slot].move_count, 0);
        EXPECT_EQ(black_pieces[slot].move_count, 0);
    }
    for (int slot : {1, 4, 5, 6, 7, 8, 15}) EXPECT_EQ(white_pieces[slot].move_count, 1) << slot;
    EXPECT_EQ(side_to_move, WHITE);
    EXPECT_EQ(half_move_count, 0);
    EXPECT_EQ(ep_square[0], 0);
    EXPECT_EQ(material[0], 0);
    EXPECT_EQ(non_pawn_material[0], 2 * (900 + 2 * 500 + 2 * 350 + 2 * 340));
    EXPECT_EQ(castled[WHITE], 0);
    EXPECT_EQ(castled[BLACK], 0);
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(ply_first_move[0], 0);
    EXPECT_EQ(move_list_top, 0);
}

TEST(Fen, FieldsAndMaterial) {
    // Black to move at move 12 with a queen against a rook, en passant on e3.
    set_fen("4k3/8/8/8/4Pp2/8/7r/Q3K3 b - e3 0 12");
    EXPECT_EQ(side_to_move, BLACK);
    EXPECT_EQ(half_move_count, 2 * 11 + 1);
    EXPECT_EQ(ep_square[0], sq("e3"));
    EXPECT_EQ(material[0], 500 + 100 - 900 - 100);
    EXPECT_EQ(non_pawn_material[0], 900 + 500);
    EXPECT_TRUE(board_is_ok());

    // The move counters may be left out.
    set_fen("4k3/8/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(half_move_count, 0);
}

TEST(Fen, CastlingRightsChooseTheUnmovedPieces) {
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
    EXPECT_EQ(white_pieces[0].move_count, 0);
    EXPECT_EQ(black_pieces[0].move_count, 0);
    auto count_on = [](const PieceEntry* list, const char* square) {
        for (int slot = 0; slot < PIECE_SLOTS; ++slot)
            if (list[slot].square == sq(square)) return static_cast<int>(list[slot].move_count);
        return -1;
    };
    EXPECT_EQ(count_on(white_pieces, "h1"), 0);
    EXPECT_EQ(count_on(white_pieces, "a1"), 1);
    EXPECT_EQ(count_on(black_pieces, "a8"), 0);
    EXPECT_EQ(count_on(black_pieces, "h8"), 1);

    // Without rights the king counts as moved.
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
    EXPECT_EQ(white_pieces[0].move_count, 1);
}

TEST(Fen, CastlingRooksGetTheRookSlotsBeforeOthers) {
    // Three white rooks: the ones on a1 and h1 keep their rights and so take
    // slots 2 and 3; the one on d1 (an extra piece) takes slot 15.
    set_fen("4k3/8/8/8/8/8/8/R2RK2R w KQ - 0 1");
    EXPECT_EQ(white_pieces[2].square, sq("a1"));
    EXPECT_EQ(white_pieces[3].square, sq("h1"));
    EXPECT_EQ(white_pieces[15].square, sq("d1"));
    generate_moves(1);
    EXPECT_GE(index_of("e1g1", 7), 0);

    // Extra pieces take free slots from 15 down while pawns fill 8 up.
    set_fen("4k3/8/PPPPPPP1/8/8/8/8/QQ2K3 w - - 0 1");
    EXPECT_EQ(white_pieces[1].square, sq("a1"));
    EXPECT_EQ(white_pieces[15].square, sq("b1"));
    for (int slot = 8; slot <= 14; ++slot) EXPECT_EQ(white_pieces[slot].code, PAWN) << slot;
    EXPECT_TRUE(board_is_ok());
}

TEST(Fen, RefusedTextsChangeNothing) {
    const char* bad[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",          // seven ranks
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w - - 0 1",   // nine ranks
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",     // nine squares
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",    // nine pieces
        "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",      // seven squares
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w - - 0 1",     // unknown letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x - - 0 1",     // side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqK - 0 1", // right twice
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w X - 0 1",     // bad right
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - e9 0 1",    // bad square
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - e3 0 1",    // target on the wrong rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - e6 0 1",    // no pawn passed e6
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - x 1",     // clock
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 0",     // move number
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 99999", // move number too large
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0",       // five fields
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1 x",   // seven fields
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",     // no black king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w - - 0 1",     // two white kings
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNP w - - 0 1",     // pawn on rank 1
        "rnbqkbnp/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",     // pawn on rank 8
        "4k3/8/8/8/P7/PPPPPPPP/8/4K3 w - - 0 1",                     // nine pawns
        "QQQQQQQQ/QQQQQQQQ/8/8/8/8/8/k3K3 w - - 0 1",                 // seventeen pieces
        "4k3/8/PPPPPPPP/8/8/8/8/QQ2K3 w - - 0 1",                    // no free slot for the second queen
        "4k3/8/8/8/8/8/8/4K3 w K - 0 1",                             // right without the rook
        "4k3/8/8/8/8/8/8/R3K3 w Qk - 0 1",                           // right without the black rook
        "4k3/8/8/8/8/8/8/1R2K3 w Q - 0 1",                           // rook not in the corner
        "4k3/8/8/8/8/8/8/R2K4 w Q - 0 1",                            // king not on e1
        "4k3/8/8/8/8/8/8/4K2R w - - 0 1 ",                           // (valid, trailing blank)
        "4k2R/8/8/8/8/8/8/4K3 w - - 0 1",                            // black, not to move, in check
    };
    for (const char* fen : bad) {
        set_fen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 7");
        material[3] = 77;
        const Snapshot before = Snapshot::take();
        const int16_t ep = ep_square[0], bal = material[0], npm = non_pawn_material[0];
        std::string error;
        const bool accepted = set_position_from_fen(fen, error);
        if (std::string(fen) == "4k3/8/8/8/8/8/8/4K2R w - - 0 1 ") {
            EXPECT_TRUE(accepted) << error;
            continue;
        }
        EXPECT_FALSE(accepted) << "accepted: " << fen;
        EXPECT_FALSE(error.empty()) << fen;
        EXPECT_TRUE(Snapshot::take() == before) << fen;
        EXPECT_EQ(ep_square[0], ep);
        EXPECT_EQ(material[0], bal);
        EXPECT_EQ(non_pawn_material[0], npm);
    }
}

TEST(Fen, SideToMoveInCheckIsAccepted) {
    set_fen("4k3/8/8/8/8/8/8/4K2r w - - 0 1");
    EXPECT_EQ(is_square_attacked(white_pieces[0].square, BLACK), 1);
}
