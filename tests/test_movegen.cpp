// Move generation: order, detail words, ordering scores, mobility, the
// forcing-move mode, castling conditions, depth blocks and the full list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "control/shutdown.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "chess_support.h"
#include "screen_reader.h"
#include "support.h"

using namespace chess_test;

namespace {

// The direction order the expectations below are written for.
void pin_directions() {
    static const int16_t order[16] = {1, -1, 10, -10, 9, -9, 11, -11, 8, -8, 12, -12, 19, -19, 21, -21};
    for (int i = 0; i < 16; ++i) direction_table[i] = order[i];
    move_rules[ROOK] = {0, 3, 1};
    move_rules[BISHOP] = {4, 7, 1};
    move_rules[KNIGHT] = {8, 15, 0};
    move_rules[QUEEN] = {0, 7, 1};
    move_rules[KING] = {0, 7, 0};
}

const MoveRecord& record_of(const char* move, int detail = -9999) {
    const int i = index_of(move, detail);
    EXPECT_GE(i, 0) << move << " not generated";
    return move_list[i < 0 ? 0 : i];
}

}  // namespace

TEST(MoveGeneration, DetailWordsOfPawnSteps) {
    set_fen(START_FEN);
    EXPECT_EQ(generated().size(), 20u);
    EXPECT_EQ(record_of("e2e4").detail, 4500);
    EXPECT_EQ(record_of("e2e3").detail, -1);
    EXPECT_EQ(record_of("g1f3").detail, 0);
    EXPECT_EQ(ply_first_move[1], 20);

    make_move(index_of("e2e4"));
    generated();
    EXPECT_EQ(record_of("e7e5").detail, 7500);
    EXPECT_EQ(record_of("e7e6").detail, -1);
}

TEST(MoveGeneration, EnPassantRecord) {
    set_fen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3");
    auto moves = generated();
    EXPECT_EQ(count_code(moves, "e5d6"), 1);
    EXPECT_EQ(count_code(moves, "e5f6"), 0);  // f5 did not just step twice
    const MoveRecord& ep = record_of("e5d6");
    EXPECT_EQ(ep.code, 6574);
    EXPECT_EQ(ep.detail, 6401);
    EXPECT_EQ(ep.score, 100);

    // No ordering bonus for en passant, even as the PV move and a killer.
    pv[0][0] = 6574;
    killers[0][0] = 6574;
    generated();
    EXPECT_EQ(record_of("e5d6").score, 100);
}

TEST(MoveGeneration, EnPassantFromBothSidesInOrder) {
    // Black to move after e2-e4 with black pawns on d4 and f4: the capture
    // from e+9 (f4) comes before the one from e+11 (... mirrored: d4 is e+9).
    set_fen("4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1");
    std::vector<int> ep_codes;
    for (const MoveRecord& m : generated())
        if (m.detail % 100 == 1 && m.detail > 100) ep_codes.push_back(m.code);
    ASSERT_EQ(ep_codes.size(), 2u);
    EXPECT_EQ(ep_codes[0], code("d4e3"));  // e3 + 9 = d4
    EXPECT_EQ(ep_codes[1], code("f4e3"));  // e3 + 11 = f4
    EXPECT_EQ(record_of("d4e3").detail, sq("e4") * 100 + 1);
}

