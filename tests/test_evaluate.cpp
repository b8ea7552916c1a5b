// The static evaluation: its exits, each term on a small position, and the
// colour symmetry of the whole (a position and its mirror image with the
// colours swapped score the same for the side to move).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "engine/evaluate.h"
#include "chess_support.h"

using namespace chess_test;

namespace {

// mirrored(fen) turns the board upside down and swaps the colours, the side
// to move, the castling rights and the en passant square.
std::string mirrored(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, rights, ep, rest;
    in >> placement >> side >> rights >> ep;
    std::getline(in, rest);
    std::vector<std::string> rows;
    std::stringstream rows_in(placement);
    for (std::string row; std::getline(rows_in, row, '/');) rows.push_back(row);
    std::reverse(rows.begin(), rows.end());
    std::string out;
    for (const std::string& row : rows) {
        if (!out.empty()) out += '/';
        for (char c : row) out += std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                              : static_cast<char>(std::toupper(c));
    }
    std::string swapped;
    for (const char* order = "KQkq"; *order; ++order) {
        const char wanted = std::isupper(static_cast<unsigned char>(*order)) ? static_cast<char>(std::tolower(*order))
                                                                             : static_cast<char>(std::toupper(*order));
        if (rights.find(wanted) != std::string::npos) swapped += *order;
    }
    if (swapped.empty()) swapped = "-";
    if (ep != "-") ep[1] = static_cast<char>('0' + 9 - (ep[1] - '0'));
    return out + (side == "w" ? " b " : " w ") + swapped + " " + ep + rest;
}

// score() is the evaluation the print command and the driver ask for.
int score() { return evaluate(-32000, 32000, side_to_move); }

}  // namespace

TEST(EvaluateTest, MirrorHelperSwapsColours) {
    EXPECT_EQ(mirrored("4k3/p7/8/8/8/8/7P/R3K2R w KQ e3 0 5"), "r3k2r/7p/8/8/8/8/P7/4K3 b kq e6 0 5");
}

// Step 1: a side that can take the king scores 32000 - ply before anything
// else, leaving in_check alone; otherwise in_check tells whether the side to
// move is attacked.
TEST(EvaluateTest, KingCaptureAndCheck) {
    // Each position is set with the other side to move (FEN refuses a side
    // that could take the king), then handed over.
    for (const char* fen : {"4k3/8/8/8/8/8/8/4RK2 b - -", "4k3/8/8/8/8/8/8/r3K3 w - -"}) {
        set_fen(fen);
        side_to_move = static_cast<int16_t>(-side_to_move);
        ply = 3;
        in_check = 7;
        EXPECT_EQ(score(), 31997) << fen;
        EXPECT_EQ(in_check, 7) << fen;
    }
    struct {
        const char* fen;
        int expected;
    } const checks[] = {
        {"4k3/4r3/8/8/8/8/8/4K3 w - -", 1},
        {"4k3/4r3/8/8/8/8/8/3K4 w - -", 0},
        {"4k3/8/8/8/8/8/4R3/3K4 b - -", 1},
        {"4k3/8/8/8/8/8/3R4/4K3 b - -", 0},
    };
    for (const auto& c : checks) {
        set_fen(c.fen);
        in_check = 7;
        score();
        EXPECT_EQ(in_check, c.expected) << c.fen;
    }
}

// Step 2: material far outside the window decides alone while more than 720
// of non-pawn material remains; in_check is set all the same.
TEST(EvaluateTest, LazyExit) {
    // White in check from the rook; S = -42 in the middlegame and -32 in the
    // endgame, so a full evaluation never returns the bare material.
    struct {
        int material, non_pawn, expected;
    } const cases[] = {
        {461, 3000, 461},  {460, 3000, 418},    {-461, 3000, -461}, {-460, 3000, -502},
        {461, 721, 461},   {461, 720, 429},     {32000, 3000, 32000},
    };
    for (const auto& c : cases) {
        set_fen("4k3/4r3/8/8/8/8/8/4K3 w - -");
        material[0] = static_cast<int16_t>(c.material);
        non_pawn_material[0] = static_cast<int16_t>(c.non_pawn);
        in_check = 0;
        EXPECT_EQ(evaluate(-100, 100, WHITE), c.expected) << c.material << " " << c.non_pawn;
        EXPECT_EQ(in_check, 1);
    }
}

