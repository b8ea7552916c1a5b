// The square attack test on positions built by hand.
#include <gtest/gtest.h>

#include "chess_support.h"

using namespace chess_test;

namespace {

// A positive code is a white piece, a negative one black.
struct Piece {
    int code;
    const char* square;
};

// One row of the table: by_side is the attacker asked about, expected the exact result 1 or 0, and
// why the text shown on failure.
struct Case {
    const char* why;
    std::vector<Piece> pieces;
    const char* target;
    int by_side;
    int expected;
};

// board_with(pieces) is a fresh state whose board holds just the pieces (the
// test reads only the board).
void board_with(const std::vector<Piece>& pieces) {
    // The board is shared by all cases, so it is renewed before the pieces go on. Only board cells
    // are written here, and a second piece on the same square would replace the first.
    fresh_state();
    for (const Piece& p : pieces) board[sq(p.square)] = static_cast<int16_t>(p.code);
}

}  // namespace

TEST(AttackTest, Cases) {
    // Most attacks are paired with a near miss. Squares are 10 x (rank + 1) + file, so the pawn on
    // c4 = 53 takes b5 = 62 and d5 = 64, steps of 9 and 11. The pawn on b3 = 42 lies on the same
    // diagonal as d5, but 22 away, so it must not count although a line search from d5 would meet
    // it.
    const Case cases[] = {
        {"king one step orthogonally", {{KING, "d4"}}, "d5", WHITE, 1},
        {"king one step diagonally", {{-KING, "d4"}}, "e3", BLACK, 1},
        {"king two steps away", {{KING, "d4"}}, "d6", WHITE, 0},
        {"king two steps diagonally", {{KING, "d4"}}, "f6", WHITE, 0},
        {"rook along a file", {{ROOK, "a1"}}, "a8", WHITE, 1},
        {"rook along a row", {{-ROOK, "h4"}}, "a4", BLACK, 1},
        {"rook blocked by own piece", {{ROOK, "a1"}, {KNIGHT, "a4"}}, "a8", WHITE, 0},
        {"rook blocked by enemy piece", {{ROOK, "a1"}, {-PAWN, "a4"}}, "a8", WHITE, 0},
        {"rook not on a diagonal", {{ROOK, "a1"}}, "b2", WHITE, 0},
        {"bishop on a diagonal", {{BISHOP, "a1"}}, "h8", WHITE, 1},
        {"bishop not on a file", {{BISHOP, "a1"}}, "a2", WHITE, 0},
        {"bishop blocked", {{-BISHOP, "a1"}, {-PAWN, "c3"}}, "h8", BLACK, 0},
        {"queen on a file", {{QUEEN, "d1"}}, "d8", WHITE, 1},
        {"queen on a row", {{QUEEN, "d1"}}, "h1", WHITE, 1},
        {"queen on a diagonal", {{QUEEN, "d1"}}, "h5", WHITE, 1},
        {"queen on the other diagonal", {{QUEEN, "d1"}}, "a4", WHITE, 1},
        {"queen off her lines", {{QUEEN, "d1"}}, "e3", WHITE, 0},
        {"white pawn c4 takes b5", {{PAWN, "c4"}}, "b5", WHITE, 1},
        {"white pawn c4 takes d5", {{PAWN, "c4"}}, "d5", WHITE, 1},
        {"white pawn does not attack ahead", {{PAWN, "c4"}}, "c5", WHITE, 0},
        {"white pawn does not attack backwards", {{PAWN, "c4"}}, "b3", WHITE, 0},
        {"black pawn c5 takes b4", {{-PAWN, "c5"}}, "b4", BLACK, 1},
        {"black pawn c5 takes d4", {{-PAWN, "c5"}}, "d4", BLACK, 1},
        {"black pawn does not attack upwards", {{-PAWN, "c5"}}, "d6", BLACK, 0},
        {"pawn met along a line does not count", {{PAWN, "c3"}}, "c8", WHITE, 0},
        {"pawn two diagonal steps away", {{PAWN, "b3"}}, "d5", WHITE, 0},
        {"knight jumps over pieces", {{KNIGHT, "g1"}, {PAWN, "f2"}, {PAWN, "g2"}, {PAWN, "h2"}}, "f3", WHITE, 1},
        {"knight from the corner", {{-KNIGHT, "a8"}}, "b6", BLACK, 1},
        {"knight not on a line", {{KNIGHT, "a1"}}, "a2", WHITE, 0},
        {"the other side's pieces do not count", {{-QUEEN, "d1"}, {-KNIGHT, "f2"}, {-PAWN, "c4"}}, "d4", WHITE, 0},
        {"own piece on the target does not matter", {{ROOK, "a1"}, {ROOK, "a8"}}, "a8", WHITE, 1},
        {"enemy piece on the target does not matter", {{ROOK, "a1"}, {-QUEEN, "a8"}}, "a8", WHITE, 1},
        {"empty board", {}, "e4", WHITE, 0},
        {"edge square next to the border", {{-ROOK, "h1"}}, "h8", BLACK, 1},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure.
    for (const Case& c : cases) {
        board_with(c.pieces);
        EXPECT_EQ(is_square_attacked(sq(c.target), c.by_side), c.expected) << c.why;
        // A second call sees the same board: the test changes nothing.
        EXPECT_EQ(is_square_attacked(sq(c.target), c.by_side), c.expected) << c.why;
    }
}

TEST(AttackTest, EverySquareAgainstTheStartPosition) {
    set_fen(START_FEN);
    // Rows 3 and 6 are covered by the pawns; rows 4 and 5 by nobody.
    for (int file = 1; file <= 8; ++file) {
        // 40 + file is row 3 and 70 + file row 6, while 50 and 60 give rows 4 and 5. The sliding
        // pieces stand behind their own pawns and the knights reach no further than rows 3 and 6,
        // so the middle stays uncovered.
        EXPECT_EQ(is_square_attacked(40 + file, WHITE), 1) << file;
        EXPECT_EQ(is_square_attacked(70 + file, BLACK), 1) << file;
        EXPECT_EQ(is_square_attacked(50 + file, WHITE), 0) << file;
        EXPECT_EQ(is_square_attacked(60 + file, BLACK), 0) << file;
    }
    // a1 and h1 are covered by nothing of white's: the corners.
    EXPECT_EQ(is_square_attacked(sq("a1"), WHITE), 0);
    // The rook on a1 = 21 reaches b1 = 22 in one step of 1; the queen's way along the row ends at
    // c1.
    EXPECT_EQ(is_square_attacked(sq("b1"), WHITE), 1);  // the rook
}

TEST(AttackTest, FollowsTheDirectionRunsOfTheRuleTable) {
    // With the runs swapped (bishop steps first), the rook still attacks
    // only on lines, because the test uses each piece's own run.
    fresh_state();
    // Entries 0 to 3 are now the diagonal steps and 4 to 7 the straight ones; the first two
    // numbers of each rule below bound the piece's run.
    static const int16_t order[8] = {9, -9, 11, -11, 1, -1, 10, -10};
    for (int i = 0; i < 8; ++i) direction_table[i] = order[i];
    move_rules[ROOK] = {4, 7, 1};
    move_rules[BISHOP] = {0, 3, 1};
    board[sq("d4")] = ROOK;
    board[sq("f6")] = -BISHOP;
    // From d4 = 54 to d8 = 94 is four steps of 10, a straight line. Reading entries 0 to 3 for the
    // rook would miss it.
    EXPECT_EQ(is_square_attacked(sq("d8"), WHITE), 1);
    // e5 = 65 is one step of 11 away, which only the bishop's run holds.
    EXPECT_EQ(is_square_attacked(sq("e5"), WHITE), 0);
    // From f6 = 76 two steps of -11 lead over the empty e5 to d4; the white rook standing there
    // does not matter.
    EXPECT_EQ(is_square_attacked(sq("d4"), BLACK), 1);
    // f1 = 26 is straight down the file from f6, five steps of -10, so a bishop given the rook's
    // run would wrongly attack it.
    EXPECT_EQ(is_square_attacked(sq("f1"), BLACK), 0);
}

namespace {

// compare_after_moves(depth) walks every generated move to the depth and,
// after each move of one piece (no castling, no en passant), compares the
// test after a move with the whole test for both kings, wherever the king
// was safe from that side before the move. It returns the comparisons made.
int compare_after_moves(int depth) {
    int compared = 0;
    generate_moves(1);
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
        const MoveRecord record = move_list[i];
        const int from = record.code / 100;
        const int to = record.code % 100;
        const int mover = side_to_move;
        const bool special = record.detail == 7 || record.detail == 8 ||
                             (record.detail >= 100 && record.detail % 100 != 0);
        bool safe_before[2];
        for (int k = 0; k < 2; ++k) {
            const int king_side = k == 0 ? mover : -mover;
            safe_before[k] = is_square_attacked(pieces_of(king_side)[0].square, -king_side) == 0;
        }
        make_move(i);
        for (int k = 0; k < 2 && !special; ++k) {
            const int king_side = k == 0 ? mover : -mover;
            const int king = pieces_of(king_side)[0].square;
            if (!safe_before[k] || king == to) continue;
            EXPECT_EQ(is_square_attacked_after_move(king, -king_side, from, to), is_square_attacked(king, -king_side))
                << "move " << record.code << " king of " << king_side;
            ++compared;
        }
        if (depth > 1) compared += compare_after_moves(depth - 1);
        unmake_move(i);
    }
    return compared;
}

}  // namespace