TEST(MoveGeneration, CaptureScores) {
    // A pawn takes a queen: 900 - 100 / 8 = 888, the detail is the type.
    set_fen("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    generated();
    EXPECT_EQ(record_of("e4d5").score, 888);
    EXPECT_EQ(record_of("e4d5").detail, QUEEN);

    // With an ordering bonus on top.
    killers[0][1] = static_cast<int16_t>(code("e4d5"));
    generated();
    EXPECT_EQ(record_of("e4d5").score, 888 + 150);

    // A queen takes a pawn: 100 - 900 / 8 = -12.
    set_fen("4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1");
    generated();
    EXPECT_EQ(record_of("d1d5").score, -12);
}

TEST(MoveGeneration, RecaptureBonusOnTheSquareOfOwnLastMove) {
    // Nc3xd5 is answered by exd5; white taking back on d5 earns 300.
    set_fen("4k3/8/4p3/3p4/8/2N5/8/4K2Q w - - 0 1");
    generate_moves(1);
    make_move(index_of("c3d5"));
    generate_moves(1);
    make_move(index_of("e6d5"));
    generated();
    EXPECT_EQ(record_of("h1d5").score, 100 - 900 / 8 + 300);
    EXPECT_EQ(record_of("h1h8").score, 0);  // quiet, no bonus

    // At depth 0 there is no own previous move to recapture on.
    set_fen("4k3/8/8/3p4/8/8/8/4K2Q w - - 0 1");
    ply_to_square[0] = static_cast<int16_t>(sq("d5"));
    generated();
    EXPECT_EQ(record_of("h1d5").score, -12);
}

TEST(MoveGeneration, OrderingBonusFirstMatchCounts) {
    struct Case {
        int16_t pv_move;
        int16_t killer[4];
        int score;
    };
    const int16_t m = static_cast<int16_t>(code("e2e4"));
    const int16_t other = static_cast<int16_t>(code("d2d4"));
    const int16_t same_from = static_cast<int16_t>(code("e2e3"));
    const Case cases[] = {
        {0, {0, 0, 0, 0}, 0},          {m, {0, 0, 0, 0}, 500},        {m, {m, m, m, m}, 500},
        {0, {m, 0, 0, 0}, 250},        {0, {other, m, 0, 0}, 150},    {0, {0, 0, m, 0}, 100},
        {0, {0, 0, 0, m}, 50},         {other, {0, m, 0, m}, 150},    {0, {other, other, other, other}, 0},
        // Another move of the same piece earns e2-e4 nothing; codes of no
        // move on the board match nothing.
        {same_from, {same_from, 0, 0, 0}, 0}, {-1, {32767, -3555, 0, m}, 50},
    };
    for (const Case& c : cases) {
        set_fen(START_FEN);
        pv[0][0] = c.pv_move;
        for (int k = 0; k < 4; ++k) killers[0][k] = c.killer[k];
        pv[0][1] = m;         // other depths' entries do not count
        killers[1][0] = m;
        generated();
        EXPECT_EQ(record_of("e2e4").score, c.score) << "pv " << c.pv_move << " killer " << c.killer[0];
    }
}

TEST(MoveGeneration, OrderingBonusReadsTheCurrentDepth) {
    set_fen(START_FEN);
    generate_moves(1);
    make_move(index_of("e2e4"));
    pv[0][1] = static_cast<int16_t>(code("e7e5"));
    killers[1][2] = static_cast<int16_t>(code("d7d5"));
    killers[0][0] = static_cast<int16_t>(code("g8f6"));
    generated();
    EXPECT_EQ(record_of("e7e5").score, 500);
    EXPECT_EQ(record_of("d7d5").score, 100);
    EXPECT_EQ(record_of("g8f6").score, 0);
}

TEST(MoveGeneration, GenerationOrder) {
    // Slots from 15 down: the pawn (slot 8) first, the rook (slot 2), the
    // king (slot 0) last. The pawn steps before its double step and takes
    // towards +11 before +9.
    set_fen("4k3/8/8/8/8/3n1n2/4P3/4K2R w - - 0 1");
    pin_directions();
    auto moves = generated();
    ASSERT_GE(moves.size(), 4u);
    EXPECT_EQ(moves[0].code, code("e2e3"));
    EXPECT_EQ(moves[1].code, code("e2e4"));
    EXPECT_EQ(moves[2].code, code("e2f3"));
    EXPECT_EQ(moves[3].code, code("e2d3"));
    // The rook: +1 is the border, -1 towards the king stops at g1, f1; +10
    // climbs h2..h8; -10 is the border.
    const char* rook[] = {"h1g1", "h1f1", "h1h2", "h1h3", "h1h4", "h1h5", "h1h6", "h1h7", "h1h8"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(moves[4 + i].code, code(rook[i])) << i;
    // The king last, in direction order: -1 d1, +10 e2 is its own pawn, +9
    // d2, -9 border, +11 f2.
    const char* king[] = {"e1f1", "e1d1", "e1d2", "e1f2"};
    ASSERT_EQ(moves.size(), 13u + 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(moves[13 + i].code, code(king[i])) << i;
}

TEST(MoveGeneration, BlackPawnMirrorsWhite) {
    set_fen("4k3/3p4/2N1N3/8/8/8/8/4K3 b - - 0 1");
    auto moves = generated();
    ASSERT_GE(moves.size(), 4u);
    EXPECT_EQ(moves[0].code, code("d7d6"));
    EXPECT_EQ(moves[0].detail, -1);
    EXPECT_EQ(moves[1].code, code("d7d5"));
    EXPECT_EQ(moves[1].detail, sq("d6") * 100);
    EXPECT_EQ(moves[2].code, code("d7c6"));  // -11 first
    EXPECT_EQ(moves[3].code, code("d7e6"));
    EXPECT_EQ(moves[2].detail, KNIGHT);
}

TEST(MoveGeneration, PromotionsQueenKnightBishopRook) {
    set_fen("2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    auto moves = generated();
    std::vector<int> quiet, taking;
    for (const MoveRecord& m : moves) {
        if (m.code == code("b7b8")) quiet.push_back(m.detail);
        if (m.code == code("b7c8")) taking.push_back(m.detail);
    }
    EXPECT_EQ(quiet, (std::vector<int>{50, 40, 30, 20}));
    EXPECT_EQ(taking, (std::vector<int>{52, 42, 32, 22}));
    EXPECT_EQ(record_of("b7c8", 42).score, 500 - 12);
    // The step's promotions come before the capture's.
    EXPECT_LT(index_of("b7b8"), index_of("b7c8"));
}

TEST(MoveGeneration, ForcingModeKeepsCapturesPromotionsEnPassantCastling) {
    set_fen("r3k3/1P6/8/3pP3/8/2p5/1P1P2P1/R3K2R w KQq d6 0 1");
    for (int mode : {0, -3}) {
        auto moves = generated(mode);
        std::vector<int> codes;
        for (const MoveRecord& m : moves) codes.push_back(m.code);
        // b7-b8 promotes four ways though it captures nothing; b2xc3 and
        // d2xc3 capture; e5xd6 en passant; both castlings; b7xa8 promotes.
        EXPECT_EQ(count_code(moves, "b7b8"), 4);
        EXPECT_EQ(count_code(moves, "b7a8"), 4);
        EXPECT_EQ(count_code(moves, "b2c3"), 1);
        EXPECT_EQ(count_code(moves, "d2c3"), 1);
        EXPECT_EQ(count_code(moves, "e5d6"), 1);
        EXPECT_EQ(count_code(moves, "e1g1"), 1);
        EXPECT_EQ(count_code(moves, "e1c1"), 1);
        EXPECT_EQ(count_code(moves, "a1a8"), 1);
        EXPECT_EQ(moves.size(), 4u + 4u + 1u + 1u + 1u + 2u + 1u) << "mode " << mode;
        EXPECT_EQ(mobility[0], 0);
    }
}

TEST(MoveGeneration, KingsAreNeverCaptured) {
    // White to move with the black king en prise to the rook on the h-file
    // and to the pawn on g7 (a position no game reaches, built by hand).
    fresh_state();
    put(KING, sq("a1"), 0);
    put(ROOK, sq("h1"), 2);
    put(PAWN, sq("g7"), 8);
    put(-KING, sq("h8"), 0);
    auto moves = generated();
    for (const MoveRecord& m : moves) EXPECT_NE(m.code % 100, sq("h8")) << m.code;
    EXPECT_EQ(count_code(moves, "g7g8"), 4);
    EXPECT_EQ(count_code(moves, "h1h7"), 1);

    // The adders called straight on a king write nothing.
    const int top = move_list_top;
    add_capture(sq("h1"), sq("h8"));
    add_promotions(sq("g7"), sq("h8"));
    EXPECT_EQ(move_list_top, top);
}

TEST(MoveGeneration, MobilityCountsQuietRookAndBishopMoves) {
    set_fen("4k3/8/8/n7/8/8/8/R2QK2B w - - 0 1");
    for (int i = 0; i < 99; ++i) square_table[i] = static_cast<int16_t>(i);
    mobility[0] = 999;  // reset by the generation
    generate_moves(1);
    // Rook a1: b1 c1 (d1 own queen), a2 a3 a4 (a5 is a capture). Bishop h1:
    // g2 f3 e4 d5 c6 b7 a8. The queen, the king and captures do not count.
    const int rook = 22 + 23 + 31 + 41 + 51;
    const int bishop = 37 + 46 + 55 + 64 + 73 + 82 + 91;
    EXPECT_EQ(mobility[0], rook + bishop);

    // The sum is kept in 16 bits.
    for (int i = 0; i < 99; ++i) square_table[i] = 30000;
    generate_moves(1);
    EXPECT_EQ(mobility[0], wrap16(30000 * 12));

    // The adder on its own adds to this depth's sum.
    mobility[0] = 5;
    square_table[sq("c1")] = 7;
    add_quiet_move(sq("a1"), sq("c1"));
    EXPECT_EQ(mobility[0], 12);
}

TEST(MoveGeneration, CastlingConditions) {
    struct Case {
        const char* fen;
        bool short_castle;
        bool long_castle;
        const char* why;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true, "both free"},
        {"1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", true, true, "b1 attacked is allowed"},
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", true, false, "b1 occupied"},
        {"4k3/8/8/8/8/8/8/R2QK1NR w KQ - 0 1", false, false, "d1 and g1 occupied"},
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false, "d1 attacked"},
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false, "c1 attacked"},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true, "f1 attacked"},
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true, "g1 attacked"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true, "h1 and a1 unattacked"},
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, false, "in check"},
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", true, false, "only the short right"},
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", false, false, "no rights"},
        {"4k3/8/8/8/8/8/6p1/R3K2R w KQ - 0 1", false, true, "pawn on g2 attacks f1"},
        {"4k3/8/8/8/8/4n3/8/R3K2R w KQ - 0 1", false, false, "a knight on e3 covers d1 and f1"},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        generate_moves(1);
        EXPECT_EQ(index_of("e1g1", 7) >= 0, c.short_castle) << c.why;
        EXPECT_EQ(index_of("e1c1", 8) >= 0, c.long_castle) << c.why;
        if (c.short_castle && c.long_castle) {
            EXPECT_LT(index_of("e1g1", 7), index_of("e1c1", 8));
        }
    }
}

