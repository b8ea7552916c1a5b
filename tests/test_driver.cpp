// The search driver on the virtual clock: the budget of each level class,
// the iterations and the stops, the root window's re-searches and the root
// order, the time charged, and the game's listener: the panel texts of a
// move, a mate, no move, an illegal position and a full game record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/computer_turn.h"
#include "control/game_over.h"
#include "control/move_entry.h"
#include "engine/book.h"
#include "engine/driver.h"
#include "engine/search.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "chess_support.h"
#include "platform/keyboard.h"
#include "platform/png.h"
#include "platform/random.h"
#include "platform/record_file.h"
#include "platform/sys_clock.h"
#include "screen_reader.h"
#include "state/game_state.h"
#include "state/hook_scope.h"
#include "state/rules.h"

using chess_test::game_record;
using chess_test::set_position;
using chess_test::sq;

namespace {

// ---- helpers ----

// Level values: A1 1, A2 4, A3 7, A5 13, A6 16; B1 28, B4 37, B7 46; C1 55; D3 88.
constexpr int A1 = 1, A2 = 4, A3 = 7, A5 = 13, A6 = 16, B1 = 28, B4 = 37, C1 = 55, D3 = 88;

// code("e2e4") is the move code.
using chess_test::code;

// list_codes() is the codes of the root list in its order.
std::vector<int> list_codes() {
    std::vector<int> out;
    for (int i = 0; i < ply_first_move[1]; ++i) out.push_back(move_list[i].code);
    return out;
}

// A listener that notes what the search does and moves the virtual clock
// on as a test asks: before each root move and at each iteration.
class Notes : public SearchListener {
public:
    std::vector<std::vector<int>> roots;  // per iteration, the root indices searched
    struct Best {
        int depth, index, score;
    };
    std::vector<Best> bests;
    std::vector<int> ends;  // score at the end of each iteration
    std::function<double(int depth, int index)> root_time = [](int, int) { return 0.0; };
    std::function<double(int depth)> iteration_time = [](int) { return 0.0; };
    int key_at_poll = -1;  // the poll (from 0) that finds a key
    int polls = 0;
    // The list when a later root move became the best, and just after.
    std::vector<int> list_at_best, list_after_best;
    int moved_index = -1;
    bool watch_next = false;

    void iteration_begins(int depth) override {
        roots.emplace_back();
        sys_clock::advance(iteration_time(depth));
    }
    void root_move_begins(int index) override {
        note_after();
        roots.back().push_back(index);
        sys_clock::advance(root_time(static_cast<int>(roots.size()), index));
    }
    void new_best(int index, int score) override {
        bests.push_back({static_cast<int>(roots.size()), index, score});
        if (index > 0 && moved_index < 0) {
            list_at_best = list_codes();
            moved_index = index;
            watch_next = true;
        }
    }
    void iteration_ends(int, int score) override {
        note_after();
        ends.push_back(score);
    }
    bool key_pressed() override { return polls++ == key_at_poll; }
    // The book's move is played as the game plays it, through move entry.
    bool play_book_move(const BookChoice& move) override { return game_search_listener()->play_book_move(move); }

private:
    void note_after() {
        if (!watch_next) return;
        list_after_best = list_codes();
        watch_next = false;
    }
};

// A test of the driver in its own folder: the game's channels with the
// messages "M<n>", the built-in level table, the virtual clock.
class DriverTest : public chess_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        int16_t levels[LEVEL_RECORDS];
        ASSERT_TRUE(built_in_records(LEVEL_FILE, levels, LEVEL_RECORDS));
        for (int r = 1; r <= LEVEL_RECORDS; ++r) record_file::write_int(CH_LEVELS, r, levels[r - 1]);
        sys_clock::use_real_time(false);
        play_mode = 1;
        level = A1;
    }

    // use_game_listener() lets the game's listener show the search, for the
    // rest of the test.
    void use_game_listener() { game_listening_.emplace(game_search_listener()); }

    // row(r) is the side panel's text on row r, columns 55..79.
    std::string row(int r) { return screen_reader::text(r, 55, 79); }

    // blank(text) tells whether a text is all blanks.
    static bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

    Notes notes_;
    SearchListenerScope listening_{&notes_};
    std::optional<SearchListenerScope> game_listening_;
};

