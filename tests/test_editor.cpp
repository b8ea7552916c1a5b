// The position editor: list slots, placing pieces with board and lists kept
// together, the refusals, leaving only with both kings, the castling and en
// passant questions, the saved position and the new game record; and a
// whole-program session that sets up a position, plays from it and resumes
// the game after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess_support.h"
#include "control/editor.h"
#include "files/data_checks.h"
#include "files/data_files.h"
#include "platform/key_script.h"
#include "platform/printer.h"
#include "platform/tone.h"
#include "screen/board.h"
#include "screenshot.h"
#include "state/board_check.h"

namespace {

using namespace chess_test;
using screen_reader::text;

class EditorTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        printer::set_path("printer.txt");
    }
    void TearDown() override {
        key_script::stop();
        keyboard::reset();
        GameTest::TearDown();
    }
    // edit(keys) runs the editor with a user typing the keys. The keys must
    // leave the editor: once they run out it is told F10.
    void edit(const std::string& keys) {
        std::vector<key_script::Item> items;
        std::string error;
        ASSERT_TRUE(key_script::parse(keys, items, error)) << error;
        key_script::start(items);
        edit_position();
        keys_left_ = !key_script::exhausted();
        key_script::stop();
        keyboard::reset();
    }
    // saved() is lastpos.tnl as records (index 0 = record 1).
    static std::vector<int16_t> saved() { return decode_records(read_file("lastpos.tnl")); }
    // entry_on(side, square) is the list slot standing on the square, -1 if none.
    static int entry_on(int side, int square) {
        for (int slot = 0; slot < PIECE_SLOTS; ++slot)
            if (pieces_of(side)[slot].square == square) return slot;
        return -1;
    }
    bool keys_left_ = false;
};

TEST_F(EditorTest, ListSlotsInTheirOrderThenPawnSlotsFromTheTop) {
    // Empty lists: each piece takes its own slots first, then the highest
    // free pawn slot; a pawn takes 8 upwards; a piece with none left fails.
    struct Step {
        int code;
        int square;
        int slot;  // -1: refused
    };
    const Step steps[] = {
        {QUEEN, 21, 1},  {QUEEN, 22, 15}, {ROOK, 23, 2},  {ROOK, 24, 3},  {ROOK, 25, 14}, {BISHOP, 26, 4},
        {BISHOP, 27, 5}, {KNIGHT, 28, 6}, {KNIGHT, 31, 7}, {KNIGHT, 32, 13}, {PAWN, 33, 8}, {PAWN, 34, 9},
        {PAWN, 35, 10},  {PAWN, 36, 11}, {PAWN, 37, 12}, {PAWN, 38, -1},  {QUEEN, 41, -1},
        {PAWN, 33, -1},  // a pawn on the square keeps its entry until the new one has one
        {KING, 42, 0},   {KING, 43, 0},  // kings always get slot 0
        {-QUEEN, 91, 1}, {-QUEEN, 92, 15},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("code " + std::to_string(s.code) + " on " + std::to_string(s.square));
        int side = s.code > 0 ? WHITE : BLACK;
        if (s.slot >= 0) pieces_of(side)[s.slot].move_count = 5;
        EXPECT_EQ(add_to_piece_list(s.code, s.square), s.slot >= 0 ? 1 : 0);
        if (s.slot < 0) continue;
        const PieceEntry& e = pieces_of(side)[s.slot];
        EXPECT_EQ(e.square, s.square);
        EXPECT_EQ(e.code, s.code);
        EXPECT_EQ(e.move_count, 5) << "the move count stays";
    }
}