TEST(MoveGeneration, CastlingNeedsUnmovedKingAndRookInRookSlots) {
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    generated();
    EXPECT_EQ(record_of("e8g8", 7).code, 9597);
    EXPECT_EQ(record_of("e8c8", 8).code, 9593);
    EXPECT_LT(index_of("e8g8"), index_of("e8c8"));

    // A rook that has moved and come back.
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    for (PieceEntry& e : white_pieces)
        if (e.square == sq("h1")) e.move_count = 2;
    generated();
    EXPECT_LT(index_of("e1g1"), 0);
    EXPECT_EQ(record_of("e1c1").code, 2523);

    // A king that has moved.
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    white_pieces[0].move_count = 1;
    generated();
    EXPECT_LT(index_of("e1g1"), 0);
    EXPECT_LT(index_of("e1c1"), 0);

    // An unmoved rook kept in a pawn slot is not looked at.
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    for (int slot : {2, 3}) {
        if (white_pieces[slot].square == sq("h1")) {
            white_pieces[12] = white_pieces[slot];
            white_pieces[slot] = PieceEntry{};
        }
    }
    generated();
    EXPECT_LT(index_of("e1g1"), 0);
    EXPECT_GE(index_of("e1c1"), 0);
}

TEST(MoveGeneration, DepthBlocksStackAboveTheirParents) {
    set_fen(START_FEN);
    auto root = generated();
    ASSERT_EQ(ply_first_move[1], 20);
    make_move(index_of("g1f3"));
    auto reply = generated();
    EXPECT_EQ(ply_first_move[1], 20);
    EXPECT_EQ(ply_first_move[2], 40);
    EXPECT_EQ(move_list_top, 40);
    for (size_t i = 0; i < root.size(); ++i) {
        EXPECT_EQ(move_list[i].code, root[i].code);
        EXPECT_EQ(move_list[i].detail, root[i].detail);
        EXPECT_EQ(move_list[i].score, root[i].score);
    }
    // Regenerating a depth starts again at its first index.
    generated(0);
    EXPECT_EQ(ply_first_move[2], 20);
}

