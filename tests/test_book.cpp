// The opening book: draws by weight with a fixed random sequence, the
// refused and the missing move, damaged nodes, the screen of a book move;
// the built-in book as a tree of legal moves from the readable list, and the
// builder's weights, cut and size limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "control/computer_turn.h"
#include "control/move_entry.h"
#include "engine/book.h"
#include "engine/driver.h"
#include "files/default_files.h"
#include "chess_support.h"
#include "platform/random.h"
#include "screenshot.h"
#include "state/hook_scope.h"
#include "state/square.h"

namespace {

using chess_test::set_position;
using chess_test::sq;

// ---- a fixed random sequence ----

std::vector<float> draws;  // the numbers book_random() hands out, in order
size_t next_draw = 0;

float fixed_random() { return next_draw < draws.size() ? draws[next_draw++] : 0.0f; }

// code("e2e4") is the move code of a move in coordinates.
int code(const std::string& move) { return sq(move.substr(0, 2).c_str()) * 100 + sq(move.substr(2, 2).c_str()); }

// write_book(records) makes the book file hold exactly these records.
void write_book(const std::vector<int>& records) {
    record_file::close(CH_BOOK);
    std::filesystem::remove("tarnolis.teo");
    record_file::open(CH_BOOK, "tarnolis.teo", 2);
    for (size_t r = 0; r < records.size(); ++r)
        record_file::write_int(CH_BOOK, static_cast<int>(r) + 1, static_cast<int16_t>(records[r]));
}

class BookTest : public chess_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        draws.clear();
        next_draw = 0;
        set_position(START_FEN);
        book_node = 1;
    }

    // The game listens to the book's turn, which draws from the fixed
    // sequence.
    SearchListenerScope listening_{game_search_listener()};
    HookScope<float (*)()> fixed_draws_{book_random, fixed_random};

    // choose(r) runs the book's turn of the computer with the random
    // number r: the draw, and the move played and shown by the game.
    BookTurn choose(float r) {
        draws = {r};
        next_draw = 0;
        return play_book_turn();
    }

    // last_move() is the code of the last half-move in the game record.
    int last_move() { return half_move_count > 0 ? chess_test::game_record(3 * half_move_count) : 0; }
};