// Step 7: pawnless positions with too little material are drawn.
TEST(EvaluateTest, MaterialDraws) {
    struct {
        const char* fen;
        int material, non_pawn;  // overrides, or -1
        int expected;
    } const cases[] = {
        {"4k3/8/8/8/8/8/8/3NK3 w - -", -1, -1, 0},          // a knight alone
        {"4k3/8/8/8/8/8/8/3NK3 w - -", 5000, -1, 0},        // ... whatever the balance
        {"4k3/8/8/8/8/8/8/3BK3 b - -", -1, -1, 0},          // a bishop (350)
        {"4k3/8/8/8/8/8/8/2NNK3 w - -", -1, -1, 0},         // two knights, exactly 680
        {"4k3/8/8/8/8/8/8/2B1KB2 w - -", -1, -1, 720},      // two bishops, 700, balance 700
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - -", 99, -1, 0},       // 700 and nearly level
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - -", -99, -1, 0},
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - -", 100, -1, 100},
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - -", -100, -1, -100},
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - -", 50, 720, 0},
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - -", 50, 721, 50},
        {"7k/8/8/8/8/8/8/R6K w - -", -1, -1, 528},          // a rook wins
        {"4k3/8/8/8/8/8/P7/3NK3 w - -", -1, -1, 495},       // a pawn on the board
    };
    for (const auto& c : cases) {
        set_fen(c.fen);
        if (c.material != -1) material[0] = static_cast<int16_t>(c.material);
        if (c.non_pawn != -1) non_pawn_material[0] = static_cast<int16_t>(c.non_pawn);
        EXPECT_EQ(score(), c.expected) << c.fen << " " << c.material << " " << c.non_pawn;
    }
}

// The pawn passes, one colour at a time: each case is given for white, and
// the black pass must give the same sum on the mirrored position.
TEST(EvaluateTest, PawnTerms) {
    struct {
        const char* why;
        const char* fen;
        int non_pawn, development, expected;
    } const cases[] = {
        {"isolated passed pawn, bare kings", "4k3/8/8/8/8/8/P7/4K3 w - -", 0, 0, 72},
        {"doubled isolated passers", "4k3/8/8/8/8/P7/P7/4K3 w - -", 500, 0, 52},
        {"defended and undefended passers", "4k3/8/8/8/4P3/3P4/8/4K3 w - -", 0, 0, 287},
        {"backward, with an enemy rook on its file", "3rk3/8/4p3/8/3P4/8/8/4K3 w - -", 500, 0, -22},
        {"backward", "4k3/8/4p3/8/3P4/8/8/4K3 w - -", 500, 0, -12},
        {"not passed: an enemy pawn guards its way", "4k3/8/4p3/8/8/8/3P4/4K3 w - -", 500, 0, 0},
        {"passer with rooks behind and a blocker", "4r1k1/8/4n3/4P3/8/8/8/4R1K1 w - -", 1340, 0, 84},
        {"blocker covered by another pawn", "4r1k1/8/4n3/4PP2/8/8/8/4R1K1 w - -", 1340, 0, 342},
        {"passer in the endgame", "4k3/8/8/4P3/8/8/8/4K3 w - -", 2919, 0, 108},
        {"passer at 2920: middlegame bonus, base 4 per rank", "4k3/8/8/4P3/8/8/8/4K3 w - -", 2920, 0, 60},
        {"passer above 2920: the pawn table", "4k3/8/8/4P3/8/8/8/4K3 w - -", 2921, 0, 68},
        {"wing pawn on rank 5, undeveloped", "4k3/8/8/6P1/8/8/8/4K3 w - -", 3000, 3, 33},
        {"wing pawn on rank 5, developed", "4k3/8/8/6P1/8/8/8/4K3 w - -", 3000, 4, 48},
        {"wing pawn on rank 4, undeveloped", "4k3/8/8/8/6P1/8/8/4K3 w - -", 3000, 0, 21},
        {"wing pawn on rank 3 keeps its value", "4k3/8/8/8/8/6P1/8/4K3 w - -", 3000, 0, 32},
    };
    for (const auto& c : cases) {
        for (int side : {WHITE, BLACK}) {
            set_fen(side > 0 ? c.fen : mirrored(c.fen));
            non_pawn_material[0] = static_cast<int16_t>(c.non_pawn);
            count_pawns_and_rooks();
            pawn_count = 0;
            const int16_t development = static_cast<int16_t>(c.development);
            const int sum = side > 0 ? evaluate_white_pawns(development) : evaluate_black_pawns(development);
            EXPECT_EQ(sum, c.expected) << c.why << (side > 0 ? " (white)" : " (black)");
        }
    }
}

// A captured pawn's slot adds nothing, and pawn_count counts live pawns only.
TEST(EvaluateTest, CapturedPawnSlotAddsNothing) {
    set_fen("4k3/8/8/8/8/8/P6P/4K3 w - -");
    PieceEntry& h_pawn = white_pieces[9];
    ASSERT_EQ(h_pawn.square, sq("h2"));
    board[h_pawn.square] = EMPTY;
    h_pawn.square = NO_SQUARE;
    count_pawns_and_rooks();
    pawn_count = 0;
    EXPECT_EQ(evaluate_white_pawns(0), 72);  // the a-pawn alone
    EXPECT_EQ(pawn_count, 1);
}