namespace {

// Written to standard error when a child process ends, so the parent can
// see where the text cursor stood, in which colour, and what row 27 shows
// from column 55 on.
void report_cursor() {
    std::fprintf(stderr, "cursor %d,%d colour %d text [%s]\n", console::cursor_row(), console::cursor_column(),
                 console::colour(), screen_reader::text(27, 55, 58).c_str());
}

// fill_and_add(kind) puts the last record into a full list in a child.
void fill_and_add(int kind) {
    std::atexit(report_cursor);
    full_list_stop = stop_on_full_list;
    fresh_state();
    console::set_colour(12);
    console::locate(4, 9);
    keyboard::push(keyboard::KEY_ENTER);
    move_list_top = MOVE_LIST_SIZE - 1;
    if (kind == 0) add_quiet_move(sq("e2"), sq("e4"));
    if (kind == 1) add_en_passant(sq("e5"), sq("d6"), sq("d5"));
    if (kind == 2) {
        set_fen(START_FEN);
        ply_first_move[0] = 990;
        generate_moves(1);
    }
    std::fprintf(stderr, "still running\n");
    std::exit(0);
}

// The bytes of every file in the current folder, by name.
std::map<std::string, std::string> folder_contents() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        files[entry.path().filename().string()] = read_file(entry.path().string());
    return files;
}

}  // namespace

