// Start-up: the data files written on a first start, loading the evaluation
// tables and positions (sound and damaged files), the choice of the start
// position by the game record, the language and the play settings, and a
// whole first start of the program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "control/game_start.h"
#include "control/startup.h"
#include "files/data_checks.h"
#include "files/data_files.h"
#include "files/default_files.h"
#include "files/messages.h"
#include "files/position_records.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "screen_reader.h"
#include "screenshot.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "support.h"

namespace {

using Records = std::vector<int16_t>;

// The records of a built-in file.
Records built_in(const char* name) { return built_in_file_records(name); }

// Writes records as a file of 2-byte records (the first count of them).
void write_records(const char* name, const Records& records, size_t count = SIZE_MAX) {
    write_file(name, encode_records(records, count));
}

off_t file_size(const char* name) {
    struct stat info;
    return stat(name, &info) == 0 ? info.st_size : -1;
}

// A set-up position in the position file layout, different from the
// standard one in every part: white has castled (king g1, rook f1) and
// promoted a pawn to a queen on b8 (slot 8), white's queen and several
// pieces are captured, black has just played d7-d5 beside the white pawn
// on e5 (en passant on d6), white to move at half-move 30.
struct SetUpPosition {
    Records r = Records(POSITION_RECORDS, 0);

    void piece(int side, int slot, int code, int square, int moves) {
        int entry = pos_list_entry(side, slot);
        r[entry + POS_ENTRY_CODE] = static_cast<int16_t>(code);
        r[entry + POS_ENTRY_SQUARE] = static_cast<int16_t>(square);
        r[entry + POS_ENTRY_MOVES] = static_cast<int16_t>(moves);
        if (square != 0) r[square] = static_cast<int16_t>(code);
    }

    SetUpPosition() {
        for (int cell = 0; cell < BOARD_CELLS; ++cell) {
            int row = cell / 10, file = cell % 10;
            r[cell] = (row >= 2 && row <= 9 && file >= 1 && file <= 8) ? 0 : BORDER;
        }
        piece(WHITE, 0, 6, 27, 1);
        piece(WHITE, 1, 5, 0, 3);
        piece(WHITE, 2, 2, 21, 0);
        piece(WHITE, 3, 2, 26, 1);
        piece(WHITE, 4, 3, 0, 2);
        piece(WHITE, 5, 3, 0, 1);
        piece(WHITE, 6, 4, 46, 1);
        piece(WHITE, 7, 4, 0, 4);
        piece(WHITE, 8, 5, 92, 6);
        for (int slot = 9; slot <= 11; ++slot) piece(WHITE, slot, 1, 0, 1);
        piece(WHITE, 12, 1, 65, 2);
        piece(WHITE, 13, 1, 36, 0);
        piece(WHITE, 14, 1, 37, 0);
        piece(WHITE, 15, 1, 38, 0);
        piece(BLACK, 0, -6, 95, 0);
        piece(BLACK, 1, -5, 83, 2);
        piece(BLACK, 2, -2, 0, 1);
        piece(BLACK, 3, -2, 98, 0);
        piece(BLACK, 4, -3, 93, 0);
        piece(BLACK, 5, -3, 85, 1);
        piece(BLACK, 6, -4, 0, 2);
        piece(BLACK, 7, -4, 97, 0);
        for (int slot = 8; slot <= 15; ++slot) piece(BLACK, slot, -1, 0, 1);
        piece(BLACK, 11, -1, 64, 1);
        piece(BLACK, 13, -1, 86, 0);
        piece(BLACK, 14, -1, 87, 0);
        piece(BLACK, 15, -1, 88, 0);
        r[POS_HALF_MOVES] = 30;     // half_move_count
        r[POS_CASTLED] = 0;      // castled, black
        r[POS_CASTLED + 1] = 0;
        r[POS_CASTLED + 2] = 1;      // castled, white
        r[POS_EP_SQUARE] = 74;     // ep_square d6
        r[POS_NON_PAWN] = 4680;   // non_pawn_material
        r[POS_MATERIAL] = -200;   // material
        r[POS_FIRST_MOVE] = 0;      // ply_first_move
        r[POS_PLY] = 0;      // ply
        r[POS_SIDE] = WHITE;  // side_to_move
        r[POS_STOP] = 1;      // search_stop, as the editor leaves it
        r[POS_CURSOR] = 64;     // cursor_square d5
    }
};

// Expects the game state to hold the position of the records.
void expect_position(const Records& r) {
    for (int cell = 0; cell < BOARD_CELLS; ++cell) ASSERT_EQ(board[cell], r[cell]) << "cell " << cell;
    EXPECT_EQ(half_move_count, r[POS_HALF_MOVES]);
    EXPECT_EQ(castled[-1], r[POS_CASTLED]);
    EXPECT_EQ(castled[0], r[POS_CASTLED + 1]);
    EXPECT_EQ(castled[1], r[POS_CASTLED + 2]);
    EXPECT_EQ(ep_square[0], r[POS_EP_SQUARE]);
    EXPECT_EQ(non_pawn_material[0], r[POS_NON_PAWN]);
    EXPECT_EQ(material[0], r[POS_MATERIAL]);
    EXPECT_EQ(ply_first_move[0], r[POS_FIRST_MOVE]);
    EXPECT_EQ(ply, r[POS_PLY]);
    EXPECT_EQ(side_to_move, r[POS_SIDE]);
    EXPECT_EQ(search_stop, r[POS_STOP]);
    EXPECT_EQ(cursor_square, r[POS_CURSOR]);
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        EXPECT_EQ(white_pieces[slot].code, r[pos_list_entry(WHITE, slot) + POS_ENTRY_CODE]) << "white slot " << slot;
        EXPECT_EQ(white_pieces[slot].square, r[pos_list_entry(WHITE, slot) + POS_ENTRY_SQUARE]) << "white slot " << slot;
        EXPECT_EQ(white_pieces[slot].move_count, r[pos_list_entry(WHITE, slot) + POS_ENTRY_MOVES]) << "white slot " << slot;
        EXPECT_EQ(black_pieces[slot].code, r[pos_list_entry(BLACK, slot) + POS_ENTRY_CODE]) << "black slot " << slot;
        EXPECT_EQ(black_pieces[slot].square, r[pos_list_entry(BLACK, slot) + POS_ENTRY_SQUARE]) << "black slot " << slot;
        EXPECT_EQ(black_pieces[slot].move_count, r[pos_list_entry(BLACK, slot) + POS_ENTRY_MOVES]) << "black slot " << slot;
    }
}