// Whole evaluations of small positions, each term in turn; the mirror image
// with the colours swapped must score the same for its side to move.
TEST(EvaluateTest, PieceTerms) {
    struct {
        const char* why;
        const char* fen;
        int non_pawn;         // override, or -1
        bool castled;         // the side to move has castled
        int expected;
    } const cases[] = {
        {"start position", START_FEN, -1, false, 0},
        {"rook on a file without pawns", "7k/8/8/8/8/8/8/R6K w - -", -1, false, 528},
        {"rook on a file with its own pawn", "7k/8/8/8/8/8/P7/R6K w - -", -1, false, 668},
        {"rook on a file with an enemy pawn", "7k/p7/8/8/8/8/8/R6K w - -", -1, false, 358},
        {"opposition with nothing but pawns, white to move", "8/p7/4k3/8/4K3/8/P7/8 w - -", -1, false, -26},
        {"opposition with nothing but pawns, black to move", "8/p7/4k3/8/4K3/8/P7/8 b - -", -1, false, -34},
        {"opposition with pieces", "8/p7/4k3/8/4K3/8/P7/7R w - -", -1, false, 522},
        {"kings apart on a rank", "8/p7/8/8/3k1K2/8/P7/7R b - -", -1, false, -534},
        {"centralised knight, one pawn", "4k3/8/8/8/3N4/8/4P3/4K3 w - -", -1, false, 501},
        {"bishop pair, one blocking its pawn", "4k3/8/8/8/8/3B4/3P4/2B1K3 w - -", -1, false, 843},
        {"two rooks on the seventh", "4k3/RR6/8/8/8/8/8/4K3 w - -", -1, false, 1096},
        {"one rook on the seventh", "4k3/R7/8/8/8/8/8/4K3 w - -", -1, false, 538},
        {"rooks on the seventh, king away", "8/RR6/8/4k3/8/8/8/4K3 w - -", -1, false, 1044},
        {"queen at home", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", -1, false, 900},
        {"queen out early", "4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", -1, false, 885},
        {"queen after half-move 30", "4k3/8/8/8/8/8/3Q4/4K3 w - - 0 17", -1, false, 886},
        {"third knight in a pawn slot", "4k3/8/8/3N4/8/8/8/NN2K3 w - -", -1, false, 1034},
        {"castled king behind its pawns", "4k3/5ppp/8/8/8/8/5PPP/6K1 w - -", 3000, true, 112},
        {"uncastled kings, rook on a file next to one", "4k3/3r4/8/8/8/8/8/R3K2R w KQ -", 3000, false, 549},
        {"the same at 2920", "4k3/3r4/8/8/8/8/8/R3K2R w KQ -", 2920, false, 549},
        {"the same below 2920", "4k3/3r4/8/8/8/8/8/R3K2R w KQ -", 2919, false, 524},
    };
    for (const auto& c : cases) {
        for (bool mirror : {false, true}) {
            set_fen(mirror ? mirrored(c.fen) : c.fen);
            if (c.non_pawn >= 0) non_pawn_material[0] = static_cast<int16_t>(c.non_pawn);
            if (c.castled) castled[side_to_move] = 1;
            EXPECT_EQ(score(), c.expected) << c.why << (mirror ? " (mirrored)" : "");
        }
    }
}

// Development decides the queen's term: the castled flag plus the entries
// 4..7 that have moved, captured or empty ones included; 6 for both sides
// after half-move 30.
TEST(EvaluateTest, DevelopmentOfTheQueen) {
    const char* fen = "4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1";  // queen on d2: -15, or -14 toward the king
    struct {
        const char* why;
        int moved_entries;  // entries 4.. given move_count 1 (they stay empty)
        int castled_flag;
        int half_moves;
        int expected;
    } const cases[] = {
        {"nothing developed", 0, 0, 0, 885},
        {"three entries moved", 3, 0, 0, 885},
        {"four empty entries moved", 4, 0, 0, 886},
        {"castled and three moved", 3, 1, 0, 886},
        {"half-move 30", 0, 0, 30, 885},
        {"half-move 31", 0, 0, 31, 886},
    };
    for (const auto& c : cases) {
        set_fen(fen);
        for (int slot = 4; slot < 4 + c.moved_entries; ++slot) white_pieces[slot].move_count = 1;
        castled[WHITE] = static_cast<int16_t>(c.castled_flag);
        half_move_count = static_cast<int16_t>(c.half_moves);
        EXPECT_EQ(score(), c.expected) << c.why;
    }
}

// The middlegame king pays 35 when uncastled after its own move or after
// both rooks have moved.
TEST(EvaluateTest, LostCastling) {
    struct {
        const char* why;
        int king_moves, rook_a_moves, rook_h_moves, castled_flag, expected;
    } const cases[] = {
        {"nothing moved", 0, 0, 0, 0, 549},
        {"one rook moved", 0, 1, 0, 0, 549},
        {"the other rook moved", 0, 0, 1, 0, 549},
        {"both rooks moved", 0, 1, 1, 0, 514},
        {"the king moved", 1, 0, 0, 0, 514},
        {"the king moved, but castled", 1, 1, 1, 1, 549},
    };
    for (const auto& c : cases) {
        set_fen("4k3/3r4/8/8/8/8/8/R3K2R w KQ -");
        non_pawn_material[0] = 3000;
        white_pieces[0].move_count = static_cast<int16_t>(c.king_moves);
        white_pieces[2].move_count = static_cast<int16_t>(c.rook_a_moves);
        white_pieces[3].move_count = static_cast<int16_t>(c.rook_h_moves);
        castled[WHITE] = static_cast<int16_t>(c.castled_flag);
        EXPECT_EQ(score(), c.expected) << c.why;
    }
}

// Below the root, a twelfth of the mobility the last move gained is taken
// off, truncated toward zero, after the sum is turned to the side's view;
// the result is a 16-bit number.
TEST(EvaluateTest, MobilityChangeAndSixteenBits) {
    struct {
        const char* fen;  // S = 28 for White, material 500 for White
        int depth, mobility_here, mobility_before, material_here, expected;
    } const cases[] = {
        {"7k/8/8/8/8/8/8/R6K w - -", 0, 100, 0, 500, 528},   // no change counted at the root
        {"7k/8/8/8/8/8/8/R6K w - -", 1, 13, 0, 500, 527},
        {"7k/8/8/8/8/8/8/R6K w - -", 1, 0, 13, 500, 529},    // -13 / 12 is -1, not -2
        {"7k/8/8/8/8/8/8/R6K w - -", 1, 11, 0, 500, 528},
        {"7k/8/8/8/8/8/8/R6K w - -", 2, 40, 16, 500, 526},
        {"7k/8/8/8/8/8/8/R6K b - -", 1, 13, 0, -500, -529},
        {"7k/8/8/8/8/8/8/R6K w - -", 1, -32000, 1000, 500, -2183},  // the difference wraps first
        {"7k/8/8/8/8/8/8/R6K w - -", 0, 0, 0, 32760, -32748},
    };
    for (const auto& c : cases) {
        set_fen(c.fen);
        ply = static_cast<int16_t>(c.depth);
        material[ply] = static_cast<int16_t>(c.material_here);
        non_pawn_material[ply] = non_pawn_material[0];
        mobility[ply] = static_cast<int16_t>(c.mobility_here);
        if (ply > 0) mobility[ply - 1] = static_cast<int16_t>(c.mobility_before);
        EXPECT_EQ(score(), c.expected) << c.fen << " at depth " << c.depth;
    }
}

namespace {

// tree_signature(depth) walks every pseudo-legal line to the depth, the way
// the search does (evaluate a node, then generate its moves), and folds
// each node's scores with a narrow and a full window and its in_check into
// one number.
uint64_t tree_signature(int depth) {
    uint64_t signature = 0;
    const int narrow = evaluate(-50, 50, side_to_move);
    const int full = evaluate(-32000, 32000, side_to_move);
    signature = signature * 1000003 + static_cast<uint16_t>(narrow);
    signature = signature * 1000003 + static_cast<uint16_t>(full) * 2 + static_cast<uint64_t>(in_check);
    if (depth == 0 || full >= 31000) return signature;
    generate_moves(1);
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
        make_move(i);
        signature = signature * 31 + tree_signature(depth - 1);
        unmake_move(i);
    }
    move_list_top = ply_first_move[ply];
    return signature;
}

}  // namespace

// Scores of varied positions and of every node below them, as a reference
// that a faster evaluation must reproduce exactly.
TEST(EvaluateTest, ReferenceScores) {
    struct {
        const char* fen;
        int score;
        uint64_t tree;
    } const cases[] = {
        {START_FEN, 0, 15727073713028381762u},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 42, 17829382768088832177u},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", -72, 12960701201824845676u},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 239, 2077461842050368698u},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 103, 16515117876666749157u},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 0, 17719676652819235307u},
        {"4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 40", 0, 9438605962361494147u},
        {"6k1/5p2/6p1/8/7p/8/6PP/6K1 b - - 0 30", 126, 924082679591792728u},
    };
    for (const auto& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(score(), c.score) << c.fen;
        EXPECT_EQ(tree_signature(3), c.tree) << c.fen;
    }
}