// The test after a move answers as the whole test: discovered lines,
// checks by the piece that arrived (a promoted one too), captures.
TEST(AttackTest, AfterAMoveAnswersAsTheWholeTest) {
    const char* const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "4k3/8/8/1B6/8/8/4R3/4K2n b - - 0 1",
    };
    for (const char* fen : fens) {
        set_fen(fen);
        EXPECT_GT(compare_after_moves(3), 1000) << fen;
    }
    // The direction runs in another order: the same answers.
    set_fen(fens[0]);
    static const int16_t order[8] = {9, -9, 11, -11, 1, -1, 10, -10};
    for (int i = 0; i < 8; ++i) direction_table[i] = order[i];
    move_rules[ROOK] = {4, 7, 1};
    move_rules[BISHOP] = {0, 3, 1};
    EXPECT_GT(compare_after_moves(2), 100);
}

// With steps that are not the standard ones in the direction table the
// lines are no longer plain geometry, and the whole test is made: a rook
// step of two cells reaches c1 from e1 over the knight on d1, which would
// block the line of single steps.
TEST(AttackTest, AfterAMoveWithOtherStepsMakesTheWholeTest) {
    fresh_state();
    direction_table[move_rules[ROOK].first_direction] = -2;
    board[sq("d1")] = KNIGHT;
    board[sq("c1")] = ROOK;  // arrived from h8
    EXPECT_EQ(is_square_attacked(sq("e1"), WHITE), 1);
    EXPECT_EQ(is_square_attacked_after_move(sq("e1"), WHITE, sq("h8"), sq("c1")), 1);
}
