// Move entry: square names, the cursor keys, and playing a move text with
// its promotion prompt, legality test, game record and book walk.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chess_support.h"
#include "control/board_cursor.h"
#include "control/move_entry.h"
#include "engine/book.h"
#include "files/data_files.h"
#include "files/position_records.h"
#include "platform/sys_clock.h"
#include "screenshot.h"
#include "state/hook_scope.h"
#include "state/square.h"

namespace {

using namespace chess_test;
using screen_reader::text;

// Most tests here set a position, hand a text to play_move_text and then read the shared globals,
// the screen and the game record file. The return value is 1 for a move played and 0 for a
// refusal, and a refusal must leave the position and the record as they were. Half-move k occupies
// records 3k to 3k + 2, while record 1 holds the count of half-moves. Because all this state is
// global, a test that plays several independent games resets it by hand before each one.
class MoveEntryTest : public GameTest {};

TEST_F(MoveEntryTest, SquareNamesAndParsing) {
    struct Name {
        int square;
        const char* name;
    };
    // Squares are numbered ten to a rank, with the file in the units: e2 is 30 + 5 = 35. Numbers
    // such as 29 and 30 lie between h1 and a2, so they have no name, just like numbers outside 21
    // to 98.
    for (Name n : {Name{21, "a1"}, Name{98, "h8"}, Name{35, "e2"}, Name{29, "--"}, Name{30, "--"},
                   Name{0, "--"}, Name{99, "--"}, Name{-5, "--"}, Name{120, "--"}})
        EXPECT_EQ(square_name(n.square), n.name) << n.square;

    struct Parse {
        const char* text;
        int square;
    };
    // Only the first two characters count, so "E2E4" gives e2. Small letters are not accepted, and
    // 0 stands for no square.
    for (Parse p : {Parse{"A1", 21}, Parse{"H8", 98}, Parse{"E2E4", 35}, Parse{"a1", 0}, Parse{"I1", 0},
                    Parse{"A9", 0}, Parse{"A0", 0}, Parse{"E", 0}, Parse{"", 0}})
        EXPECT_EQ(parse_square(p.text), p.square) << p.text;
}

TEST_F(MoveEntryTest, ArrowKeysWrapAroundTheBoard) {
    struct Step {
        const char* from;
        int scan;
        int flipped;
        const char* to;
    };
    // Codes 72, 80, 75 and 77 are up, down, left and right. A step off one edge comes back on the
    // opposite edge of the same file or rank. With the board flipped the directions reverse, so
    // right from e4 goes to d4.
    const Step steps[] = {
        {"a1", 80, 0, "a8"}, {"h8", 72, 0, "h1"}, {"a4", 75, 0, "h4"}, {"h4", 77, 0, "a4"},
        {"e2", 72, 0, "e3"}, {"e2", 80, 0, "e1"}, {"e4", 77, 1, "d4"}, {"e4", 72, 1, "e3"},
        {"a1", 80, 1, "a2"}, {"h8", 77, 1, "g8"},
    };
    for (const Step& s : steps) {
        write_setting(SET_BOARD_FLIPPED, static_cast<int16_t>(s.flipped));
        // The cursor must be on a square before the key is handled, since with 0 the key would
        // only bring the cursor up.
        cursor_square = static_cast<int16_t>(sq(s.from));
        handle_cursor_key(s.scan);
        EXPECT_EQ(square_name(cursor_square), s.to) << s.from << " scan " << s.scan << " flipped " << s.flipped;
    }

    // Scan codes other than the four arrows do nothing.
    cursor_square = static_cast<int16_t>(sq("e2"));
    for (int scan : {71, 73, 79, 81, 59}) handle_cursor_key(scan);
    EXPECT_EQ(cursor_square, sq("e2"));
}

TEST_F(MoveEntryTest, ArrowKeyWithoutCursorShowsItOnTheKingsPawn) {
    // Zero means no cursor is shown. The first arrow then places it without also moving it: up
    // gives e2, not e3, and for Black left gives e7, not d7.
    cursor_square = 0;
    handle_cursor_key(72);
    EXPECT_EQ(cursor_square, sq("e2"));

    side_to_move = BLACK;
    cursor_square = 0;
    handle_cursor_key(75);
    EXPECT_EQ(cursor_square, sq("e7"));
}

TEST_F(MoveEntryTest, PawnDoubleStepIsPlayedAndStored) {
    set_position(START_FEN);
    white_clock = 7;
    black_clock = 11;
    std::vector<int> writes;
    static std::vector<int>* seen = nullptr;
    seen = &writes;
    {
        HookScope<void (*)(int)> watching(game_record_written, [](int record) { seen->push_back(record); });
        EXPECT_EQ(play_move_text("E2E4"), 1);
    }

    EXPECT_EQ(board[sq("e4")], PAWN);
    EXPECT_EQ(board[sq("e2")], EMPTY);
    EXPECT_EQ(side_to_move, BLACK);
    EXPECT_EQ(half_move_count, 1);
    EXPECT_EQ(game_record(1), 1);
    EXPECT_EQ(game_record(3), 3555);
    EXPECT_EQ(game_record(4), 1);
    EXPECT_EQ(game_record(5), 4500);
    EXPECT_EQ(read_setting(SET_WHITE_CLOCK), 7);
    EXPECT_EQ(read_setting(SET_BLACK_CLOCK), 11);
    // The half-move's records are on disk before the count that names it.
    EXPECT_EQ(writes, (std::vector<int>{3, 4, 5, 1}));
    // The echo on the prompt line.
    EXPECT_EQ(text(29, 55, 66), "M33 e2-e4   ");
}

TEST_F(MoveEntryTest, SecondMoveFollowsAtTheNextHalfMove) {
    set_position(START_FEN);
    ASSERT_EQ(play_move_text("G1F3"), 1);
    ASSERT_EQ(play_move_text("E7E5"), 1);
    EXPECT_EQ(ply, 1);
    EXPECT_EQ(game_record(1), 2);
    EXPECT_EQ(game_record(3), 2746);
    EXPECT_EQ(game_record(4), KNIGHT);
    EXPECT_EQ(game_record(5), 0);
    // Half-move 2 starts at record 3 * 2 = 6, directly after the three records of the first.
    EXPECT_EQ(game_record(6), 8565);
    EXPECT_EQ(game_record(7), PAWN);
    EXPECT_EQ(game_record(8), 7500);
}

TEST_F(MoveEntryTest, RefusedTextsChangeNothing) {
    set_position(START_FEN);
    int16_t before[BOARD_CELLS];
    std::memcpy(before, board, sizeof board);
    // In turn: a pawn step too far, a text cut short, an empty text, a file off the board, no
    // target square, a piece of the other side, a target held by an own piece, and a move that
    // goes nowhere. The position is not set again between them, so a change left by one would also
    // show in the next.
    for (const char* t : {"E2E5", "E2E", "", "I2I4", "E2--", "E7E5", "E1E2", "A1A1"}) {
        EXPECT_EQ(play_move_text(t), 0) << t;
        EXPECT_EQ(std::memcmp(before, board, sizeof board), 0) << t;
        EXPECT_EQ(half_move_count, 0) << t;
        EXPECT_EQ(side_to_move, WHITE) << t;
    }
    EXPECT_EQ(game_record(1), 0);
    EXPECT_EQ(game_record(3), 0);
}

TEST_F(MoveEntryTest, CastlingOnBothSides) {
    struct Case {
        const char* fen;
        const char* text;
        int code;
        int detail;
        const char* king;
        const char* rook;
    };
    // The code holds only the king's squares, e1 to g1 being 2527. The detail marks the castling:
    // 7 for the short side, 8 for the long side.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "E1G1", 2527, 7, "g1", "f1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "E1C1", 2523, 8, "c1", "d1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "E8G8", 9597, 7, "g8", "f8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "E8C8", 9593, 8, "c8", "d8"},
    };
    for (const Case& c : cases) {
        // The fixture's set-up runs once for the whole test, so each case repeats it to start from
        // a fresh game.
        reset_game_state();
        load_default_evaluation_tables();
        set_letters();
        set_position(c.fen);
        int side = side_to_move;
        // Counting on from the half-move count that set_position leaves keeps the record numbers
        // right when Black is to move first.
        int k = half_move_count + 1;
        ASSERT_EQ(play_move_text(c.text), 1) << c.text;
        EXPECT_EQ(board[sq(c.king)], KING * side) << c.text;
        EXPECT_EQ(board[sq(c.rook)], ROOK * side) << c.text;
        EXPECT_EQ(game_record(1), k) << c.text;
        EXPECT_EQ(game_record(3 * k), c.code) << c.text;
        // The record stores the piece without its colour, while the board cell above carries the
        // sign of the side.
        EXPECT_EQ(game_record(3 * k + 1), KING) << c.text;
        EXPECT_EQ(game_record(3 * k + 2), c.detail) << c.text;
    }
}