// The draw x = round(r x 9) + 1, halves to even, against the weights in
// their order: one move of 10 always plays, 5 and 5 split at x = 5 (r = 0.5
// gives 4.5, which rounds down to 4, so x = 5 and the first move).
TEST_F(BookTest, DrawsAMoveByWeight) {
    struct Case {
        std::vector<int> book;
        float r;
        int move;  // the code played, 0 when nothing is drawn
    };
    const int e4 = code("e2e4"), d4 = code("d2d4");
    const std::vector<int> ten = {1, e4, 10, 0};
    const std::vector<int> halves = {2, e4, 5, 0, d4, 5, 0};
    const Case cases[] = {
        {ten, 0.0f, e4},        {ten, 0.5f, e4},         {ten, 0.9999f, e4},
        {halves, 0.0f, e4},     {halves, 0.49f, e4},     {halves, 0.5f, e4},
        {halves, 0.5001f, d4},  {halves, 0.5556f, d4},   {halves, 0.9999f, d4},
        {{1, e4, 1, 0}, 0.0555f, e4},  {{1, e4, 1, 0}, 0.0556f, 0},
        // Weights adding up to 6: x = 3 plays e4, x = 6 d4, x = 7 nothing.
        {{2, e4, 3, 0, d4, 3, 0}, 0.2f, e4},
        {{2, e4, 3, 0, d4, 3, 0}, 0.6f, d4},
        {{2, e4, 3, 0, d4, 3, 0}, 0.7f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r = " << c.r << ", first weight " << c.book[2]);
        reset_game_state();
        load_default_evaluation_tables();
        set_position(START_FEN);
        write_book(c.book);
        book_node = 1;
        BookTurn result = choose(c.r);
        EXPECT_EQ(result, c.move ? BookTurn::played : BookTurn::none);
        EXPECT_EQ(last_move(), c.move);
        EXPECT_EQ(half_move_count, c.move ? 1 : 0);
        EXPECT_EQ(book_node, c.move ? 0 : 1) << "a child record 0 ends the book; no draw keeps the node";
        EXPECT_EQ(next_draw, 1u) << "one number per draw";
    }
}

// A single move of weight 1 is played only when x = 1. Otherwise the search
// moves (not walked), and the opponent's reply is looked up in the same
// node; a reply that the node lacks ends the book for good.
TEST_F(BookTest, NoDrawLeavesTheNodeForTheReply) {
    // Root: 1. e4 (weight 1) or, to follow, 1... d5 after a move the search
    // made, leading to node 8: 2. c4 (weight 10).
    write_book({2, code("e2e4"), 1, 0, code("d7d5"), 0, 8, 1, code("c2c4"), 10, 0});
    ASSERT_EQ(choose(0.5f), BookTurn::none);
    EXPECT_EQ(book_node, 1);
    EXPECT_EQ(half_move_count, 0);

    // The search plays 1. d4 directly on the board.
    generate_moves(1);
    make_move(chess_test::index_of(code("d2d4")));
    commit_ply();
    EXPECT_EQ(book_node, 1);

    // 1... d5 is in the root node: the walk goes on to node 8, and the book
    // answers 2. c4.
    ASSERT_EQ(play_move_text("D7D5"), 1);
    EXPECT_EQ(book_node, 8);
    ASSERT_EQ(choose(0.3f), BookTurn::played);
    EXPECT_EQ(last_move(), code("c2c4"));

    // Out of the node: the book is left and draws nothing any more.
    write_book({2, code("e2e4"), 1, 0, code("d7d5"), 0, 8, 1, code("c2c4"), 10, 0});
    set_position(START_FEN);
    book_node = 1;
    ASSERT_EQ(choose(0.5f), BookTurn::none);
    generate_moves(1);
    make_move(chess_test::index_of(code("d2d4")));
    commit_ply();
    ASSERT_EQ(play_move_text("G8F6"), 1);
    EXPECT_EQ(book_node, 0);
    EXPECT_EQ(choose(0.0f), BookTurn::none);
    EXPECT_EQ(next_draw, 0u) << "outside the book nothing is drawn";
}

// A book move that move entry refuses (not generated here, or leaving the
// own king attacked) ends the book and leaves the position as it was.
TEST_F(BookTest, RefusedMoveEndsTheBook) {
    struct Case {
        const char* fen;
        const char* move;
    };
    const Case cases[] = {
        {START_FEN, "e2e5"},
        {START_FEN, "e7e5"},                                // the other side's move
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1f2"},   // the king into the rook's rank
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3"},  // a pinned bishop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        reset_game_state();
        load_default_evaluation_tables();
        set_position(c.fen);
        write_book({1, code(c.move), 10, 5, 1, code("a2a3"), 10, 0});
        book_node = 1;
        std::vector<int16_t> before(board, board + BOARD_CELLS);
        EXPECT_EQ(choose(0.5f), BookTurn::refused);
        EXPECT_EQ(book_node, 0);
        EXPECT_EQ(std::vector<int16_t>(board, board + BOARD_CELLS), before);
        EXPECT_EQ(half_move_count, 0);
        EXPECT_EQ(chess_test::game_record(1), 0);
    }
}

// A damaged book is never read outside the file: a node past its end, a
// count that runs past it or is negative, and a move leading to such a node
// all end the book.
TEST_F(BookTest, DamagedNodesEndTheBook) {
    const int e4 = code("e2e4");
    struct Case {
        std::vector<int> book;
        int node;
        BookTurn chosen;  // what became of the book's turn
        int after;     // book_node afterwards
    };
    const Case cases[] = {
        {{1, e4, 10, 0}, 5, BookTurn::refused, 0},             // past the end
        {{1, e4, 10, 0}, -4, BookTurn::refused, 0},            // before the start
        {{2, e4, 10, 0}, 1, BookTurn::refused, 0},             // the count runs past the end
        {{-1, e4, 10, 0}, 1, BookTurn::refused, 0},
        {{1, e4, 10, 9}, 1, BookTurn::played, 0},              // leads past the end
        {{1, e4, 10, 5, 3, 0, 0, 0, 0}, 1, BookTurn::played, 0},  // leads to a node running past the end
        {{1, e4, 10, 1}, 1, BookTurn::played, 0},              // leads back to itself
        {{1, e4, 10, 5, 0}, 1, BookTurn::played, 5},           // a node without moves is sound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "node " << c.node << ", records " << c.book.size());
        reset_game_state();
        load_default_evaluation_tables();
        set_position(START_FEN);
        write_book(c.book);
        book_node = static_cast<int16_t>(c.node);
        EXPECT_EQ(choose(0.5f), c.chosen);
        EXPECT_EQ(book_node, c.after);
    }
    // Weights that never reach x: nothing drawn, and a node of no moves
    // draws nothing either.
    write_book({2, e4, -20, 0, code("d2d4"), 15, 0});
    set_position(START_FEN);
    book_node = 1;
    EXPECT_EQ(choose(0.9999f), BookTurn::none);
    write_book({0});
    book_node = 1;
    EXPECT_EQ(choose(0.0f), BookTurn::none);
    EXPECT_EQ(book_node, 1);
}

// A book move shows the marker where the search shows its score and the
// move beside message 98, over whatever label stood in its row, and takes
// away the thinking message; it is stored and charges no time.
TEST_F(BookTest, BookMoveOnTheScreen) {
    write_book({1, code("g1f3"), 10, 0});
    console::locate(19, 55);
    console::print("Longer label:");
    console::locate(27, 55);
    console::print("Thinking");
    console::set_colour(15);
    white_clock = 17;
    ASSERT_EQ(choose(0.0f), BookTurn::played);
    EXPECT_EQ(screen_reader::text(20, 67, 76), "BOOK      ");
    EXPECT_EQ(screen_reader::cell_colour(20, 67), 15);
    EXPECT_EQ(screen_reader::text(19, 55, 66), "M98         ");
    EXPECT_EQ(screen_reader::text(27, 55, 62), "Thinking") << "rows 19 and 20 only are the book's";
    EXPECT_EQ(screen_reader::cell_colour(19, 55), 7);
    EXPECT_EQ(screen_reader::text(19, 67, 71), "g1-f3");
    EXPECT_EQ(screen_reader::cell_colour(19, 67), 15);
    EXPECT_EQ(console::colour(), 7);
    EXPECT_EQ(board[sq("f3")], KNIGHT);
    EXPECT_EQ(chess_test::game_record(1), 1);
    EXPECT_EQ(chess_test::game_record(3), code("g1f3"));
    EXPECT_EQ(white_clock, 17);
}

// ---- the built-in book ----

// The records of the built-in book file.
std::vector<int> built_in_book() {
    const DefaultFile* file = find_default_file(BOOK_FILE);
    std::vector<int> records;
    if (!file) return records;
    for (size_t i = 0; i + 1 < file->size; i += 2)
        records.push_back(static_cast<int16_t>(file->bytes[i] | (file->bytes[i + 1] << 8)));
    return records;
}

// play_code(code) plays a move on the game state by the program's rules:
// it must be generated and must not leave the mover's king attacked. The
// text says what went wrong, "" when the move was played.
std::string play_code(int move) {
    generate_moves(1);
    int index = chess_test::index_of(move);
    if (index < 0) return "is not a move here";
    make_move(index);
    if (is_square_attacked(pieces_of(-side_to_move)[0].square, side_to_move)) return "leaves the king attacked";
    commit_ply();
    return "";
}

// Every line of the readable list is legal chess from the initial
// position, played through the program's own rules to its last move.
TEST(BuiltInBook, EveryLineOfTheListIsLegal) {
    std::istringstream list(read_file(source_dir() + "/data/book.txt"));
    std::string line;
    int lines = 0, plies = 0, number = 0;
    while (std::getline(list, line)) {
        ++number;
        std::istringstream words(line.substr(0, line.find('#')));
        std::string move;
        bool any = false;
        reset_game_state();
        load_default_evaluation_tables();
        std::string error;
        ASSERT_TRUE(set_position_from_fen(START_FEN, error)) << error;
        while (words >> move) {
            if (move == "~") continue;
            ASSERT_EQ(move.size(), 4u) << "line " << number;
            std::string fault = play_code(code(move));
            ASSERT_EQ(fault, "") << "line " << number << ": " << move;
            ++plies;
            any = true;
        }
        if (any) ++lines;
    }
    EXPECT_GE(lines, 3000);
    EXPECT_GE(plies, 30000);
}

// The built-in book is a tree from record 1: every node is reached once and
// lies inside the file, every record belongs to a node, every book move is
// legal in its position, and a node's weights add up to 10 (or to 0 where
// the book only follows the opponent).
TEST(BuiltInBook, TreeOfLegalMovesInsideTheFile) {
    const std::vector<int> book = built_in_book();
    const int size = static_cast<int>(book.size());
    ASSERT_GT(size, 0);
    ASSERT_LE(size, INT16_MAX);
    auto rec = [&](int n) { return book[static_cast<size_t>(n) - 1]; };

    std::set<int> nodes;
    int records_in_nodes = 0, moves = 0, silent = 0;
    std::vector<int> line;
    std::function<void(int)> walk = [&](int node) {
        ASSERT_TRUE(nodes.insert(node).second) << "node " << node << " reached twice";
        ASSERT_GE(node, 1);
        ASSERT_LE(node, size);
        const int n = rec(node);
        ASSERT_GE(n, 1) << "node " << node;
        ASSERT_LE(node + 3 * n, size) << "node " << node << " runs past the end";
        records_in_nodes += 1 + 3 * n;
        int weights = 0;
        for (int j = 0; j < n; ++j) {
            const int move = rec(node + 3 * j + 1), weight = rec(node + 3 * j + 2), next = rec(node + 3 * j + 3);
            EXPECT_GE(weight, 0) << "node " << node;
            weights += weight;
            ++moves;

            // The move in its position: replay the line from the start.
            reset_game_state();
            load_default_evaluation_tables();
            std::string error;
            ASSERT_TRUE(set_position_from_fen(START_FEN, error)) << error;
            for (int earlier : line) ASSERT_EQ(play_code(earlier), "");
            ASSERT_EQ(play_code(move), "") << "node " << node << ": " << square_name(move / 100)
                                           << square_name(move % 100);
            if (next != 0) {
                ASSERT_GT(next, 0) << "node " << node;
                line.push_back(move);
                walk(next);
                line.pop_back();
            }
        }
        EXPECT_TRUE(weights == 10 || weights == 0) << "node " << node << " weighs " << weights;
        if (weights == 0) ++silent;
    };
    walk(1);
    EXPECT_EQ(records_in_nodes, size) << "records outside every node";
    EXPECT_GE(moves, 7000);
    // A node is silent where no named line goes on or every move it names
    // loses.
    EXPECT_LT(silent, 150) << "the book answers in nearly every node";
}

// The whole program: the computer plays both sides of the first moves with
// SP from the start position, every one a weighted move of the built-in
// book (shown with the book marker, no time charged, the computer's message
// left on row 27), and the games of a few seeds do not all open alike.
TEST(BuiltInBook, TheComputerOpensFromTheBookByItsSeed) {
    const std::vector<int> book = built_in_book();
    auto rec = [&](int n) { return n >= 1 && n <= static_cast<int>(book.size()) ? book[n - 1] : 0; };
    std::set<std::vector<int>> openings;
    for (int seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TempDir dir;
        std::string keys;
        for (int i = 0; i < 6; ++i) keys += "SP<Enter><wait>\n";
        write_file("keys.txt", keys);
        ASSERT_EQ(run_tarnolis({.args = {"--headless", "--keys", "keys.txt", "--seed", std::to_string(seed),
                                         "--screenshot", "out.png"}})
                      .status,
                  0);
        std::vector<int16_t> game = decode_records(read_file("aktuagam.tnl"));
        ASSERT_GE(game.size(), 20u);
        ASSERT_EQ(game[0], 6);
        std::vector<int> moves;
        int node = 1;
        for (int k = 1; k <= 6; ++k) {
            const int move = game[3 * k - 1];
            moves.push_back(move);
            ASSERT_NE(node, 0) << "half-move " << k << " after the book ended";
            int next = -1;
            for (int j = 0; j < rec(node); ++j)
                if (rec(node + 3 * j + 1) == move && rec(node + 3 * j + 2) > 0) next = rec(node + 3 * j + 3);
            ASSERT_GE(next, 0) << "half-move " << k << ": " << move << " is no weighted book move";
            node = next;
        }
        openings.insert(moves);
        std::vector<int16_t> settings = decode_records(read_file("tarnolis.ini"));
        ASSERT_GE(settings.size(), 9u);
        EXPECT_EQ(settings[7], 0);
        EXPECT_EQ(settings[8], 0);
        ASSERT_TRUE(load_screenshot("out.png"));
        EXPECT_EQ(screen_reader::text(20, 67, 76), "BOOK      ");
        const int last = moves.back();
        EXPECT_EQ(screen_reader::text(19, 67, 71), square_name(last / 100) + "-" + square_name(last % 100));
        EXPECT_EQ(screen_reader::text(27, 55, 66), "Thinking... ") << "the computer's message stays";
    }
    EXPECT_GE(openings.size(), 3u);
}

// ---- the builder ----

// The builder run on a copy of the data sources with a book list of the
// test's own.
class BookBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(source_dir() + "/data", "data");
        builder_ = (std::filesystem::path(tarnolis_binary()).parent_path() / "make_data").string();
    }

    // build(list) builds the files from the list; the exit status.
    int build(const std::string& list) {
        write_file("data/book.txt", list);
        std::filesystem::remove_all("files");
        std::filesystem::create_directory("files");
        const RunResult result = run_program(builder_, {.args = {"data", "out.cpp", "files"}});
        err_ = result.err;
        return result.status;
    }

    std::string err_;  // what the last build wrote to standard error

    // The built book's records, and record n of them.
    void read_book() {
        std::string bytes = read_file("files/tarnolis.teo");
        book_.clear();
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            book_.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    int rec(int n) const { return n >= 1 && n <= static_cast<int>(book_.size()) ? book_[n - 1] : -99999; }

    // moves(node) lists a node as "e2e4:9>8" (move, weight, next node).
    std::vector<std::string> moves(int node) const {
        std::vector<std::string> out;
        for (int j = 0; j < rec(node); ++j) {
            int move = rec(node + 3 * j + 1);
            out.push_back(square_name(move / 100) + square_name(move % 100) + ":" +
                          std::to_string(rec(node + 3 * j + 2)) + ">" + std::to_string(rec(node + 3 * j + 3)));
        }
        return out;
    }

    // after(line) is the node reached along the moves, 0 when the book ends.
    int after(const std::vector<std::string>& line) const {
        int node = 1;
        for (const std::string& move : line) {
            int next = 0;
            for (int j = 0; j < rec(node); ++j)
                if (rec(node + 3 * j + 1) == code(move)) next = rec(node + 3 * j + 3);
            node = next;
            if (node == 0) break;
        }
        return node;
    }

    TempDir dir_;
    std::string builder_;
    std::vector<int16_t> book_;
};