TEST_F(EditorTest, PlacedPiecesKeepBoardAndListsTogether) {
    set_position("4k3/3p4/8/8/8/8/8/4K3 w - - 0 1");
    // A white queen onto a black pawn: the pawn's entry is freed, the queen
    // takes white entry 1.
    int pawn_slot = entry_on(BLACK, sq("d7"));
    ASSERT_GE(pawn_slot, 8);
    place_piece(QUEEN, sq("d7"));
    EXPECT_EQ(board[sq("d7")], QUEEN);
    EXPECT_EQ(black_pieces[pawn_slot].square, 0);
    EXPECT_EQ(white_pieces[1].square, sq("d7"));
    EXPECT_TRUE(board_is_ok());
    // A second white queen takes the highest free pawn slot.
    place_piece(QUEEN, sq("a4"));
    EXPECT_EQ(white_pieces[15].square, sq("a4"));
    // A king of a colour that has one moves: its old square is emptied.
    place_piece(KING, sq("g4"));
    EXPECT_EQ(board[sq("e1")], EMPTY);
    EXPECT_EQ(white_pieces[0].square, sq("g4"));
    EXPECT_TRUE(board_is_ok());
    // A white king onto the black king's square leaves black without one.
    place_piece(KING, sq("e8"));
    EXPECT_EQ(board[sq("e8")], KING);
    EXPECT_EQ(black_pieces[0].square, 0);
    EXPECT_FALSE(editor_position_complete());
    EXPECT_TRUE(board_is_ok());
    // Black pieces go down with black to move; the empty square frees its
    // entry whatever the colour.
    side_to_move = BLACK;
    place_piece(KING, sq("a8"));
    EXPECT_EQ(board[sq("a8")], -KING);
    EXPECT_TRUE(editor_position_complete());
    place_piece(EMPTY, sq("a4"));
    EXPECT_EQ(board[sq("a4")], EMPTY);
    EXPECT_EQ(white_pieces[15].square, 0);
    EXPECT_TRUE(board_is_ok());
    // A rook whose own slots are taken gets the highest free pawn slot, also
    // over a rook of its own in a lower pawn slot, which gives way.
    set_position("4k3/8/8/8/8/8/8/R1R1K3 w - - 0 1");
    ASSERT_EQ(entry_on(WHITE, sq("a1")) + entry_on(WHITE, sq("c1")), 2 + 3);
    place_piece(ROOK, sq("h1"));
    place_piece(ROOK, sq("g1"));
    ASSERT_EQ(entry_on(WHITE, sq("g1")), 14);
    place_piece(EMPTY, sq("h1"));
    place_piece(ROOK, sq("g1"));
    EXPECT_EQ(white_pieces[15].square, sq("g1"));
    EXPECT_EQ(white_pieces[14].square, 0);
    EXPECT_TRUE(board_is_ok());
    set_position("4k3/3p4/8/8/8/8/8/4K3 w - - 0 1");
    place_piece(QUEEN, sq("d7"));

    // Cursor squares are drawn at once: the queen on d7 is on the screen.
    EXPECT_GT(screen_reader::count_colour(15, 44 + 48 * 3 - 20, 136 - 20, 44 + 48 * 3 + 20, 136 + 20), 100);
}