// The evaluation tables as one list, to compare two fillings.
std::vector<int> evaluation_tables() {
    std::vector<int> all;
    for (int v : square_table) all.push_back(v);
    for (int v : white_pawn_table) all.push_back(v);
    for (int v : black_pawn_table) all.push_back(v);
    for (int v : piece_value) all.push_back(v);
    for (int v : direction_table) all.push_back(v);
    for (const MoveRule& rule : move_rules) {
        all.push_back(rule.first_direction);
        all.push_back(rule.last_direction);
        all.push_back(rule.slides);
    }
    return all;
}

// A first start's folder: the default files written and the channels of
// the whole run open, as start-up leaves them before the tables are read.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        bring_up(BringUp::data_files);
    }
    void TearDown() override { record_file::close_all(); }

    int game(int record) { return record_file::read_int(CH_GAME, record); }
    void set_game(int record, int value) { record_file::write_int(CH_GAME, record, static_cast<int16_t>(value)); }

    TempDir dir;
};

TEST_F(StartupTest, FirstStartWritesEveryDataFileAndKeepsExistingOnes) {
    for (int i = 0; i < default_file_count; ++i)
        EXPECT_EQ(file_size(default_files[i].name), static_cast<off_t>(default_files[i].size)) << default_files[i].name;

    // A file with contents stays as it is; an empty one gets its defaults.
    record_file::close_all();
    write_file("level.dat", "xy");
    write_file("sour-xy.dat", "");
    write_missing_data_files();
    EXPECT_EQ(read_file("level.dat"), "xy");
    EXPECT_EQ(file_size("sour-xy.dat"), 32);
}

// A folder written by an earlier version keeps its files; one that is
// still byte for byte that version's built-in default (the first book,
// kept in tests/data) gives way to the present default, one changed by a single
// byte is the user's and stays.
TEST_F(StartupTest, AnEarlierBuiltInDefaultGivesWayToThePresentOne) {
    const std::string earlier = read_file(source_dir() + "/tests/data/earlier_tarnolis.teo");
    ASSERT_EQ(earlier.size(), 3838u);
    const DefaultFile* present = find_default_file("tarnolis.teo");
    ASSERT_NE(present, nullptr);
    const std::string present_bytes(reinterpret_cast<const char*>(present->bytes), present->size);
    ASSERT_NE(earlier, present_bytes) << "the present default must differ from the earlier one";
    std::string changed = earlier;
    changed[4] = static_cast<char>(changed[4] + 1);  // the weight of the first move

    record_file::close_all();
    write_file("tarnolis.teo", earlier);
    write_file("level.dat", earlier.substr(0, 216));  // never a default of that file
    testing::internal::CaptureStderr();
    write_missing_data_files();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("tarnolis.teo holds the built-in contents of an earlier"),
              std::string::npos);
    EXPECT_EQ(read_file("tarnolis.teo"), present_bytes);
    EXPECT_EQ(read_file("level.dat"), earlier.substr(0, 216));

    write_file("tarnolis.teo", changed);
    write_missing_data_files();
    EXPECT_EQ(read_file("tarnolis.teo"), changed);
}