TEST(MoveGenerationDeathTest, FullListStopsTheProgramAfterTheLastRecord) {
    TempDir dir;
    // The data files open as in play; message 77 reads "M77".
    screen_reader::open_screen_files();
    record_file::write_int(CH_GAME, 1, 4);
    const auto before = folder_contents();

    // Message 77 is shown in colour 7 from row 27, column 55, then a key
    // ends the program with a failure status.
    EXPECT_EXIT(fill_and_add(0), testing::ExitedWithCode(1), "cursor 27,58 colour 7 text \\[M77 \\]");
    EXPECT_EXIT(fill_and_add(2), testing::ExitedWithCode(1), "cursor 27,58 colour 7 text \\[M77 \\]");
    // The en passant adder prints where the cursor stood.
    EXPECT_EXIT(fill_and_add(1), testing::ExitedWithCode(1), "cursor 4,12 colour 7 text \\[    \\]");
    // Nothing was written to any file on the way out.
    EXPECT_EQ(folder_contents(), before);
    record_file::close_all();

    // One record below the last one is no stop.
    fresh_state();
    move_list_top = MOVE_LIST_SIZE - 2;
    add_quiet_move(sq("e2"), sq("e4"));
    EXPECT_EQ(move_list_top, MOVE_LIST_SIZE - 1);
    EXPECT_EQ(move_list[MOVE_LIST_SIZE - 2].code, code("e2e4"));
}