TEST_F(EditorTest, RefusedPiecesChangeNothingAndGiveTheErrorSignal) {
    struct Case {
        const char* what;
        const char* fen;
        int side;
        int piece;
        const char* square;
    };
    const Case cases[] = {
        {"a ninth white pawn", "4k3/8/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", WHITE, PAWN, "e4"},
        {"a white pawn on the first rank", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, PAWN, "a1"},
        {"a white pawn on the last rank", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, PAWN, "h8"},
        {"a black pawn on the first rank", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", BLACK, PAWN, "d1"},
        {"a black pawn over a white one on the last rank", "3Nk3/8/8/8/8/8/8/4K3 w - - 0 1", BLACK, PAWN, "d8"},
        {"a queen with every slot taken", "4k3/8/8/8/8/8/PPPPPPPP/3QK3 w - - 0 1", WHITE, QUEEN, "e4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_position(c.fen);
        side_to_move = static_cast<int16_t>(c.side);
        std::vector<int16_t> before = position_records();
        int signals = tone::count();
        place_piece(c.piece, sq(c.square));
        EXPECT_EQ(position_records(), before);
        EXPECT_EQ(tone::count() - signals, 3);
    }
    // A pawn over one of its own with all eight slots taken is no ninth pawn.
    set_position("4k3/8/8/8/8/8/PPPPPPPP/4K3 w - - 0 1");
    place_piece(PAWN, sq("e2"));
    EXPECT_EQ(board[sq("e2")], PAWN);
    EXPECT_TRUE(board_is_ok());
}

TEST_F(EditorTest, LeavingWaitsForBothKingsThenSavesANewGame) {
    set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    cursor_square = sq("e2");
    play_mode = 0;
    white_clock = 100;
    black_clock = 200;
    book_node = 5;
    for (int record = 1; record <= 20; ++record) record_file::write_int(CH_GAME, record, 77);
    int signals = tone::count();
    // Ctrl+C and F10: refused. The white king on e1, F10: refused (the key
    // after a refusal cuts the signal short and is dropped). Rooks on a1 and
    // h1, the black king on e8, back to white; F10 leaves. Long castling
    // refused (N), short granted (Enter); a key ends the information.
    edit("<shot:opened.png><Ctrl+C><F10>x"
         "<Down><Enter><F10>x"
         "<Ctrl+V><Left><Left><Left><Left><Enter><Right><Right><Right><Right><Right><Right><Right><Enter>"
         "<Ctrl+K><Tab><Up><Up><Up><Up><Up><Up><Up><Left><Left><Left><Enter><Tab>"
         "<F10>n<Enter><Enter>x");
    EXPECT_FALSE(keys_left_);
    EXPECT_EQ(tone::count() - signals, 6) << "two refusals";

    // The position and its derived values.
    EXPECT_EQ(board[sq("e1")], KING);
    EXPECT_EQ(board[sq("a1")], ROOK);
    EXPECT_EQ(board[sq("h1")], ROOK);
    EXPECT_EQ(board[sq("e8")], -KING);
    EXPECT_TRUE(board_is_ok());
    EXPECT_EQ(material[0], 2 * piece_value[ROOK]);
    EXPECT_EQ(non_pawn_material[0], 2 * piece_value[KING] + 2 * piece_value[ROOK]);
    EXPECT_EQ(ep_square[0], 0);
    EXPECT_EQ(half_move_count, 0);
    EXPECT_EQ(ply, 0);
    // Castling: only short castling for white.
    EXPECT_EQ(white_pieces[0].move_count, 0);
    EXPECT_EQ(white_pieces[entry_on(WHITE, sq("h1"))].move_count, 0);
    EXPECT_EQ(white_pieces[entry_on(WHITE, sq("a1"))].move_count, 1);
    EXPECT_EQ(black_pieces[0].move_count, 1);

    // lastpos.tnl holds the game state, at depth 0, with the exit flag set;
    // the next start takes it as it is.
    std::vector<int16_t> file = saved();
    ASSERT_EQ(file.size(), static_cast<size_t>(POSITION_RECORDS));
    std::vector<int16_t> state = position_records();
    EXPECT_EQ(file, state);
    EXPECT_EQ(file[POS_FIRST_MOVE], 0);
    EXPECT_EQ(file[POS_PLY], 0);
    EXPECT_EQ(file[POS_STOP], 1);
    std::string reason;
    EXPECT_TRUE(position_records_valid(file.data(), reason)) << reason;

    // A new game from it: no moves, start flag 1, no book, clocks at 0, and
    // a computer that answers moves instead of playing on by itself.
    EXPECT_EQ(game_record(1), 0);
    EXPECT_EQ(game_record(2), 1);
    EXPECT_EQ(game_record(3), 77) << "white to move: the first move writes half-move 1";
    EXPECT_EQ(book_node, 0);
    EXPECT_EQ(white_clock, 0);
    EXPECT_EQ(black_clock, 0);
    EXPECT_EQ(read_setting(SET_WHITE_CLOCK), 0);
    EXPECT_EQ(read_setting(SET_BLACK_CLOCK), 0);
    EXPECT_EQ(play_mode, 1);
    EXPECT_EQ(read_setting(SET_PLAY_MODE), 1);
    // The status lines show the new mode while the editor is open.
    ASSERT_TRUE(load_screenshot("opened.png"));
    EXPECT_EQ(text(5, 64, 66), "M79");
}

TEST_F(EditorTest, CastlingAnswers) {
    struct Case {
        const char* what;
        const char* fen;
        const char* answers;
        bool white_long, white_short, black_long, black_short;
    };
    const Case cases[] = {
        {"N, Enter, A, NO: only the exact N refuses", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "n<Enter><Enter>a<Enter>no<Enter>",
         false, true, true, true},
        {"all refused", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "n<Enter>n<Enter>n<Enter>n<Enter>", false, false, false, false},
        {"only the questions whose pieces stand ready", "4k2r/8/8/8/8/8/8/R3K3 w - - 0 1", "<Enter>n<Enter>", true, false,
         false, false},
        {"a king off e1 asks nothing of white", "r3k3/8/8/8/8/8/8/R4K1R w - - 0 1", "<Enter>", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_position(c.fen);
        edit(std::string("<F10>") + c.answers + "x");
        EXPECT_FALSE(keys_left_);
        auto right = [&](int side, int rook) {
            const PieceEntry* list = pieces_of(side);
            int slot = entry_on(side, rook);
            return list[0].move_count == 0 && slot > 0 && list[slot].move_count == 0;
        };
        EXPECT_EQ(right(WHITE, sq("a1")), c.white_long);
        EXPECT_EQ(right(WHITE, sq("h1")), c.white_short);
        EXPECT_EQ(right(BLACK, sq("a8")), c.black_long);
        EXPECT_EQ(right(BLACK, sq("h8")), c.black_short);
    }
    // A rook in a pawn slot can be granted the right as well.
    set_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    place_piece(ROOK, sq("b1"));
    place_piece(ROOK, sq("c1"));
    place_piece(ROOK, sq("h1"));
    int slot = entry_on(WHITE, sq("h1"));
    ASSERT_EQ(slot, 15);
    edit("<F10><Enter>x");
    EXPECT_EQ(white_pieces[slot].move_count, 0);
}

TEST_F(EditorTest, QuestionsStandOnTheirRows) {
    // White's long castling not asked: white's short one is still on row 13,
    // black's long one below it on row 14.
    set_position("r3k3/8/8/8/8/8/8/4K2R w - - 0 1");
    edit("<F10><shot:first_question.png><Enter><shot:second_question.png>n<Enter>x");
    // A picture taken after F10 shows the first question, the key help gone.
    ASSERT_TRUE(load_screenshot("first_question.png"));
    EXPECT_EQ(text(13, 55, 61), "M72?   ");
    EXPECT_EQ(text(27, 55, 79), std::string(25, ' '));
    EXPECT_EQ(text(29, 55, 79), std::string(25, ' '));
    ASSERT_TRUE(load_screenshot("second_question.png"));
    EXPECT_EQ(text(12, 55, 79), std::string(25, ' '));
    EXPECT_EQ(text(13, 55, 61), "M72?   ");
    EXPECT_EQ(text(14, 55, 61), "M73?   ");
}

TEST_F(EditorTest, EnPassantAnswers) {
    struct Case {
        const char* what;
        const char* fen;
        const char* keys;
        int ep;
        bool asked;
        int signals;
    };
    const Case cases[] = {
        {"black to move, A and E: e3", "4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", "a<Enter>e<Enter>x", sq("e3"), true, 0},
        {"white to move, A and D: d6", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "a<Enter>d<Enter>x", sq("d6"), true, 0},
        {"a file without the pawn beyond", "4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", "a<Enter>d<Enter>x", 0, true, 3},
        {"a file outside A..H", "4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", "a<Enter>j<Enter>x", 0, true, 3},
        {"anything but A is no", "4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", "ja<Enter>x", 0, true, 0},
        {"only the first pawn is looked at", "4k3/8/8/1P1pP3/8/8/8/4K3 w - - 0 1", "a<Enter>d<Enter>x", 0, false, 0},
        {"no enemy pawn beside", "4k3/8/8/8/3p4/4N3/8/4K3 b - - 0 1", "a<Enter>e<Enter>x", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_position(c.fen);
        int signals = tone::count();
        // Without the questions the first key ends the information and
        // the others are left over.
        edit(std::string("<F10>") + c.keys);
        EXPECT_EQ(ep_square[0], c.ep);
        EXPECT_EQ(keys_left_, !c.asked);
        EXPECT_EQ(tone::count() - signals, c.signals);
        std::vector<int16_t> file = saved();
        EXPECT_EQ(file[POS_EP_SQUARE], c.ep);
        std::string reason;
        EXPECT_TRUE(position_records_valid(file.data(), reason)) << reason;
        EXPECT_EQ(half_move_count, side_to_move == WHITE ? 0 : 1);
        EXPECT_EQ(game_record(1), half_move_count);
    }
}

TEST_F(EditorTest, StatusLineFollowsTheCursorAndTheSelectedPiece) {
    set_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    cursor_square = sq("e2");
    draw_board();
    edit("<shot:opened.png><Up><shot:moved.png><Tab><Ctrl+J><shot:knight.png><Ctrl+U><shot:empty.png><Tab><F10>x");
    ASSERT_TRUE(load_screenshot("opened.png"));
    EXPECT_EQ(text(29, 55, 75), "M65  K M66 e2 M67    ");
    EXPECT_EQ(screen_reader::cell_colour(29, 60), 15);
    // The key help beside and below the preview cell.
    EXPECT_EQ(text(12, 62, 64), "M48");
    EXPECT_EQ(text(16, 55, 57), "M52");
    EXPECT_EQ(text(27, 55, 57), "M63");
    ASSERT_TRUE(load_screenshot("moved.png"));
    EXPECT_EQ(text(29, 55, 75), "M65  K M66 e3 M67    ");
    ASSERT_TRUE(load_screenshot("knight.png"));
    EXPECT_EQ(text(29, 55, 75), "M65  N M66 e3 M67    ");
    EXPECT_EQ(screen_reader::cell_colour(29, 60), 12);
    // The preview cell: a black knight inside its outline, nothing spilt.
    EXPECT_GT(screen_reader::count_colour(0, 440, 184, 472, 216), 100);
    EXPECT_EQ(console::framebuffer[176][432], 8);
    ASSERT_TRUE(load_screenshot("empty.png"));
    EXPECT_EQ(text(29, 55, 75), "M68  e3 M67          ");
    EXPECT_EQ(screen_reader::count_colour(2, 434, 178, 478, 222), 45 * 45) << "an empty cell in the dark colour";
    // A mouse click moves the cursor without a key; the status line
    // follows it all the same.
    keyboard::push(keyboard::click_code(140, 328));
    edit("<shot:clicked.png><F10>x");
    ASSERT_TRUE(load_screenshot("clicked.png"));
    EXPECT_EQ(cursor_square, sq("c3"));
    EXPECT_EQ(text(29, 55, 75), "M65  K M66 c3 M67    ");
    // Outside the board and the panel the screen stays black.
    EXPECT_EQ(screen_reader::count_colour(0, 408, 48, 415, 479), 8 * 432);
}

TEST_F(EditorTest, PositionWhoseSideToMoveCanTakeTheKingIsKept) {
    // The white rook on e7 can take the black king, with white to move.
    set_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    place_piece(ROOK, sq("e7"));
    std::vector<int16_t> before = position_records();
    edit("<F10>x");
    std::vector<int16_t> file = saved();
    for (int cell = 0; cell < BOARD_CELLS; ++cell) EXPECT_EQ(file[cell], before[cell]) << cell;
    EXPECT_EQ(file[POS_SIDE], WHITE);
}

TEST_F(EditorTest, BlackToMoveStartsTheGameRecordAtHalfMoveOne) {
    set_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    for (int record = 1; record <= 8; ++record) record_file::write_int(CH_GAME, record, 77);
    record_file::write_int(CH_SETTINGS, SET_PRINT, 1);
    edit("<Tab><F10>x");
    EXPECT_EQ(half_move_count, 1);
    EXPECT_EQ(saved()[POS_HALF_MOVES], 1);
    EXPECT_EQ(game_record(1), 1);
    EXPECT_EQ(game_record(2), 1);
    // White's half-move 1 of the old game is gone from the record.
    EXPECT_EQ(game_record(3), 0);
    EXPECT_EQ(game_record(4), 0);
    EXPECT_EQ(game_record(5), 0);
    EXPECT_EQ(material[0], 0);
    // With printing on the header goes to the printer.
    EXPECT_EQ(read_file("printer.txt"), "(wKe1; sKe8)\n");
}

// ---- whole-program session ----

TEST(EditorRun, SetUpPositionIsPlayedStoredAndResumed) {
    TempDir dir;
    write_file("tarnolis.ini", encode_records({0, 7, 6, 7, 1, 1, 2, 0, 0}));
    const std::string keys = source_dir() + "/tests/keys/editor_session.keys";
    auto run = [](const std::string& script, const std::string& shot) {
        return run_tarnolis({.args = {"--headless", "--printer", "printer.txt", "--keys", script, "--screenshot", shot}});
    };
    RunResult played = run(keys, "played.png");
    ASSERT_EQ(played.status, 0);
    EXPECT_EQ(played.err, "");

    // The set-up position: white king e1, rooks a1 and h1, pawns a2..d2,
    // f2..h2 and e4 (a ninth refused on a3), the queen on c5 where a black
    // pawn stood; black king e8 and pawn d4; black to move, e3 en passant.
    std::vector<int16_t> pos = decode_records(read_file("lastpos.tnl"));
    ASSERT_EQ(pos.size(), static_cast<size_t>(POSITION_RECORDS));
    const char* white_squares[] = {"e1", "a1", "h1", "a2", "b2", "c2", "d2", "f2", "g2", "h2", "e4"};
    const int white_codes[] = {KING, ROOK, ROOK, PAWN, PAWN, PAWN, PAWN, PAWN, PAWN, PAWN, PAWN};
    int pieces = 0;
    for (int cell = 0; cell < BOARD_CELLS; ++cell) pieces += pos[cell] != 0 && pos[cell] != BORDER;
    for (int i = 0; i < 11; ++i) EXPECT_EQ(pos[sq(white_squares[i])], white_codes[i]) << white_squares[i];
    EXPECT_EQ(pos[sq("c5")], QUEEN);
    EXPECT_EQ(pos[pos_list_entry(WHITE, 1) + POS_ENTRY_SQUARE], sq("c5"));
    EXPECT_EQ(pos[sq("e8")], -KING);
    EXPECT_EQ(pos[sq("d4")], -PAWN);
    EXPECT_EQ(pos[sq("a3")], EMPTY);
    EXPECT_EQ(pieces, 14);
    EXPECT_EQ(pos[POS_SIDE], BLACK);
    EXPECT_EQ(pos[POS_HALF_MOVES], 1);
    EXPECT_EQ(pos[POS_EP_SQUARE], sq("e3"));
    // Castling: short only for white.
    EXPECT_EQ(pos[pos_list_entry(WHITE, 0) + POS_ENTRY_MOVES], 0);
    for (int slot = 2; slot <= 3; ++slot) {
        int square = pos[pos_list_entry(WHITE, slot) + POS_ENTRY_SQUARE];
        EXPECT_EQ(pos[pos_list_entry(WHITE, slot) + POS_ENTRY_MOVES], square == sq("h1") ? 0 : 1) << square;
    }
    // The printed record: the header of the set-up position, then the
    // moves, black's first.
    EXPECT_EQ(read_file("printer.txt"),
              "(wKe1,Ra1,Rh1,Pa2,Pb2,Pc2,Pd2,Pf2,Pg2,Ph2,Pe4,Qc5; sKe8,Pd4)\n"
              "  1.    ... \t    d4xe3\n"
              "  2.    f2xe3\t   Ke8-d8\n"
              "  3.     0-0 \t\n");

    // The game from it: d4 takes e4 en passant, f2 takes back, the black
    // king steps to d8 and the white king castles short; stored as half-moves
    // 2 to 5.
    std::vector<int16_t> game = decode_records(read_file("aktuagam.tnl"));
    ASSERT_GE(game.size(), 17u);
    EXPECT_EQ(game[0], 5);
    EXPECT_EQ(game[1], 1);
    const std::vector<int16_t> moves(game.begin() + 5, game.begin() + 17);
    EXPECT_EQ(moves, (std::vector<int16_t>{5445, 1, 5501, 3645, 1, 1, 9594, 6, 0, 2527, 6, 7}));

    // The screens of the editor.
    ASSERT_TRUE(load_screenshot("editor_set_up.png"));
    EXPECT_EQ(text(29, 55, 76), "Piece  K at e8 F10=end");
    ASSERT_TRUE(load_screenshot("castling_question.png"));
    EXPECT_EQ(text(12, 55, 77), "White 0-0-0 (N=no)? N  ");
    EXPECT_EQ(text(13, 55, 74), "White 0-0 (N=no)?   ");
    ASSERT_TRUE(load_screenshot("file_question.png"));
    EXPECT_EQ(text(14, 55, 75), "En passant (A=yes)? A");
    EXPECT_EQ(text(15, 55, 74), "Pawn's file (A-H)?  ");
    ASSERT_TRUE(load_screenshot("position_info.png"));
    EXPECT_EQ(text(12, 55, 70), "En passant: e3  ");

    // A restart resumes the game: the same record and the same screen.
    std::string game_before = read_file("aktuagam.tnl");
    write_file("resume.keys", "<wait>\n");
    RunResult resumed = run("resume.keys", "resumed.png");
    ASSERT_EQ(resumed.status, 0);
    EXPECT_EQ(resumed.err, "");
    EXPECT_EQ(read_file("aktuagam.tnl"), game_before);
    EXPECT_EQ(read_file("played.png"), read_file("resumed.png"));
}

TEST(EditorRun, APiecePutOnItsOwnSquareAgainTakesAFreeEntry) {
    // The queen's entry 1 is not free while the first queen stands on d4:
    // the second takes the highest free pawn entry, and entry 1 gives way.
    TempDir dir;
    write_file("tarnolis.ini", encode_records({0, 7, 6, 7, 0, 1, 2, 0, 0}));
    const RunResult run = run_tarnolis(
        {.args = {"--headless", "--keys", source_dir() + "/tests/keys/editor_queen_twice.keys"}});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::vector<int16_t> pos = decode_records(read_file("lastpos.tnl"));
    ASSERT_EQ(pos.size(), static_cast<size_t>(POSITION_RECORDS));
    EXPECT_EQ(pos[sq("d4")], QUEEN);
    EXPECT_EQ(pos[pos_list_entry(WHITE, 15) + POS_ENTRY_CODE], QUEEN);
    EXPECT_EQ(pos[pos_list_entry(WHITE, 15) + POS_ENTRY_SQUARE], sq("d4"));
    EXPECT_EQ(pos[pos_list_entry(WHITE, 1) + POS_ENTRY_SQUARE], 0);
    EXPECT_EQ(pos[pos_list_entry(WHITE, 0) + POS_ENTRY_SQUARE], sq("e1"));
    EXPECT_EQ(pos[pos_list_entry(BLACK, 0) + POS_ENTRY_SQUARE], sq("e8"));
}

TEST(EditorRun, TheKeyHelpStandsWholeOverThePreviewCellsBottomLine) {
    // The cell is drawn first and the help after it: row 15's text covers
    // the cell's bottom line (y 224). After a key the cell shows the new
    // piece, its fill kept inside, and the text still stands whole.
    TempDir dir;
    write_file("editor.keys", "<wait><F4><shot:opened.png><Ctrl+D><shot:queen.png>"
                              "<F10><Enter><Enter><Enter><Enter>x\n<wait>\n");
    const RunResult run = run_tarnolis({.args = words("--headless --keys editor.keys")});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* shot : {"opened.png", "queen.png"}) {
        SCOPED_TRACE(shot);
        ASSERT_TRUE(load_screenshot(shot));
        EXPECT_EQ(text(15, 55, 75), "Arrows: choose square");
        EXPECT_EQ(screen_reader::count_colour(8, 432, 224, 480, 224), 0) << "no outline through the text";
        EXPECT_EQ(console::framebuffer[176][432], 8);
        EXPECT_EQ(console::framebuffer[200][480], 8);
        EXPECT_EQ(console::framebuffer[223][456], 6) << "the cell is filled to its bottom";
        EXPECT_EQ(screen_reader::count_colour(6, 416, 240, 639, 479), 0) << "the fill stays in the cell";
    }
    EXPECT_GT(screen_reader::count_colour(15, 440, 184, 472, 216), 100) << "a white queen in the cell";
}

TEST(EditorRun, InputEndingWithoutKingsEndsTheProgramAndKeepsTheStoredGame) {
    // The keys run out in the editor with the board cleared: the program
    // ends instead of waiting for kings that cannot come, and the stored
    // game is left as it was.
    TempDir dir;
    write_file("tarnolis.ini", encode_records({0, 7, 6, 7, 0, 2, 2, 0, 0}));
    write_file("start.keys", "<wait>e2e4<Enter><wait>\n");
    ASSERT_EQ(run_tarnolis({.args = words("--headless --keys start.keys")}).status, 0);
    std::string game = read_file("aktuagam.tnl");
    std::string position = read_file("lastpos.tnl");
    write_file("editor.keys", "<wait><F4><Ctrl+C>\n");
    const RunResult editor = run_tarnolis({.args = words("--headless --keys editor.keys"), .timeout_seconds = 60});
    ASSERT_EQ(editor.status, 0);
    EXPECT_EQ(editor.err, "");
    EXPECT_EQ(read_file("aktuagam.tnl"), game);
    EXPECT_EQ(read_file("lastpos.tnl"), position);
}

}  // namespace
