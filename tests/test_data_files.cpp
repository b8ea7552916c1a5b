// The built-in data files: their layouts and contents (levels, board
// coordinates, settings, evaluation tables, the standard position) and the
// builder that makes them, including its refusal of faulty sources (the
// opening book has tests of its own).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/data_checks.h"
#include "files/data_files.h"
#include "files/default_files.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"
#include "support.h"

namespace {

// The records of a built-in file of 2-byte records.
std::vector<int> records_of(const char* name) {
    std::vector<int16_t> records = built_in_file_records(name);
    return std::vector<int>(records.begin(), records.end());
}

std::vector<int16_t> as_int16(const std::vector<int>& records) {
    return std::vector<int16_t>(records.begin(), records.end());
}

TEST(DefaultFiles, EveryDataFileIsBuiltWithItsLength) {
    struct Expected {
        const char* name;
        size_t size;
    };
    const Expected files[] = {{"oceneni.tnl", 642},  {"zaklpos.tnl", 456},  {"lastpos.tnl", 456},
                              {"level.dat", 216},    {"sour-xy.dat", 32},   {"tarnolis.ini", 18},
                              {"aktuagam.tnl", 4},   {"vyst-cze.dat", 2856}, {"vyst-ger.dat", 2856},
                              {"vyst-eng.dat", 2856}};
    for (const Expected& e : files) {
        const DefaultFile* file = find_default_file(e.name);
        ASSERT_NE(file, nullptr) << e.name;
        EXPECT_EQ(file->size, e.size) << e.name;
    }
    ASSERT_NE(find_default_file("tarnolis.teo"), nullptr);
    EXPECT_EQ(default_file_count, 11);
    EXPECT_EQ(find_default_file("nothing.dat"), nullptr);
}

TEST(DefaultFiles, BoardCoordinatesAreTheSquareCentres) {
    const std::vector<int> expected = {424, 376, 328, 280, 232, 184, 136, 88, 44, 92, 140, 188, 236, 284, 332, 380};
    EXPECT_EQ(records_of("sour-xy.dat"), expected);
}

TEST(DefaultFiles, SettingsStartAQuickEnglishGame) {
    std::vector<int> s = records_of("tarnolis.ini");
    ASSERT_EQ(s.size(), 9u);
    EXPECT_EQ(s[0], 0);  // white at the bottom
    int a = s[1], b = s[2];
    EXPECT_TRUE(a >= 2 && a <= 15 && a != 8) << a;
    EXPECT_TRUE(b >= 2 && b <= 14 && b != 8 && b != a) << b;
    EXPECT_EQ(s[3], 7);  // A3
    EXPECT_EQ(s[4], 0);  // no printing
    EXPECT_EQ(s[5], 1);  // the computer answers
    EXPECT_EQ(s[6], 2);  // English
    EXPECT_EQ(s[7], 0);
    EXPECT_EQ(s[8], 0);
    EXPECT_EQ(records_of("aktuagam.tnl"), (std::vector<int>{0, 0}));
}

// The levels the help page of the level command describes: A1..A9 depths
// 1..9; B1..B6 10..150 minutes for 40 moves, B7..B9 30..120 minutes for 20;
// C1..C9 10..180 minutes a game; D1..D9 2..90 seconds a move. The time
// levels search deep enough that their clock decides, within the 17 plies
// of the search's stacks.
TEST(DefaultFiles, LevelsMatchTheirDescription) {
    std::vector<int> r = records_of("level.dat");
    ASSERT_EQ(r.size(), 108u);
    auto seconds = [&](int letter, int digit) { return r[3 * (9 * letter + digit) - 3]; };
    auto moves = [&](int letter, int digit) { return r[3 * (9 * letter + digit) - 2]; };
    auto depth = [&](int letter, int digit) { return r[3 * (9 * letter + digit) - 1]; };
    for (int digit = 1; digit <= 9; ++digit) {
        EXPECT_EQ(depth(0, digit), digit) << "A" << digit;
        for (int letter = 1; letter <= 3; ++letter) {
            EXPECT_GE(depth(letter, digit), 10) << letter << digit;
            EXPECT_LE(depth(letter, digit) + 3, 17) << letter << digit;
            EXPECT_GT(seconds(letter, digit), 0) << letter << digit;
            bool new_series = letter == 1 && digit == 7;  // B7 starts the 20-move periods
            if (digit > 1 && !new_series) {
                EXPECT_GT(seconds(letter, digit), seconds(letter, digit - 1)) << letter << digit;
            }
        }
        // A B level gives the first move a budget of some seconds.
        int period = seconds(1, digit), period_moves = moves(1, digit);
        ASSERT_GT(period_moves, 0);
        EXPECT_GE(period / period_moves / 8 * 3, 3) << "B" << digit;
        EXPECT_EQ(period_moves, digit <= 6 ? 40 : 20) << "B" << digit;
        EXPECT_EQ(period % 60, 0) << "B" << digit;
        EXPECT_GE(seconds(2, digit) / 120, 5) << "C" << digit;
        EXPECT_EQ(seconds(2, digit) % 60, 0) << "C" << digit;
        EXPECT_LE(seconds(3, digit), 99) << "D" << digit;  // two digits in the status line
    }
    EXPECT_EQ(seconds(1, 1), 10 * 60);
    EXPECT_EQ(seconds(1, 6), 150 * 60);
    EXPECT_EQ(seconds(1, 7), 30 * 60);
    EXPECT_EQ(seconds(1, 9), 120 * 60);
    EXPECT_EQ(seconds(2, 1), 10 * 60);
    EXPECT_EQ(seconds(2, 9), 180 * 60);
    EXPECT_EQ(seconds(3, 1), 2);
    EXPECT_EQ(seconds(3, 9), 90);
}

TEST(DefaultFiles, EvaluationTablesAreSoundAndSymmetric) {
    std::vector<int> r = records_of("oceneni.tnl");
    ASSERT_EQ(r.size(), 321u);
    std::string reason;
    EXPECT_TRUE(evaluation_records_valid(as_int16(r).data(), reason)) << reason;
    const int* squares = &r[0];
    const int* white_pawns = &r[EV_WHITE_PAWNS];
    const int* black_pawns = &r[EV_BLACK_PAWNS];
    const int* values = &r[EV_PIECE_VALUE];

    // The square table: the same seen from any side of the board, 0 off
    // it, small enough that four times a king's entry stays a correction.
    for (int cell = 0; cell < 99; ++cell) {
        int rank = cell / 10 - 1, file = cell % 10;
        if (rank < 1 || rank > 8 || file < 1 || file > 8) {
            EXPECT_EQ(squares[cell], 0) << cell;
            continue;
        }
        EXPECT_EQ(squares[cell], squares[square_of(9 - file, rank)]) << cell;
        EXPECT_EQ(squares[cell], squares[square_of(file, 9 - rank)]) << cell;
        EXPECT_LE(std::abs(squares[cell]), 60) << cell;
    }

    // A black pawn is worth what the white pawn on the mirrored square is;
    // a pawn on the seventh rank is worth more than one at home.
    for (int cell = 0; cell < 89; ++cell) {
        int rank = cell / 10 - 1, file = cell % 10;
        if (rank < 2 || rank > 7 || file < 1 || file > 8) {
            EXPECT_EQ(white_pawns[cell], 0) << cell;
            EXPECT_EQ(black_pawns[cell], 0) << cell;
            continue;
        }
        EXPECT_EQ(black_pawns[cell], white_pawns[square_of(file, 9 - rank)]) << cell;
    }
    for (int file = 1; file <= 8; ++file) EXPECT_GT(white_pawns[square_of(file, 7)], white_pawns[square_of(file, 2)]);

    // Values: the pawn 100, a bishop a little above a knight of 340.
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[PAWN], 100);
    EXPECT_EQ(values[KNIGHT], 340);
    EXPECT_GT(values[BISHOP], 340);
    EXPECT_LE(values[BISHOP], 360);
    EXPECT_GT(values[ROOK], values[BISHOP]);
    EXPECT_GT(values[QUEEN], values[ROOK]);
    EXPECT_EQ(values[KING], 0);
}