TEST_F(StartupTest, StandardPositionHasTheSlotConventionAndMaterial) {
    load_evaluation_file();
    load_position(1);
    const int white_squares[16] = {25, 24, 21, 28, 23, 26, 22, 27, 31, 32, 33, 34, 35, 36, 37, 38};
    const int codes[16] = {6, 5, 2, 2, 3, 3, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(white_pieces[slot].square, white_squares[slot]) << slot;
        EXPECT_EQ(white_pieces[slot].code, codes[slot]) << slot;
        EXPECT_EQ(white_pieces[slot].move_count, 0) << slot;
        EXPECT_EQ(black_pieces[slot].square, white_squares[slot] + (slot < 8 ? 70 : 50)) << slot;
        EXPECT_EQ(black_pieces[slot].code, -codes[slot]) << slot;
    }
    int non_pawn = 0;
    for (int slot = 0; slot < 8; ++slot) non_pawn += 2 * piece_value[codes[slot]];
    EXPECT_EQ(non_pawn_material[0], non_pawn);
    EXPECT_EQ(non_pawn_material[0], 6858);
    EXPECT_EQ(material[0], 0);
    EXPECT_EQ(side_to_move, WHITE);
    EXPECT_EQ(half_move_count, 0);
    EXPECT_EQ(ep_square[0], 0);
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(cursor_square, 35);
    EXPECT_EQ(castled[-1] + castled[0] + castled[1], 0);
    EXPECT_EQ(book_node, 1);
}

TEST_F(StartupTest, SetUpPositionIsReadBackUnchanged) {
    SetUpPosition position;
    write_records("lastpos.tnl", position.r);
    set_game(1, 0);
    set_game(2, 1);
    write_setting(SET_WHITE_CLOCK, 77);
    write_setting(SET_BLACK_CLOCK, 88);
    testing::internal::CaptureStderr();
    load_position(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expect_position(position.r);
    EXPECT_EQ(book_node, 0);
    EXPECT_EQ(white_clock, 77);
    EXPECT_EQ(black_clock, 88);
    EXPECT_FALSE(record_file::is_open(CH_POSITION));
}

TEST_F(StartupTest, StartFlagChoosesTheStartPosition) {
    SetUpPosition position;
    write_records("lastpos.tnl", position.r);
    Records standard = built_in("zaklpos.tnl");
    struct Case {
        int flag;
        bool set_up;
    };
    for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        set_game(1, 0);
        set_game(2, c.flag);
        book_node = 5;
        load_position(0);
        SCOPED_TRACE("start flag " + std::to_string(c.flag));
        expect_position(c.set_up ? position.r : standard);
        EXPECT_EQ(book_node, c.set_up ? 0 : 1);
    }
}

TEST_F(StartupTest, NewGameTouchesNeitherStoredMovesNorClocksButClearsThem) {
    SetUpPosition position;
    write_records("lastpos.tnl", position.r);
    set_game(1, 5);
    set_game(2, 1);
    set_game(3, 3555);
    write_setting(SET_WHITE_CLOCK, 100);
    write_setting(SET_BLACK_CLOCK, 200);
    load_position(1);
    expect_position(built_in("zaklpos.tnl"));
    EXPECT_EQ(book_node, 1);
    EXPECT_EQ(white_clock, 0);
    EXPECT_EQ(black_clock, 0);
    // The new game is stored at once: no moves, the standard start, clocks 0.
    EXPECT_EQ(game(2), 0);
    EXPECT_EQ(game(1), 0);
    EXPECT_EQ(read_setting(SET_WHITE_CLOCK), 0);
    EXPECT_EQ(read_setting(SET_BLACK_CLOCK), 0);
    EXPECT_EQ(game(3), 3555);
}