// ---- the budget of each level class ----

TEST_F(DriverTest, BudgetOfEachLevelClass) {
    struct Case {
        int level, side, half_moves, used, budget;
        const char* what;
    };
    const Case cases[] = {
        {A5, WHITE, 0, 0, 0, "fixed depth: no time limit"},
        {B1, WHITE, 0, 0, 3, "600 s for 40 moves: (600 / 40) / 8 x 3"},
        {B4, WHITE, 0, 0, 33, "3600 s for 40 moves"},
        {B4, BLACK, 1, 100, 30, "black's clock and moves"},
        {B4, WHITE, 78, 3000, 75, "the last move of the period: no x 3"},
        {B4, BLACK, 79, 3000, 75, "black's last move of the period"},
        {B4, WHITE, 80, 3500, 33, "a new period: 3700 s left for 40 moves"},
        {B4, WHITE, 20, 4000, 0, "over the period's time: 0, never negative"},
        {B4, WHITE, 400, 18000, 33, "the sixth period: 3600 s left for 40 moves"},
        {C1, WHITE, 0, 0, 5, "600 s for the game: 1/120 of it"},
        {C1, BLACK, 31, 400, 1, "200 s left"},
        {C1, WHITE, 30, 700, 0, "over the game's time: 100 / 120"},
        {C1, BLACK, 31, 1000, -3, "far over it: -400 / 120, a limit every time passes"},
        {D3, BLACK, 5, 900, 10, "10 s a move, whatever the clock"},
    };
    for (const Case& c : cases) {
        level = static_cast<int16_t>(c.level);
        side_to_move = static_cast<int16_t>(c.side);
        half_move_count = static_cast<int16_t>(c.half_moves);
        white_clock = black_clock = 0;
        (c.side == WHITE ? white_clock : black_clock) = static_cast<int16_t>(c.used);
        EXPECT_EQ(time_budget_for_level(), c.budget) << c.what;
    }
}

// ---- iterations and stops ----

TEST_F(DriverTest, FixedDepthLevelRunsEveryIterationWhateverTheTime) {
    set_position(START_FEN);
    level = A5;  // depth 5
    notes_.root_time = [](int, int) { return 100.0; };
    computer_move();
    ASSERT_EQ(notes_.roots.size(), 5u);
    for (const auto& searched : notes_.roots) EXPECT_EQ(searched.size(), 20u);
    EXPECT_EQ(half_move_count, 1);
}

TEST_F(DriverTest, DamagedLevelDepthStillSearchesOneIteration) {
    for (int16_t depth : {0, -3}) {
        set_position(START_FEN);
        record_file::write_int(CH_LEVELS, A1 + 2, depth);
        notes_ = Notes();
        computer_move();
        EXPECT_EQ(notes_.roots.size(), 1u) << depth;
        EXPECT_EQ(half_move_count, 1) << depth;
    }
}

TEST_F(DriverTest, LevelDepthBeyondFourteenIsSearchedToTheEnd) {
    // Lines still end at ply 17, whatever the iteration depth.
    set_position("k7/8/8/8/8/8/8/K7 w - - 0 1");
    record_file::write_int(CH_LEVELS, A1 + 2, 15);
    computer_move();
    EXPECT_EQ(notes_.roots.size(), 15u);
    EXPECT_EQ(half_move_count, 1);
    EXPECT_EQ(ply, 1);
}

TEST_F(DriverTest, BudgetUsedFinishesTheIteration) {
    set_position(START_FEN);
    level = D3;  // 10 s a move
    notes_.root_time = [](int, int) { return 4.0; };
    computer_move();
    ASSERT_EQ(notes_.roots.size(), 1u);
    EXPECT_EQ(notes_.roots[0].size(), 20u);
    EXPECT_EQ(search_stop, 2);
}