TEST_F(MoveEntryTest, CastlingThroughAnAttackedSquareIsRefused) {
    // The rook on f2 attacks f1 but neither e1 nor g1, so only the square the king crosses can
    // cause the refusal.
    set_position("r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1");
    EXPECT_EQ(play_move_text("E1G1"), 0);
    EXPECT_EQ(board[sq("e1")], KING);
}

TEST_F(MoveEntryTest, EnPassantCaptureIsStoredWithItsDetail) {
    set_position("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2");
    int k = half_move_count + 1;
    ASSERT_EQ(play_move_text("E5D6"), 1);
    EXPECT_EQ(board[sq("d5")], EMPTY);
    EXPECT_EQ(board[sq("d6")], PAWN);
    EXPECT_EQ(game_record(3 * k), 6574);
    // The detail is the square of the captured pawn times 100, plus 1 for the pawn: d5 is 64,
    // hence 6401.
    EXPECT_EQ(game_record(3 * k + 2), 6401);
}

TEST_F(MoveEntryTest, PromotionPieceByLetterKeyOrTimeOut) {
    struct Case {
        const char* text;
        int key;  // pressed at the prompt, 0 for none
        int piece;
        int detail;
    };
    // The tens of the detail name the new piece and the units the captured one. E7D8B gives 30 for
    // the bishop plus 2 for the rook, 32.
    const Case cases[] = {
        {"E7E8N", 0, KNIGHT, 40},
        {"E7E8B", 0, BISHOP, 30},
        {"E7E8R", 0, ROOK, 20},
        {"E7E8Q", 0, QUEEN, 50},
        {"E7E8X", 0, QUEEN, 50},   // no piece letter: the queen
        {"E7E87", 0, QUEEN, 50},
        {"E7E8", 'R', ROOK, 20},   // asked, answered
        {"E7E8", 'n', KNIGHT, 40}, // a small letter counts as its capital
        {"E7E8", '5', QUEEN, 50},  // a key that is no letter
        {"E7E8", keyboard::KEY_UP, QUEEN, 50},
        {"E7E8", 0, QUEEN, 50},    // ten seconds without a key
        {"E7D8B", 0, BISHOP, 32},  // promotion with the capture of a rook
    };
    for (const Case& c : cases) {
        reset_game_state();
        load_default_evaluation_tables();
        set_letters();
        set_position("3r4/4P3/8/8/8/8/k7/4K3 w - - 0 1");
        // A key left over from an earlier case would otherwise answer this case's prompt.
        keyboard::discard_all();
        if (c.key != 0) keyboard::push(c.key);
        double start = sys_clock::elapsed();
        ASSERT_EQ(play_move_text(c.text), 1) << c.text;
        // Cutting off the first two characters leaves the target, and parse_square ignores a
        // promotion letter after it.
        int to = parse_square(std::string(c.text).substr(2));
        EXPECT_EQ(board[to], c.piece) << c.text << " key " << c.key;
        EXPECT_EQ(game_record(4), c.piece) << c.text;
        EXPECT_EQ(game_record(5), c.detail) << c.text;
        EXPECT_FALSE(keyboard::key_waiting()) << "the answer is taken";
        // Only a text without a fifth character and without a queued key has to wait for the
        // time-out.
        if (std::string(c.text).size() == 4 && c.key == 0) {
            EXPECT_GT(sys_clock::elapsed() - start, 10.0) << "waited the whole ten seconds";
        }
    }
}