TEST_F(StartupTest, DamagedPositionFileGivesTheStandardPosition) {
    using Damage = std::function<void(Records&)>;
    struct Case {
        const char* what;
        Damage damage;
        size_t count;
    };
    const std::vector<Case> cases = {
        {"short file", [](Records&) {}, 200},
        {"border cell holding a piece", [](Records& r) { r[29] = 0; }, SIZE_MAX},
        {"square holding code 7", [](Records& r) { r[44] = 7; }, SIZE_MAX},
        {"white pawn on the first rank", [](Records& r) { r[38] = 0; r[28] = 1; r[pos_list_entry(WHITE, 15) + POS_ENTRY_SQUARE] = 28; }, SIZE_MAX},
        {"entry on a border cell", [](Records& r) { r[36] = 0; r[pos_list_entry(WHITE, 13) + POS_ENTRY_SQUARE] = 99; }, SIZE_MAX},
        {"entry on an empty square", [](Records& r) { r[pos_list_entry(WHITE, 13) + POS_ENTRY_SQUARE] = 44; }, SIZE_MAX},
        {"piece without entry", [](Records& r) { r[44] = 4; }, SIZE_MAX},
        {"two entries on one square", [](Records& r) { r[38] = 0; r[pos_list_entry(WHITE, 15) + POS_ENTRY_SQUARE] = 37; }, SIZE_MAX},
        {"black entry with a white code", [](Records& r) { r[pos_list_entry(BLACK, 13) + POS_ENTRY_CODE] = 1; }, SIZE_MAX},
        {"queen in the king's slot", [](Records& r) { r[pos_list_entry(WHITE, 0) + POS_ENTRY_CODE] = 5; }, SIZE_MAX},
        {"second white king", [](Records& r) { r[44] = 6; r[pos_list_entry(WHITE, 9) + POS_ENTRY_CODE] = 6; r[pos_list_entry(WHITE, 9) + POS_ENTRY_SQUARE] = 44; }, SIZE_MAX},
        {"negative move count", [](Records& r) { r[pos_list_entry(WHITE, 13) + POS_ENTRY_MOVES] = -1; }, SIZE_MAX},
        {"side to move 0", [](Records& r) { r[POS_SIDE] = 0; }, SIZE_MAX},
        {"half-move count of the other side", [](Records& r) { r[POS_HALF_MOVES] = 31; }, SIZE_MAX},
        {"castling flag 2", [](Records& r) { r[POS_CASTLED + 2] = 2; }, SIZE_MAX},
        {"en passant on the third rank for white", [](Records& r) { r[POS_EP_SQUARE] = 44; }, SIZE_MAX},
        {"en passant square taken by a piece", [](Records& r) { r[46] = 0; r[74] = 4; r[pos_list_entry(WHITE, 6) + POS_ENTRY_SQUARE] = 74; }, SIZE_MAX},
        {"en passant off the board", [](Records& r) { r[POS_EP_SQUARE] = 500; }, SIZE_MAX},
        {"ply 3", [](Records& r) { r[POS_PLY] = 3; }, SIZE_MAX},
        {"first move index 5", [](Records& r) { r[POS_FIRST_MOVE] = 5; }, SIZE_MAX},
        {"cursor on a border cell", [](Records& r) { r[POS_CURSOR] = 10; }, SIZE_MAX},
    };
    Records standard = built_in("zaklpos.tnl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUpPosition position;
        c.damage(position.r);
        write_records("lastpos.tnl", position.r, c.count);
        set_game(1, 0);
        set_game(2, 1);
        testing::internal::CaptureStderr();
        load_position(0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("lastpos.tnl, the start position of the stored game, is damaged"), std::string::npos)
            << err;
        expect_position(standard);
        EXPECT_EQ(book_node, 1);
        EXPECT_EQ(game(2), 0) << "a new game from the standard position";
    }
    // The screen names the file on the row above the board.
    EXPECT_EQ(screen_reader::text(4, 1, 49), "lastpos.tnl damaged: its game set aside, new game");
}

TEST_F(StartupTest, EnPassantSquareWithoutItsPawnIsClearedAndThePositionKept) {
    // e6 for white to move with no black pawn on e5 (older editors saved
    // such squares), and c3 for black to move with no white pawn on c4.
    struct Case {
        int side;
        int ep;
        const char* name;
    };
    for (const Case& c : {Case{WHITE, 75, "e6"}, Case{BLACK, 43, "c3"}}) {
        SCOPED_TRACE(c.name);
        SetUpPosition position;
        position.r[POS_SIDE] = static_cast<int16_t>(c.side);
        position.r[POS_HALF_MOVES] = static_cast<int16_t>(c.side == WHITE ? 30 : 31);
        position.r[POS_EP_SQUARE] = static_cast<int16_t>(c.ep);
        write_records("lastpos.tnl", position.r);
        set_game(1, 0);
        set_game(2, 1);
        testing::internal::CaptureStderr();
        load_position(0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string("tarnolis: lastpos.tnl: the en passant square ") + c.name +
                           " has no pawn beyond it and is cleared\n");
        position.r[POS_EP_SQUARE] = 0;
        expect_position(position.r);
        EXPECT_EQ(book_node, 0);
        EXPECT_EQ(screen_reader::text(4, 1, 39), "lastpos.tnl: en passant square cleared ");
    }
    // A sound en passant square is kept without a word.
    SetUpPosition sound;
    write_records("lastpos.tnl", sound.r);
    testing::internal::CaptureStderr();
    load_position(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ep_square[0], 74);
}