TEST_F(DriverTest, SixTimesTheBudgetStopsAfterThreeRootMovesFromTheSecondIteration) {
    set_position(START_FEN);
    level = D3;
    // The first iteration passes 60 s at once and is still finished.
    notes_.iteration_time = [](int depth) { return depth == 1 ? 61.0 : 0.0; };
    computer_move();
    ASSERT_EQ(notes_.roots.size(), 1u);
    EXPECT_EQ(notes_.roots[0].size(), 20u);

    // From the second iteration on it is cut after its third root move.
    set_position(START_FEN);
    notes_ = Notes();
    notes_.iteration_time = [](int depth) { return depth == 2 ? 61.0 : 0.0; };
    computer_move();
    ASSERT_EQ(notes_.roots.size(), 2u);
    EXPECT_EQ(notes_.roots[1], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(search_stop, 1);
    EXPECT_EQ(half_move_count, 1);

    // Six times the budget is a 16-bit product: 6 x 6000 s wraps to a
    // negative limit, which every time passes.
    set_position(START_FEN);
    record_file::write_int(CH_LEVELS, D3, 6000);
    ASSERT_EQ(time_budget_for_level(), 6000);
    notes_ = Notes();
    computer_move();
    ASSERT_EQ(notes_.roots.size(), 2u);
    EXPECT_EQ(notes_.roots[1], (std::vector<int>{0, 1, 2}));
}

TEST_F(DriverTest, FailLowOfTheFirstMoveIsSearchedAgainAndALaterMoveMovesToTheFront) {
    // At depth 5 the best move of depth 4 falls well below the window and
    // a later move takes its place.
    set_position("r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 1");
    level = A5;
    computer_move();
    ASSERT_EQ(notes_.ends.size(), 5u);
    const int before = notes_.ends[3];
    std::vector<Notes::Best> fifth;
    for (const Notes::Best& b : notes_.bests)
        if (b.depth == 5) fifth.push_back(b);
    ASSERT_GE(fifth.size(), 2u);
    // The first move's value, searched again below the window, is taken
    // even though it is far lower than the score before.
    EXPECT_EQ(fifth[0].index, 0);
    EXPECT_LT(fifth[0].score, before - 100);
    EXPECT_EQ(before, 112);
    EXPECT_EQ(fifth[0].score, -95);
    EXPECT_GT(fifth[1].index, 0);
    EXPECT_EQ(notes_.ends[4], 16);
    EXPECT_EQ(move_list[0].code, code("f1b5"));
}

TEST_F(DriverTest, ConfirmedLaterMoveGoesToIndexZeroAndTheOthersMoveUp) {
    set_position("r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 1");
    level = A5;
    computer_move();
    ASSERT_GT(notes_.moved_index, 0);
    const std::vector<int>& at = notes_.list_at_best;
    std::vector<int> expected;
    expected.push_back(at[static_cast<size_t>(notes_.moved_index)]);
    for (size_t k = 0; k < at.size(); ++k)
        if (k != static_cast<size_t>(notes_.moved_index)) expected.push_back(at[k]);
    EXPECT_EQ(notes_.list_after_best, expected);
}

// ---- the time charged ----

TEST_F(DriverTest, TimeIsChargedInWholeSecondsAtLeastOneAcrossMidnightToo) {
    struct Case {
        double start, per_root_move;
        int charged;
        const char* what;
    };
    const Case cases[] = {
        {43200.0, 0.015, 1, "0.3 s is charged as 1 s"},
        {43200.0, 0.13, 3, "2.6 s"},
        {86399.0, 0.1, 2, "2 s across midnight"},
    };
    for (const Case& c : cases) {
        set_position(START_FEN);
        white_clock = 100;
        level = A1;  // 20 root moves
        notes_ = Notes();
        sys_clock::set_time_of_day(c.start);
        notes_.root_time = [&](int, int) { return c.per_root_move; };
        computer_move();
        EXPECT_EQ(white_clock, 100 + c.charged) << c.what;
        EXPECT_EQ(black_clock, 0) << c.what;
    }
    EXPECT_LT(sys_clock::seconds_since_midnight(), 100.0f);

    // A clock near its limit stops there instead of going negative.
    set_position(START_FEN);
    white_clock = 32766;
    notes_ = Notes();
    notes_.root_time = [](int, int) { return 0.2; };
    computer_move();
    EXPECT_EQ(white_clock, 32767);
}

// ---- the game's listener ----

TEST_F(DriverTest, MoveIsShownRecordedAndItsClocksStored) {
    use_game_listener();
    set_position("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
    level = A2;
    computer_move();
    // Mate with this move: "Mate" alone, the line cleared.
    EXPECT_EQ(row(19), "M98 Ra1-a8               ");
    EXPECT_EQ(row(20), "M99                      ");
    for (int r = 23; r <= 26; ++r) EXPECT_TRUE(blank(row(r))) << r;
    EXPECT_EQ(row(27), " 1  s                    ");
    EXPECT_EQ(screen_reader::cell_colour(19, 59), 15);
    EXPECT_EQ(screen_reader::cell_colour(19, 55), 7);
    // Made at ply 1, recorded with the count last, clocks stored.
    EXPECT_EQ(ply, 1);
    EXPECT_EQ(board[sq("a8")], ROOK);
    EXPECT_EQ(game_record(1), 1);
    EXPECT_EQ(game_record(3), code("a1a8"));
    EXPECT_EQ(game_record(4), ROOK);
    EXPECT_EQ(game_record(5), 0);
    EXPECT_EQ(read_setting(SET_WHITE_CLOCK), 1);
    EXPECT_EQ(white_clock, 1);
}

// The queen's side stands nine pawns up and has shuffled its king between
// e1 and d2: Kd2 would repeat the position a third time, and the game would
// end in a draw there. The search's best move without the history is Kd2;
// with it the computer plays on. The same position seen only twice before
// is no draw yet, and Kd2 stays the choice.
TEST_F(DriverTest, AMoveThatEndsTheGameInADrawIsNotPlayedFromAWinningPosition) {
    use_game_listener();
    level = A6;
    const std::vector<std::string> shuffle = {"D6E5", "D2E1", "E5D6", "E1D2", "D6E5", "D2E1", "E5D6"};
    for (const size_t played : {shuffle.size() - 4, shuffle.size()}) {
        set_position("8/8/3k4/8/8/8/Q2K4/8 b - - 0 1");
        mark_empty_entries_moved();
        restart_history();
        for (size_t m = 0; m < played; ++m) ASSERT_EQ(play_move_text(shuffle[m]), 1) << shuffle[m];
        commit_ply();
        computer_move();
        const int h = half_move_count;
        if (played < shuffle.size()) {
            EXPECT_EQ(game_record(3 * h), code("e1d2"));
        } else {
            EXPECT_NE(game_record(3 * h), code("e1d2"));
            EXPECT_EQ(game_record(3 * h) / 100, sq("e1"));  // still a king move
            EXPECT_GT(std::atoi(row(20).c_str() + 12), 800) << row(20);
            EXPECT_EQ(game_draw_history().keys.size(), played + 2);
        }
    }
}

TEST_F(DriverTest, MateInTwoAndMatedInOneAreAnnounced) {
    use_game_listener();
    set_position("r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1");
    level = A3;
    computer_move();
    EXPECT_EQ(game_record(3), code("d5f6"));
    EXPECT_EQ(row(20), "M99  1  M100             ");
    // The line stays: after Nf6+ gxf6 comes Bxf7; the computer's own
    // moves start a row lower.
    EXPECT_EQ(screen_reader::text(23, 58, 72), "          g7-f6");
    EXPECT_EQ(screen_reader::text(24, 58, 72), "c4-f7          ");

    set_position("7k/R7/1R6/8/8/8/8/6K1 b - - 0 1");
    computer_move();
    EXPECT_EQ(move_list[0].code, code("h8g8"));
    EXPECT_EQ(row(20), "M101  1  M100            ");
}

TEST_F(DriverTest, PanelWhileThinkingShowsDepthBestScoreAndLine) {
    // The labels, then at each new best the move, score and line; a picture
    // of the panel is taken in the middle of the search.
    use_game_listener();
    set_position(START_FEN);
    level = A3;
    struct Peek : SearchListener {
        SearchListener* game = game_search_listener();
        std::vector<std::string> rows;
        void thinking_begins() override { game->thinking_begins(); }
        void iteration_begins(int d) override { game->iteration_begins(d); }
        void root_move_begins(int i) override {
            game->root_move_begins(i);
            if (rows.empty() && ply_first_move[1] > 0 && i == 5 && search_nodes > 100) {
                for (int r = 19; r <= 27; ++r) rows.push_back(screen_reader::text(r, 55, 79));
                // SHOT_DIR=folder keeps a picture of the screen to look at.
                if (const char* folder = std::getenv("SHOT_DIR")) png::write_png(std::string(folder) + "/thinking.png");
            }
        }
        void new_best(int i, int v) override { game->new_best(i, v); }
        void move_chosen(int i, int t) override { game->move_chosen(i, t); }
        void move_made(int i) override { game->move_made(i); }
    } peek;
    SearchListenerScope listening(&peek);
    computer_move();
    ASSERT_EQ(peek.rows.size(), 9u);
    EXPECT_EQ(peek.rows[0], "M91          e2-e3       ");
    EXPECT_EQ(peek.rows[1], "M92          10          ");
    EXPECT_EQ(peek.rows[2], "M93          3           ");
    EXPECT_EQ(peek.rows[3], "M94                      ");
    EXPECT_EQ(peek.rows[4], "             d7-d5       ");
    EXPECT_EQ(peek.rows[8], "M95          g2-g4       ");
}

TEST_F(DriverTest, ScoreOfANewBestCoversTheLongestScoreBeforeIt) {
    // A number is printed with a blank after it, then three more: a score
    // of six characters is covered by a one-digit score that follows.
    use_game_listener();
    set_position(START_FEN);
    generate_moves(1);
    SearchListener* game = game_search_listener();
    game->new_best(0, -31997);
    EXPECT_EQ(row(20), "            -31997       ");
    game->new_best(0, 5);
    EXPECT_EQ(row(20), "             5           ");
    game->new_best(0, -12);
    EXPECT_EQ(row(20), "            -12          ");
}

TEST_F(DriverTest, CastlingShownWhereAPromotionStoodLeavesNothingOfIt) {
    // Castling is the shortest move text, a promotion the longest.
    use_game_listener();
    set_position("8/P7/8/1k6/8/8/8/4K2R w K - 0 1");
    generate_moves(1);
    const int promotion = chess_test::index_of("a7a8");
    const int castling = chess_test::index_of("e1g1");
    ASSERT_GE(promotion, 0);
    ASSERT_GE(castling, 0);
    SearchListener* game = game_search_listener();
    for (int r : {19, 27}) {
        if (r == 19) {
            game->new_best(promotion, 900);
            game->new_best(castling, 20);
        } else {
            game->root_move_begins(promotion);
            game->root_move_begins(castling);
        }
        EXPECT_EQ(screen_reader::text(r, 67, 79), " 0-0         ") << r;
    }
}

TEST_F(DriverTest, NoMoveAtTheRootEndsAnAutomaticGame) {
    use_game_listener();
    struct Case {
        const char* fen;
        int row;
        const char* text;
        const char* what;
    };
    const Case cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 27, "M103", "checkmate"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 27, "M104", "stalemate"},
        {"knb5/pb1p4/p1pP4/P1P5/8/8/8/7K b - - 0 1", 27, "M104", "every piece blocked"},
    };
    for (const Case& c : cases) {
        set_position(c.fen);
        level = A3;
        play_mode = 0;
        write_setting(SET_PLAY_MODE, 0);
        computer_move();
        EXPECT_EQ(row(c.row).substr(0, 4), c.text) << c.what;
        EXPECT_EQ(play_mode, 1) << c.what;
        EXPECT_EQ(read_setting(SET_PLAY_MODE), 1) << c.what;
        EXPECT_EQ(game_record(1), 0) << c.what;
        EXPECT_EQ(ply, 0) << c.what;
    }
    set_position(cases[0].fen);
    computer_move();
    EXPECT_EQ(row(26).substr(0, 4), "M102");
}