TEST(DefaultFiles, StandardPositionIsSoundAndItsMaterialAddsUp) {
    std::vector<int> r = records_of("zaklpos.tnl");
    ASSERT_EQ(r.size(), 228u);
    std::string reason;
    EXPECT_TRUE(position_records_valid(as_int16(r).data(), reason)) << reason;
    std::vector<int> values = records_of("oceneni.tnl");
    int non_pawn = 0, balance = 0;
    for (int cell = 21; cell <= 98; ++cell) {
        int code = r[cell];
        if (code == 0 || code == BORDER) continue;
        int type = code < 0 ? -code : code;
        balance += (code > 0 ? 1 : -1) * values[EV_PIECE_VALUE + type];
        if (type != PAWN) non_pawn += values[EV_PIECE_VALUE + type];
    }
    EXPECT_EQ(r[POS_NON_PAWN], non_pawn);
    EXPECT_EQ(r[POS_MATERIAL], balance);
    EXPECT_EQ(r[POS_SIDE], WHITE);
    EXPECT_EQ(records_of("lastpos.tnl"), r);
}

// The builder, run on a copy of the sources with one fault each.
class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(source_dir() + "/data", "data");
        builder = (std::filesystem::path(tarnolis_binary()).parent_path() / "make_data").string();
    }

    // replace(file, from, to) edits a source; false when from is not there.
    bool replace(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = read_file("data/" + file);
        size_t at = text.find(from);
        if (at == std::string::npos) return false;
        text.replace(at, from.size(), to);
        write_file("data/" + file, text);
        return true;
    }

    int build(const std::string& folder = "") {
        std::vector<std::string> args = {"data", "out.cpp"};
        if (!folder.empty()) args.push_back(folder);
        const RunResult result = run_program(builder, {.args = args});
        err = result.err;
        return result.status;
    }

    TempDir dir;
    std::string builder;
    std::string err;  // what the last build wrote to standard error
};