TEST_F(StartupTest, DamagedStandardPositionFileIsReplacedByTheBuiltInOne) {
    Records broken = built_in("zaklpos.tnl");
    broken[95] = 0;  // no black king on e8
    write_records("zaklpos.tnl", broken);
    testing::internal::CaptureStderr();
    load_position(1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("zaklpos.tnl is damaged"), std::string::npos) << err;
    expect_position(built_in("zaklpos.tnl"));
}

TEST_F(StartupTest, DefaultEvaluationFileFillsTheBuiltInTables) {
    testing::internal::CaptureStderr();
    load_evaluation_file();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::vector<int> from_file = evaluation_tables();
    reset_game_state();
    load_default_evaluation_tables();
    EXPECT_EQ(evaluation_tables(), from_file);

    const int directions[16] = {1, -1, 10, -10, 9, -9, 11, -11, 8, -8, 12, -12, 19, -19, 21, -21};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(direction_table[i], directions[i]) << i;
    const int values[7] = {0, 100, 530, 360, 340, 969, 0};
    for (int t = 0; t < 7; ++t) EXPECT_EQ(piece_value[t], values[t]) << t;
    const int rules[7][3] = {{1, 0, 0}, {1, 0, 0}, {0, 3, 1}, {4, 7, 1}, {8, 15, 0}, {0, 7, 1}, {0, 7, 0}};
    for (int t = 0; t < 7; ++t) {
        EXPECT_EQ(move_rules[t].first_direction, rules[t][0]) << t;
        EXPECT_EQ(move_rules[t].last_direction, rules[t][1]) << t;
        EXPECT_EQ(move_rules[t].slides, rules[t][2]) << t;
    }
    EXPECT_EQ(square_table[55], 24);  // e4
    EXPECT_EQ(square_table[21], 0);   // a1
}

TEST_F(StartupTest, DamagedEvaluationFileGivesTheBuiltInTables) {
    using Damage = std::function<void(Records&)>;
    const int pv = EV_PIECE_VALUE, steps = EV_DIRECTIONS, rule = EV_MOVE_RULES;
    struct Case {
        const char* what;
        Damage damage;
        size_t count;
    };
    const std::vector<Case> cases = {
        {"short file", [](Records&) {}, 300},
        {"pawn worth 90", [](Records& r) { r[pv + 1] = 90; }, SIZE_MAX},
        {"offset 2 among the king steps", [](Records& r) { r[steps + 3] = 2; }, SIZE_MAX},
        {"offset 22 among the knight jumps", [](Records& r) { r[steps + 8] = 22; }, SIZE_MAX},
        {"offset 0", [](Records& r) { r[steps + 0] = 0; }, SIZE_MAX},
        {"rook on the diagonals", [](Records& r) { r[rule + 6] = 4; r[rule + 7] = 7; }, SIZE_MAX},
        {"bishop with five steps", [](Records& r) { r[rule + 9] = 3; }, SIZE_MAX},
        {"king range to 16", [](Records& r) { r[rule + 19] = 16; }, SIZE_MAX},
        {"queen range from -1", [](Records& r) { r[rule + 15] = -1; }, SIZE_MAX},
        {"queen slides 2", [](Records& r) { r[rule + 17] = 2; }, SIZE_MAX},
        {"knight slides", [](Records& r) { r[rule + 14] = 1; }, SIZE_MAX},
        {"pawn range over the king steps", [](Records& r) { r[rule + 3] = 0; r[rule + 4] = 7; }, SIZE_MAX},
        {"type 0 range out of the table", [](Records& r) { r[rule + 0] = 30; }, SIZE_MAX},
    };
    load_default_evaluation_tables();
    std::vector<int> built_in_tables = evaluation_tables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Records records = built_in("oceneni.tnl");
        records[0] = 77;  // marks a table value that must not arrive
        c.damage(records);
        write_records("oceneni.tnl", records, c.count);
        reset_game_state();
        testing::internal::CaptureStderr();
        load_evaluation_file();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("oceneni.tnl is damaged"), std::string::npos) << err;
        EXPECT_EQ(evaluation_tables(), built_in_tables);
        EXPECT_FALSE(record_file::is_open(CH_EVALUATION));
    }
}