TEST_F(DriverTest, NoMoveIsShownBeforeAnAutomaticGameIsStopped) {
    struct Order : SearchListener {
        std::string seen;
        void no_move(bool check) override { seen += check ? "checkmate " : "stalemate "; }
        void store_play_mode() override { seen += "mode " + std::to_string(play_mode); }
    } order;
    SearchListenerScope listening(&order);
    set_position("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    play_mode = 0;
    computer_move();
    EXPECT_EQ(order.seen, "stalemate mode 1");
}

TEST_F(DriverTest, IllegalPositionIsRefusedWithoutAMove) {
    use_game_listener();
    set_position("4k3/8/8/8/8/8/8/K3R3 b - - 0 1");
    side_to_move = WHITE;  // white could take the king
    material[0] = static_cast<int16_t>(-material[0]);
    play_mode = 2;
    const int16_t half_moves = half_move_count;
    computer_move();
    EXPECT_EQ(row(27).substr(0, 3), "M96");
    EXPECT_EQ(play_mode, 1);
    EXPECT_EQ(game_record(1), 0);
    EXPECT_EQ(half_move_count, half_moves);
}

TEST_F(DriverTest, KeyBeforeAnyRootMovePlaysTheFirstLegalOne) {
    // White's king is in check from the rook: most of its moves are not
    // legal, whatever comes first in the list.
    set_position("4k3/8/8/8/8/8/8/r3K2N w - - 0 1");
    play_mode = 0;
    notes_.key_at_poll = 0;
    computer_move();
    EXPECT_EQ(search_stop, 3);
    EXPECT_EQ(play_mode, 1);
    ASSERT_EQ(half_move_count, 1);
    const PieceEntry& king = white_pieces[0];
    EXPECT_EQ(is_square_attacked(king.square, BLACK), 0);
    // It is the first legal move in the order of generation.
    const int played = move_list[0].code;
    set_position("4k3/8/8/8/8/8/8/r3K2N w - - 0 1");
    generate_moves(1);
    int first_legal = 0;
    for (int i = 0; i < ply_first_move[1] && first_legal == 0; ++i) {
        make_move(i);
        if (is_square_attacked(white_pieces[0].square, BLACK) == 0) first_legal = move_list[i].code;
        unmake_move(i);
    }
    EXPECT_EQ(played, first_legal);
}

TEST_F(DriverTest, KeyDuringTheSearchPlaysTheBestSoFar) {
    use_game_listener();
    set_position(START_FEN);
    level = A5;
    play_mode = 0;
    write_setting(SET_PLAY_MODE, 0);
    keyboard::push('X');
    computer_move();
    EXPECT_EQ(search_stop, 3);
    EXPECT_EQ(play_mode, 1);
    EXPECT_EQ(read_setting(SET_PLAY_MODE), 1);
    EXPECT_EQ(half_move_count, 1);
    EXPECT_FALSE(keyboard::key_waiting());
}

TEST_F(DriverTest, AutomaticPlayGoesOnMoveAfterMoveUntilAKey) {
    // The game's listener, but the keyboard finds a key at its 50th poll,
    // in the computer's third search at level A1 (one poll a root move).
    struct KeyLate : SearchListener {
        SearchListener* game = game_search_listener();
        int polls = 0;
        void thinking_begins() override { game->thinking_begins(); }
        void iteration_begins(int d) override { game->iteration_begins(d); }
        void root_move_begins(int i) override { game->root_move_begins(i); }
        void new_best(int i, int v) override { game->new_best(i, v); }
        bool key_pressed() override { return ++polls == 50; }
        void store_play_mode() override { game->store_play_mode(); }
        void move_chosen(int i, int t) override { game->move_chosen(i, t); }
        void move_made(int i) override { game->move_made(i); }
        void no_move(bool check) override { game->no_move(check); }
    } listener;
    SearchListenerScope listening(&listener);
    set_position(START_FEN);
    level = A1;
    play_mode = 0;
    write_setting(SET_PLAY_MODE, 0);
    // The computer's turn: move after move while the play mode is 0.
    for (int turn = 0; turn < 10 && play_mode == 0; ++turn) computer_move();
    EXPECT_EQ(half_move_count, 3);
    EXPECT_EQ(game_record(1), 3);
    EXPECT_EQ(play_mode, 1);
    EXPECT_EQ(read_setting(SET_PLAY_MODE), 1);
    // Each stored move was the one made, white and black in turn.
    set_position(START_FEN);
    for (int k = 1; k <= 3; ++k) {
        commit_ply();
        generate_moves(1);
        const int i = chess_test::index_of(game_record(3 * k));
        ASSERT_GE(i, 0) << k;
        make_move(i);
        EXPECT_EQ(is_square_attacked(pieces_of(-side_to_move)[0].square, side_to_move), 0) << k;
    }
}

TEST_F(DriverTest, BookMoveIsPlayedWithoutASearchAndARefusedOneIsSearched) {
    HookScope<float (*)()> draws(book_random, [] { return 0.5f; });  // x = 6 (5 rounded to even, + 1)
    struct Case {
        int code, weight;
        bool searched;
        int16_t node_after;
        const char* what;
    };
    const Case cases[] = {
        {code("e2e4"), 10, false, 0, "drawn and played: no search, no time"},
        {code("e2e5"), 10, true, 0, "drawn but refused: the book is left, the search plays"},
        {code("e2e4"), 1, true, 1, "nothing drawn: the search plays, the node stays"},
    };
    for (const Case& c : cases) {
        set_position(START_FEN);
        // One node of one move: count, code, weight, next node 0.
        const int node[4] = {1, c.code, c.weight, 0};
        for (int r = 1; r <= 4; ++r) record_file::write_int(CH_BOOK, r, static_cast<int16_t>(node[r - 1]));
        book_node = 1;
        white_clock = 0;
        notes_ = Notes();
        computer_move();
        EXPECT_EQ(half_move_count, 1) << c.what;
        EXPECT_EQ(notes_.roots.empty(), !c.searched) << c.what;
        EXPECT_EQ(book_node, c.node_after) << c.what;
        EXPECT_EQ(white_clock, c.searched ? 1 : 0) << c.what;
        if (!c.searched) {
            EXPECT_EQ(game_record(3), c.code) << c.what;
        }
    }
}

TEST_F(DriverTest, GameRecordAtItsLastHalfMoveStopsAutomaticPlay) {
    use_game_listener();
    set_position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    half_move_count = GAME_LAST_HALF_MOVE - 1;
    play_mode = 0;
    // The last half-move the record holds is still played and stored.
    computer_move();
    ASSERT_EQ(half_move_count, GAME_LAST_HALF_MOVE);
    EXPECT_EQ(game_record(1), GAME_LAST_HALF_MOVE);
    EXPECT_EQ(game_record(3 * GAME_LAST_HALF_MOVE), move_list[0].code);
    EXPECT_EQ(3 * GAME_LAST_HALF_MOVE + 2, 32765);
    EXPECT_EQ(play_mode, 0);

    // Then the computer stops with a message, as at a mate.
    const std::string record = read_file("aktuagam.tnl");
    computer_move();
    EXPECT_EQ(half_move_count, GAME_LAST_HALF_MOVE);
    EXPECT_EQ(row(27).substr(0, 3), "M97");
    EXPECT_EQ(play_mode, 1);
    EXPECT_EQ(read_setting(SET_PLAY_MODE), 1);

    // And a typed move is refused, the record untouched.
    EXPECT_EQ(play_move_text("E8D8"), 0);
    EXPECT_EQ(half_move_count, GAME_LAST_HALF_MOVE);
    EXPECT_EQ(read_file("aktuagam.tnl"), record);
}

}  // namespace