TEST_F(BuilderTest, WritesTheEmbeddedFilesIntoAFolder) {
    std::filesystem::create_directory("files");
    ASSERT_EQ(build("files"), 0) << err;
    for (int i = 0; i < default_file_count; ++i) {
        const DefaultFile& file = default_files[i];
        std::string bytes(reinterpret_cast<const char*>(file.bytes), file.size);
        EXPECT_EQ(read_file(std::string("files/") + file.name), bytes) << file.name;
    }
    EXPECT_NE(read_file("out.cpp").find("find_default_file"), std::string::npos);
}

// The book's weights come from the scores of its moves: a move that loses
// (-150 or below for its side) or lies more than 80 below the best of its
// node weighs 0; the others share 10 by their lines, a line worth half for
// every 25 below the best. A move without a score keeps its lines' weight.
TEST_F(BuilderTest, BookWeightsFollowTheScoresOfTheMoves) {
    write_file("data/book.txt",
               "e2e4 e7e5\ne2e4 c7c5\ne2e4 c7c5\nd2d4 d7d5\nd2d4 d7d5\nd2d4 d7d5\ng2g4\n");
    write_file("data/book_scores.txt",
               "# test\ne2e4 30\nd2d4 20\ng2g4 -160\ne2e4 e7e5 -20\ne2e4 c7c5 -120\n");
    std::filesystem::create_directory("files");
    ASSERT_EQ(build("files"), 0) << err;
    const std::string bytes = read_file("files/tarnolis.teo");
    auto record = [&](int n) {
        return static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * (n - 1)]) |
                                    (static_cast<uint8_t>(bytes[2 * (n - 1) + 1]) << 8));
    };
    // The root: e2e4 3 lines at 30, d2d4 3 lines at 20 (2.27 by its score),
    // g2g4 lost.
    ASSERT_EQ(record(1), 3);
    EXPECT_EQ(record(2), 3555);
    EXPECT_EQ(record(3), 6);
    EXPECT_EQ(record(5), 3454);
    EXPECT_EQ(record(6), 4);
    EXPECT_EQ(record(8), 3757);
    EXPECT_EQ(record(9), 0);
    // After e2e4, c7c5 (more lines) lies 100 below e7e5; after d2d4 the one
    // move has no score.
    const int after_e4 = record(4), after_d4 = record(7);
    ASSERT_EQ(record(after_e4), 2);
    EXPECT_EQ(record(after_e4 + 1), 8363);
    EXPECT_EQ(record(after_e4 + 2), 0);
    EXPECT_EQ(record(after_e4 + 4), 8565);
    EXPECT_EQ(record(after_e4 + 5), 10);
    ASSERT_EQ(record(after_d4), 1);
    EXPECT_EQ(record(after_d4 + 2), 10);
}

TEST_F(BuilderTest, RefusesFaultySources) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"messages_eng.txt", "34|Level (A1-D9)", "34|Level (A1-D9) and much more", "message 34 is 27 bytes long"},
        {"messages_cze.txt", "84|Bílé", "84|Bílý", "is not in code page 437"},
        {"messages_ger.txt", "105|Fehler!\n", "", "message 105 is missing"},
        {"messages_ger.txt", "105|Fehler!", "105|   ", "message 105 is blank"},
        {"messages_eng.txt", "105|Invalid input!", "105|Invalid input!\n105|Again", "given twice"},
        {"messages_eng.txt", "30|", "29|spare\n30|", "message 29 is not used"},
        {"evaluation.txt", "0 100 530 360 340 969 0", "0 100 530 360 340 969", "piece_value has 6 entries"},
        {"evaluation.txt", "@move_rules 21", "@move_rule 21", "expected \"@move_rules 21\""},
        {"levels.txt", "10800", "40000", "does not fit 16 bits"},
        {"levels.txt", "10800", "10800x", "is not a whole number"},
        {"book.txt", "# ---- A ----", "e2e4 e7e9", "is no move like e2e4"},
        {"book.txt", "# ---- A ----", "e2e4 ~ e7e5", "\"~\" is no move like e2e4"},
        {"book.txt", "# ---- A ----", "~  # nothing", "a \"~\" line needs moves"},
        {"book_scores.txt", "\ne2e4 32\n", "\ne2e4 3x2\n", "expected moves and a score"},
        {"start_position.txt", "     0    # material", "    10    # material", "must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.message);
        std::filesystem::remove_all("data");
        std::filesystem::copy(source_dir() + "/data", "data");
        ASSERT_TRUE(replace(c.file, c.from, c.to));
        std::filesystem::remove("out.cpp");
        EXPECT_EQ(build(), 1);
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists("out.cpp"));
    }
}

}  // namespace