TEST_F(MoveEntryTest, BlankKeyAtThePromotionPromptIsPassedOver) {
    set_position("8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
    // If the blank counted as an answer, it would give a queen like other keys that are no piece
    // letter, and the N would stay in the queue.
    keyboard::push(' ');
    keyboard::push('N');
    ASSERT_EQ(play_move_text("E7E8"), 1);
    EXPECT_EQ(board[sq("e8")], KNIGHT);
    EXPECT_FALSE(keyboard::key_waiting());
    // The echo replaces the prompt on the prompt line.
    EXPECT_EQ(text(29, 55, 72), "M33 e7-e8N        ");
}

TEST_F(MoveEntryTest, PinnedPieceIsRefusedAfterTheEcho) {
    // The rook on e2 shields its king from the rook on e8. The step to d2 fits the way a rook
    // moves, so it is refused only because it opens the e-file.
    set_position("4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1");
    // An arbitrary marker, so that any write to this index during the refused move can be seen.
    last_move_index = 123;
    int16_t before[BOARD_CELLS];
    std::memcpy(before, board, sizeof board);
    PieceEntry white_before[PIECE_SLOTS];
    std::memcpy(white_before, white_pieces, sizeof white_pieces);

    EXPECT_EQ(play_move_text("E2D2"), 0);
    EXPECT_EQ(std::memcmp(before, board, sizeof board), 0);
    EXPECT_EQ(std::memcmp(white_before, white_pieces, sizeof white_pieces), 0);
    EXPECT_EQ(half_move_count, 0);
    EXPECT_EQ(side_to_move, WHITE);
    EXPECT_EQ(last_move_index, 123);
    EXPECT_EQ(game_record(1), 0);
    EXPECT_EQ(game_record(3), 0);
    EXPECT_EQ(text(29, 55, 66), "M33Re2-d2   ");

}

TEST_F(MoveEntryTest, KingMayNotStepIntoCheckNorStayInIt) {
    // The rook on e8 holds the whole e-file. The king may not enter it from d1 and, in the second
    // position, may not stay on it by going to e2.
    set_position("4r1k1/8/8/8/8/8/8/3K4 w - - 0 1");
    EXPECT_EQ(play_move_text("D1E1"), 0);
    EXPECT_EQ(play_move_text("D1D2"), 1);
    set_position("4r1k1/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(play_move_text("E1E2"), 0);
    EXPECT_EQ(board[sq("e1")], KING);
    EXPECT_EQ(play_move_text("E1D1"), 1);
}

TEST_F(MoveEntryTest, CursorFollowsThePlayModeEvenOnRefusal) {
    set_position(START_FEN);
    // In mode 2 the cursor jumps to the target square of the text, even when the move is refused.
    // In mode 1 a played move leaves it at 0, hidden.
    play_mode = 2;
    ASSERT_EQ(play_move_text("E2E4"), 1);
    EXPECT_EQ(cursor_square, sq("e4"));
    EXPECT_EQ(play_move_text("D7D3"), 0);
    EXPECT_EQ(cursor_square, sq("d3"));
    play_mode = 1;
    ASSERT_EQ(play_move_text("E7E5"), 1);
    EXPECT_EQ(cursor_square, 0);
}

// A small book: 1. e4 (then 1... e5 or 1... c5) or 1. d4 (line ends).
void write_book() {
    // A node is a count followed by that many groups of three: move code, a number, and the record
    // of the next node, with 0 for none. The root takes 1 + 2 * 3 = 7 records, so the next node
    // starts at record 8 and the one after it at 15.
    const int16_t records[] = {
        2,    3555, 5, 8,  3454, 5, 0,  // root at record 1
        2,    8565, 6, 15, 8363, 4, 0,  // after 1. e4, at record 8
        1,    2746, 10, 0,              // after 1. e4 e5, at record 15
    };
    for (int r = 0; r < static_cast<int>(sizeof records / sizeof records[0]); ++r)
        record_file::write_int(CH_BOOK, r + 1, records[r]);
}

TEST_F(MoveEntryTest, EveryMovePlayedWalksTheBook) {
    struct Line {
        std::vector<const char*> moves;
        std::vector<int> nodes;  // book_node after each move
    };
    // Once the node is 0 it stays 0: D2D4 is a root move, yet it does not bring the book back
    // after C7C6.
    const Line lines[] = {
        {{"E2E4", "E7E5", "G1F3", "B8C6"}, {8, 15, 0, 0}},  // to the end of the line
        {{"D2D4", "D7D5"}, {0, 0}},                       // a move whose next node is 0
        {{"E2E4", "C7C6", "D2D4"}, {8, 0, 0}},            // out of the book for good
        {{"C2C4"}, {0}},
    };
    write_book();
    for (const Line& line : lines) {
        reset_game_state();
        load_default_evaluation_tables();
        set_letters();
        set_position(START_FEN);
        book_node = 1;
        for (size_t i = 0; i < line.moves.size(); ++i) {
            ASSERT_EQ(play_move_text(line.moves[i]), 1) << line.moves[i];
            EXPECT_EQ(book_node, line.nodes[i]) << line.moves[i];
        }
    }

    // A refused move does not walk.
    reset_game_state();
    load_default_evaluation_tables();
    set_position(START_FEN);
    book_node = 1;
    EXPECT_EQ(play_move_text("E2E5"), 0);
    EXPECT_EQ(book_node, 1);
}

TEST_F(MoveEntryTest, BookWalkOnDamagedNodes) {
    // A node that names itself, a negative next node, a negative count and
    // a node past the end of the file all end the book.
    const int16_t records[] = {1, 3555, 10, 1, 1, 3555, 10, -7, -3};
    for (int r = 0; r < 9; ++r) record_file::write_int(CH_BOOK, r + 1, records[r]);
    // Node 1 leads back to 1, node 5 leads to -7, node 9 has the count -3, and 500 lies beyond the
    // nine records written.
    for (int node : {1, 5, 9, 500}) {
        book_node = static_cast<int16_t>(node);
        book_follow(3555);
        EXPECT_EQ(book_node, 0) << node;
    }
    book_node = 0;
    book_follow(3555);
    EXPECT_EQ(book_node, 0);
}

// ---- whole-program runs of the promotion prompt ----

TEST(PromotionRun, PromptIsPrintedOverThePromptLineAndAnyKeyEndsTheWait) {
    // The user plays both sides; b7-b8 asks for the piece. The prompt is
    // printed over the typed move, which shows where the prompt is shorter;
    // an extended key's text ends in its scan character, read as a letter.
    struct Case {
        int language;     // settings record 7: 1 German, 2 English
        const char* key;  // the answer at the prompt
        int piece;        // record 4 of the game record: the piece on b8
        const char* row;  // row 29 from column 55 while the prompt waits
    };
    const Case cases[] = {
        {2, "<Ins>", ROOK, "Piece (QRNB) ?B7B8  "},  // scan character R
        {2, "<F8>", BISHOP, "Piece (QRNB) ?B7B8  "}, // scan character B
        {2, "<Up>", QUEEN, "Piece (QRNB) ?B7B8  "},  // scan character H: no letter
        {2, "n", KNIGHT, "Piece (QRNB) ?B7B8  "},
        {1, "<Del>", KNIGHT, nullptr},                // scan character S, the German knight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in language " + std::to_string(c.language));
        TempDir dir;
        reset_game_state();
        load_default_evaluation_tables();
        std::string error;
        ASSERT_TRUE(set_position_from_fen("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", error)) << error;
        std::vector<int16_t> position = position_records();
        position[POS_CURSOR] = 35;
        write_records("lastpos.tnl", std::vector<int>(position.begin(), position.end()));
        write_records("aktuagam.tnl", {0, 1});
        write_records("tarnolis.ini", {0, 7, 6, 7, 0, 2, c.language, 0, 0});
        write_file("promotion.keys", std::string("<wait>B7B8<Enter><shot:prompt.png>") + c.key + "\n<wait>\n");
        const RunResult run = run_tarnolis({.args = words("--headless --keys promotion.keys")});
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        const std::vector<int> game = records("aktuagam.tnl");
        ASSERT_GE(game.size(), 6u);
        EXPECT_EQ(game[1], 1);
        EXPECT_EQ(game[3], 8292);  // b7-b8
        EXPECT_EQ(game[4], c.piece);
        ASSERT_TRUE(load_screenshot("prompt.png"));
        const std::string row = text(29, 55, 74);
        if (c.row != nullptr) {
            EXPECT_EQ(row, c.row);
        } else {
            // German: the prompt is longer; the end of the move stays.
            EXPECT_EQ(row.substr(row.find('?') + 1, 2), "B8") << row;
        }
    }
}

}  // namespace