TEST_F(StartupTest, EvaluationFileMayOrderTheSteps) {
    // The bishop's run first and the rook's second, the knights reversed.
    Records records = built_in("oceneni.tnl");
    const int directions[16] = {9, -9, 11, -11, -10, 10, -1, 1, -21, 21, -19, 19, -12, 12, -8, 8};
    for (int i = 0; i < 16; ++i) records[EV_DIRECTIONS + i] = static_cast<int16_t>(directions[i]);
    records[EV_MOVE_RULES + 6] = 4;  // rook 4..7
    records[EV_MOVE_RULES + 7] = 7;
    records[EV_MOVE_RULES + 9] = 0;  // bishop 0..3
    records[EV_MOVE_RULES + 10] = 3;
    records[EV_MOVE_RULES + 3] = 8;  // pawn 8..15: no king step
    records[EV_MOVE_RULES + 4] = 15;
    records[40] = 5;  // a table value of the file's own
    write_records("oceneni.tnl", records);
    testing::internal::CaptureStderr();
    load_evaluation_file();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(direction_table[i], directions[i]) << i;
    EXPECT_EQ(move_rules[ROOK].first_direction, 4);
    EXPECT_EQ(move_rules[BISHOP].last_direction, 3);
    EXPECT_EQ(square_table[40], 5);
}

TEST_F(StartupTest, LanguageChoosesTheMessageFile) {
    struct Case {
        int language;
        int stored_afterwards;
        char rook_letter;
    };
    for (Case c : {Case{0, 0, 'V'}, Case{1, 1, 'T'}, Case{2, 2, 'R'}, Case{7, 2, 'R'}, Case{-1, 2, 'R'}}) {
        SCOPED_TRACE("language " + std::to_string(c.language));
        write_setting(SET_LANGUAGE, static_cast<int16_t>(c.language));
        open_data_files();
        load_piece_letters();
        EXPECT_EQ(piece_letter[ROOK], c.rook_letter);
        EXPECT_EQ(read_setting(SET_LANGUAGE), c.stored_afterwards);
    }
}

TEST_F(StartupTest, PlaySettingsOutsideTheirRangeGetTheirDefaults) {
    struct Case {
        int record;
        int value;
        int expected_mode, expected_level, expected_a, expected_b;
    };
    // Defaults: play mode 1, level 7 (A3), colours 7 and 6.
    const std::vector<Case> cases = {
        {SET_PLAY_MODE, 2, 2, 7, 7, 6},   {SET_PLAY_MODE, 3, 1, 7, 7, 6},   {SET_PLAY_MODE, -1, 1, 7, 7, 6},
        {SET_LEVEL, 106, 1, 106, 7, 6},   {SET_LEVEL, 28, 1, 28, 7, 6},     {SET_LEVEL, 26, 1, 7, 7, 6},
        {SET_LEVEL, 0, 1, 7, 7, 6},       {SET_LEVEL, 109, 1, 7, 7, 6},     {SET_COLOUR_A, 15, 1, 7, 15, 6},
        {SET_COLOUR_A, 8, 1, 7, 7, 6},    {SET_COLOUR_A, 16, 1, 7, 7, 6},   {SET_COLOUR_A, 1, 1, 7, 7, 6},
        {SET_COLOUR_A, 6, 1, 7, 6, 6},    {SET_COLOUR_B, 15, 1, 7, 7, 15},  {SET_COLOUR_B, 14, 1, 7, 7, 14},
        {SET_COLOUR_B, 0, 1, 7, 7, 6},    {SET_COLOUR_B, 1, 1, 7, 7, 6},    {SET_COLOUR_B, 8, 1, 7, 7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.record) + " = " + std::to_string(c.value));
        record_file::close_all();
        std::remove("tarnolis.ini");
        write_missing_data_files();
        open_data_files();
        write_setting(c.record, static_cast<int16_t>(c.value));
        read_play_settings();
        EXPECT_EQ(play_mode, c.expected_mode);
        EXPECT_EQ(level, c.expected_level);
        EXPECT_EQ(read_setting(SET_PLAY_MODE), c.expected_mode);
        EXPECT_EQ(read_setting(SET_LEVEL), c.expected_level);
        EXPECT_EQ(read_setting(SET_COLOUR_A), c.expected_a);
        EXPECT_EQ(read_setting(SET_COLOUR_B), c.expected_b);
    }
}

TEST_F(StartupTest, ReplayWithoutMovesOrWithARefusedMoveEndsCleanly) {
    SetUpPosition position;
    write_records("lastpos.tnl", position.r);
    set_game(2, 1);
    set_game(1, 0);
    load_position(0);

    // A count at or below the loaded half-move count replays nothing and
    // hides the cursor.
    replay_game(30);
    replay_game(10);
    EXPECT_EQ(replaying, 0);
    EXPECT_EQ(cursor_square, 0);
    EXPECT_EQ(half_move_count, 30);

    // A stored move that is no move stops the replay at once.
    set_game(3 * 31, 9999);
    set_game(3 * 31 + 2, 0);
    replay_game(32);
    EXPECT_EQ(replaying, 0);
    EXPECT_EQ(half_move_count, 30);
    EXPECT_EQ(board[64], -PAWN);
}