// Weights come from the counted lines through each move: the moves played
// in at least a twentieth of them share 10 (each at least 1), the others
// weigh 0, and so do the moves of "~" lines, which the book only follows.
// The moves of a node stand most counted first; lines are cut after 16
// plies.
TEST_F(BookBuilderTest, WeightsFromTheLinesAndTheCut) {
    std::string list = "# a test book\n";
    for (int i = 0; i < 18; ++i) list += "e2e4 e7e5  # king's pawn\n";
    list += "d2d4\nd2d4\ng2g3\n";
    list += "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6\n";
    list += "~ b2b3\n~ e2e4 c7c5\n";
    ASSERT_EQ(build(list), 0) << err_;
    read_book();

    // The root: e4 9 and d4 1; g3 and Nf3 (1 of 22 lines each) and the
    // followed b3 weigh 0. Nodes lie breadth first: the root's 5 moves take
    // records 1..16, the node after e4 follows at 17, after Nf3 at 24.
    EXPECT_EQ(moves(1), (std::vector<std::string>{"e2e4:9>17", "d2d4:1>0", "g2g3:0>0", "g1f3:0>24", "b2b3:0>0"}));
    EXPECT_EQ(moves(17), (std::vector<std::string>{"e7e5:10>0", "c7c5:0>0"}));

    // The long line: 16 plies, each the only move of its node.
    std::vector<std::string> line;
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int ply = 0; ply < 15; ++ply) {
        line.push_back(cycle[ply % 4]);
        int node = after(line);
        ASSERT_GT(node, 0) << ply;
        ASSERT_EQ(moves(node).size(), 1u);
        EXPECT_EQ(moves(node)[0].substr(0, 7), std::string(cycle[(ply + 1) % 4]) + ":10");
    }
    EXPECT_EQ(moves(after(line))[0], "f6g8:10>0") << "the 16th ply ends the book";
    EXPECT_EQ(static_cast<int>(book_.size()), 16 + 7 + 15 * 4);
}

// A tree that needs record numbers beyond 16 bits is refused, and nothing
// is written.
TEST_F(BookBuilderTest, RefusesATreeBeyond16BitRecords) {
    // 4,032 different first moves of three plies each: a root of 12,097
    // records and two nodes of 4 records after each move, 44,353 in all.
    std::string list;
    for (int from = 0; from < 64; ++from)
        for (int to = 0; to < 64; ++to) {
            if (from == to) continue;
            std::string move = square_name(square_of(from % 8 + 1, from / 8 + 1)) +
                               square_name(square_of(to % 8 + 1, to / 8 + 1));
            list += move + " " + move + " " + move + "\n";
        }
    EXPECT_EQ(build(list), 1);
    EXPECT_NE(err_.find("book.txt: the book needs more than 32767 records"), std::string::npos)
        << err_;
    EXPECT_FALSE(std::filesystem::exists("out.cpp"));
    EXPECT_FALSE(std::filesystem::exists("files/tarnolis.teo"));
}

}  // namespace