// A replay stopped half-way (the program killed while it starts up) leaves
// the stored game whole: replaying writes nothing into the game record, so
// the next start finds every move again.
TEST_F(StartupTest, AReplayStoppedHalfWayLeavesTheStoredGameWhole) {
    const int moves[6][3] = {{3555, 1, 4500}, {8565, 1, 7500}, {2746, 4, 0},
                             {9273, 4, 0},    {2653, 3, 0},    {9776, 4, 0}};
    set_game(1, 6);
    set_game(2, 0);
    for (int k = 1; k <= 6; ++k)
        for (int n = 0; n < 3; ++n) set_game(3 * k + n, moves[k - 1][n]);
    const std::string stored = read_file("aktuagam.tnl");
    load_default_evaluation_tables();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed just after the second write of the count, as a SIGKILL
        // between two replayed moves would.
        int count_writes = 0;
        record_file::WriteFaultScope fault([&](const std::string& path, int record) {
            if (path == GAME_FILE && record == 1 && ++count_writes == 2) _exit(3);
            return 0;
        });
        load_position(0);
        _exit(half_move_count == 6 ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: stopped while writing the game record; 4: the replay fell short";
    EXPECT_EQ(read_file("aktuagam.tnl"), stored);
}

// Randomly damaged position files never leave an unsound position behind,
// and every move generated in what is loaded can be made and taken back.
TEST_F(StartupTest, RandomlyDamagedPositionFilesLeaveASoundPosition) {
    uint32_t state = 12345;
    auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(range));
    };
    load_default_evaluation_tables();
    int accepted = 0;
    for (int round = 0; round < 1500; ++round) {
        SetUpPosition position;
        for (int k = 0, damages = 1 + next(3); k < damages; ++k) {
            int record = next(POSITION_RECORDS);
            int value = next(4) == 0 ? next(400) - 200 : next(15) - 7;
            position.r[static_cast<size_t>(record)] = static_cast<int16_t>(value);
        }
        write_records("lastpos.tnl", position.r);
        set_game(1, 0);
        set_game(2, 1);
        testing::internal::CaptureStderr();
        load_position(0);
        std::string err = testing::internal::GetCapturedStderr();
        if (err.empty()) ++accepted;
        Records loaded = position_records();
        std::string reason;
        ASSERT_TRUE(position_records_valid(loaded.data(), reason)) << "round " << round << ": " << reason;
        generate_moves(1);
        for (int i = ply_first_move[0]; i < ply_first_move[1]; ++i) {
            make_move(i);
            unmake_move(i);
        }
        ASSERT_EQ(position_records(), loaded) << "round " << round;
    }
    EXPECT_GT(accepted, 0);
}

// The program itself, started in an empty folder and ended at once.
TEST(FirstStart, WritesEveryDataFileAndTheScreenshot) {
    TempDir dir;
    write_file("keys.txt", "<Ctrl+X>");
    const RunResult run = run_tarnolis({.args = words("--headless --keys keys.txt --screenshot out.png")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    struct Expected {
        const char* name;
        off_t records;
        int length;
    };
    for (Expected e : {Expected{"oceneni.tnl", 321, 2}, Expected{"zaklpos.tnl", 228, 2}, Expected{"lastpos.tnl", 228, 2},
                       Expected{"level.dat", 108, 2}, Expected{"sour-xy.dat", 16, 2}, Expected{"tarnolis.ini", 9, 2},
                       Expected{"vyst-cze.dat", 119, 24}, Expected{"vyst-ger.dat", 119, 24},
                       Expected{"vyst-eng.dat", 119, 24}})
        EXPECT_EQ(file_size(e.name), e.records * e.length) << e.name;
    EXPECT_GE(file_size("aktuagam.tnl"), 4);
    EXPECT_GT(file_size("tarnolis.teo"), 0);
    EXPECT_EQ(read_file("out.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(FirstStart, SquareColoursTheBoardCanDrawAreKeptAsTheFileSaysThem) {
    // Equal colours and a dark colour of 15 are drawn; the grid's colour 8
    // and the outline's 0 are not square colours and are put right.
    struct Case {
        int light, dark;
        int shown_light, shown_dark;
        bool named;  // the file is named as damaged
    };
    const Case cases[] = {
        {13, 13, 13, 13, false}, {7, 15, 7, 15, false}, {15, 2, 15, 2, false},
        {8, 6, 7, 6, true},      {7, 0, 7, 6, true},    {16, 6, 7, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.light) + "/" + std::to_string(c.dark));
        TempDir dir;
        write_file("tarnolis.ini", encode_records({0, static_cast<int16_t>(c.light), static_cast<int16_t>(c.dark), 7, 0, 1, 2, 0, 0}));
        write_file("keys.txt", "<wait>");
        const RunResult run = run_tarnolis({.args = words("--headless --keys keys.txt --screenshot out.png")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("tarnolis.ini is damaged") != std::string::npos, c.named) << run.err;
        const std::vector<int> settings = records("tarnolis.ini");
        EXPECT_EQ(settings[2], c.shown_light);
        EXPECT_EQ(settings[3], c.shown_dark);
        // The empty squares b3 (light) and a3 (dark), at their centres.
        ASSERT_TRUE(load_screenshot("out.png"));
        EXPECT_EQ(console::framebuffer[328][92], c.shown_light);
        EXPECT_EQ(console::framebuffer[328][44], c.shown_dark);
    }
}

// A game that started from a set-up position whose lastpos.tnl is lost
// (missing, empty, cut short, random, a folder) is never replayed on
// another position: the start says so, keeps the record aside as a damaged
// one, and a new game from the standard position begins, which the next
// start takes without a word.
TEST(LostStart, ASetUpGameWhoseStartIsLostIsSetAsideAndNotReplayedElsewhere) {
    TempDir dir;
    // Black to move in a set-up position; its two stored half-moves, e7-e5
    // and d2-d4, are moves of the standard position too.
    const Records game = {3, 1, 0, 0, 0, 8565, 1, 7500, 2444, 1, 0};
    std::string random_bytes;
    for (int i = 0; i < 456; ++i) random_bytes.push_back(static_cast<char>((i * 73 + 11) % 256));
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"missing", [] {}},
        {"empty", [] { write_file("lastpos.tnl", ""); }},
        {"cut short", [] { write_file("lastpos.tnl", std::string(100, '\0')); }},
        {"random", [&] { write_file("lastpos.tnl", random_bytes); }},
        {"a folder", [] { mkdir("lastpos.tnl", 0755); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("lastpos.tnl");
        std::filesystem::remove("aktuagam.tnl.damaged");
        write_records("aktuagam.tnl", game);
        c.plant();
        write_file("keys.txt", "<wait>");
        const RunOptions run{.args = words("--headless --keys keys.txt --screenshot out.png")};
        RunResult result = run_tarnolis(run);
        ASSERT_EQ(result.status, 0);
        const std::string err = result.err;
        EXPECT_NE(err.find("lastpos.tnl, the start position of the stored game, is damaged"), std::string::npos)
            << err;
        EXPECT_NE(err.find("a copy is kept as aktuagam.tnl.damaged"), std::string::npos) << err;
        std::vector<int> kept = {0};  // records() counts from index 1
        kept.insert(kept.end(), game.begin(), game.end());
        EXPECT_EQ(records("aktuagam.tnl.damaged"), kept);
        ASSERT_TRUE(load_screenshot("out.png"));
        EXPECT_EQ(screen_reader::text(4, 1, 49), "lastpos.tnl damaged: its game set aside, new game");
        // No move of the lost game was played on the standard position.
        std::vector<int> now = records("aktuagam.tnl");
        EXPECT_EQ(now[1], 0);
        EXPECT_EQ(now[2], 0);
        result = run_tarnolis(run);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        result = run_tarnolis({.args = {"fen"}});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n");
    }

    // tarnolis pgn reads such a game no further than its start either.
    write_records("aktuagam.tnl", game);
    std::filesystem::remove_all("lastpos.tnl");
    const RunResult pgn = run_tarnolis({.args = {"pgn"}});
    EXPECT_EQ(pgn.status, 0);
    EXPECT_NE(pgn.err.find("lastpos.tnl, the start position of the stored game, is damaged (it is "
                           "missing); the game cannot be played on from it"),
              std::string::npos)
        << pgn.err;
    EXPECT_EQ(pgn.out.find("e5"), std::string::npos) << pgn.out;
}

TEST(FirstStart, DamagedFilesAreNamedAndThePlayGoesOn) {
    TempDir dir;
    write_file("oceneni.tnl", std::string(100, '\0'));
    write_file("lastpos.tnl", std::string(456, '\x07'));
    write_file("aktuagam.tnl", std::string("\0\0\1\0", 4));
    write_file("keys.txt", "<Ctrl+X>");
    const RunResult run = run_tarnolis({.args = words("--headless --keys keys.txt --screenshot out.png")});
    const std::string& err = run.err;
    EXPECT_EQ(run.status, 0) << err;
    EXPECT_NE(err.find("oceneni.tnl is damaged"), std::string::npos) << err;
    EXPECT_NE(err.find("lastpos.tnl, the start position of the stored game, is damaged"), std::string::npos) << err;
    EXPECT_EQ(read_file("out.png").substr(0, 4), "\x89PNG");
}

}  // namespace
