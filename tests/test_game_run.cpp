// Whole-program runs of a game: the headless program driven by the key
// scripts in tests/keys, each run in a fresh folder, checked through the
// files it writes and its screenshot.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/position_records.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "screen_reader.h"
#include "screenshot.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "support.h"

namespace {

// ---- helpers ----

// A screenshot read back as palette numbers (-1 for a colour outside it).
struct Screen {
    std::vector<int> pixels;
    bool read(const std::string& path) { return read_screenshot(path, pixels); }
    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * console::WIDTH + x]; }
    // count(colour, cx, cy) counts the pixels of a colour inside the square
    // centred at (cx, cy).
    int count(int colour, int cx, int cy) const {
        int n = 0;
        for (int y = cy - 23; y <= cy + 23; ++y)
            for (int x = cx - 23; x <= cx + 23; ++x) n += at(x, y) == colour;
        return n;
    }
    // text(row, first, last) reads the characters of cells first..last of
    // a text row, as the screen tests read the framebuffer.
    std::string text(int row, int first, int last) const {
        show();
        return screen_reader::text(row, first, last);
    }
    // colour(row, column) is the colour of a text cell's lit pixels.
    int colour(int row, int column) const {
        show();
        return screen_reader::cell_colour(row, column);
    }
    // show() puts the picture into the framebuffer.
    void show() const {
        for (int y = 0; y < console::HEIGHT; ++y)
            for (int x = 0; x < console::WIDTH; ++x) console::framebuffer[y][x] = static_cast<uint8_t>(at(x, y) & 15);
    }
    // same_board(other) compares the board area, labels included.
    bool same_board(const Screen& other) const {
        for (int y = 48; y < console::HEIGHT; ++y)
            for (int x = 0; x < 416; ++x)
                if (at(x, y) != other.at(x, y)) return false;
        return true;
    }
};

// The pixel centre of a square with white at the bottom.
int centre_x(const char* name) { return 44 + 48 * (name[0] - 'a'); }
int centre_y(const char* name) { return 88 + 48 * ('8' - name[1]); }

constexpr int HATCH_COLOUR = 1;

// records_of(values) is a list of values as records() gives a file of them.
std::vector<int> records_of(const std::vector<int>& values) {
    std::vector<int> out(1, 0);
    out.insert(out.end(), values.begin(), values.end());
    return out;
}

// write_position_file(path, fen) writes a position file of 228 records.
void write_position_file(const std::string& path, const std::string& fen) {
    reset_game_state();
    load_default_evaluation_tables();
    std::string error;
    ASSERT_TRUE(set_position_from_fen(fen, error)) << error;
    const std::vector<int16_t> state = position_records();
    std::vector<int> r(state.begin(), state.end());
    r[POS_CURSOR] = 35;  // the cursor on e2
    write_records(path, r);
}

// The default settings, with the play mode and the printing switch chosen.
void write_settings(int play_mode, int print) {
    write_records("tarnolis.ini", {0, 7, 6, 7, print, play_mode, 2, 0, 0});
}

// A run of the program in the test's folder.
class GameRun : public ::testing::Test {
protected:
    // run(script, env) runs the program on tests/keys/<script> (or on the
    // script's own path when it names a folder), with the changes to its
    // environment; the exit status. The screenshot goes to <script>.png,
    // standard error to errors().
    int run(const std::string& script, const std::vector<std::string>& env = {}) {
        const std::string path = script.find('/') == std::string::npos ? source_dir() + "/tests/keys/" + script : script;
        const RunResult result = run_tarnolis(
            {.args = {"--headless", "--keys", path, "--screenshot", script + ".png", "--printer", "printer.txt"},
             .env = env});
        err_ = result.err;
        return result.status;
    }
    std::string errors() { return err_; }
    std::string err_;

    // play(script, play_mode, env) is how most runs begin: the default
    // settings with that play mode and printing off, then the run, which
    // ends with status 0 and nothing on standard error.
    void play(const std::string& script, int play_mode = 1, const std::vector<std::string>& env = {}) {
        write_settings(play_mode, 0);
        ASSERT_EQ(run(script, env), 0);
        EXPECT_EQ(errors(), "");
    }
    Screen screen(const std::string& script) {
        Screen s;
        EXPECT_TRUE(s.read(script + ".png")) << script;
        return s;
    }
    // game() is the game record as (code, piece, detail) triples after
    // records 1 and 2.
    std::vector<std::vector<int>> moves(int count) {
        std::vector<int> r = records("aktuagam.tnl");
        std::vector<std::vector<int>> out;
        for (int k = 1; k <= count && 3 * k + 2 < static_cast<int>(r.size()); ++k)
            out.push_back({r[3 * k], r[3 * k + 1], r[3 * k + 2]});
        return out;
    }

    TempDir dir_;
};

// ---- tests ----

TEST_F(GameRun, GameTypedMoveByMoveIsStoredPrintedAndResumed) {
    write_settings(1, 1);
    ASSERT_EQ(run("full_game.keys"), 0);
    EXPECT_EQ(errors(), "");

    std::vector<int> r = records("aktuagam.tnl");
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[1], 23);
    EXPECT_EQ(r[2], 0);
    const std::vector<std::vector<int>> expected = {
        {3555, 1, 4500}, {8464, 1, 7400}, {5565, 1, -1},  {8666, 1, 7600}, {6576, 1, 6601}, {9273, 4, 0},
        {7687, 1, 1},    {9375, 3, 0},    {8798, 4, 42},  {9474, 5, 0},    {2746, 4, 0},    {9593, 6, 8},
        {2635, 3, 0},    {8868, 1, 7800}, {2527, 6, 7},   {6858, 1, -1},   {3444, 1, -1},   {5848, 1, -1},
        {2243, 4, 0},    {4837, 1, 1},    {3141, 1, -1},  {3726, 5, 52},   {2726, 6, 5},
    };
    EXPECT_EQ(moves(23), expected);

    // The clocks: the refused move's error signal counts towards white's
    // next move, the ten seconds of the promotion prompt towards black's.
    std::vector<int> settings = records("tarnolis.ini");
    ASSERT_EQ(settings.size(), 10u);
    EXPECT_EQ(settings[6], 2);
    EXPECT_GE(settings[8], 6);
    EXPECT_GE(settings[9], 10);

    EXPECT_EQ(read_file("printer.txt"),
              "  1.    e2-e4\t    d7-d5\n"
              "  2.    e4-e5\t    f7-f5\n"
              "  3.    e5xf6\t   Nb8-c6\n"
              "  4.    f6xg7\t   Bc8-e6\n"
              "  5.   Ng7xh8N\t   Qd8-d6\n"
              "  6.   Ng1-f3\t    0-0-0\n"
              "  7.   Bf1-e2\t    h7-h5\n"
              "  8.     0-0 \t    h5-h4\n"
              "  9.    d2-d3\t    h4-h3\n"
              " 10.   Nb1-c3\t    h3xg2\n"
              " 11.    a2-a3\t   Qg2xf1Q\n"
              " 12.   Kg1xf1\t\n");  // EN ends the open line

    // The final position: the promoted knight on h8, the white king on f1.
    Screen played = screen("full_game.keys");
    EXPECT_GT(played.count(15, centre_x("h8"), centre_y("h8")), 100);
    EXPECT_GT(played.count(15, centre_x("f1"), centre_y("f1")), 100);
    EXPECT_GT(played.count(HATCH_COLOUR, centre_x("f1"), centre_y("f1")), 0);

    // A second start replays the game: the same records, clocks and screen,
    // and nothing is printed again.
    std::string printed_before = read_file("printer.txt");
    std::string game_before = read_file("aktuagam.tnl");
    std::string settings_before = read_file("tarnolis.ini");
    ASSERT_EQ(run("resume.keys"), 0);
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(read_file("aktuagam.tnl"), game_before);
    EXPECT_EQ(read_file("tarnolis.ini"), settings_before);
    EXPECT_EQ(read_file("full_game.keys.png"), read_file("resume.keys.png"));
    EXPECT_EQ(read_file("printer.txt"), printed_before);
}

TEST_F(GameRun, RefusedMovePutsTheCursorOnE2) {
    ASSERT_NO_FATAL_FAILURE(play("refused_move.keys"));
    std::vector<int> r = records("aktuagam.tnl");
    EXPECT_EQ(r[1], 1);
    // After the error signal, back at an empty prompt: the key typed during
    // the signal is gone, the cursor is on e2.
    Screen signal = screen("refused_signal");
    EXPECT_EQ(signal.text(29, 55, 79), "Move/command:            ");
    EXPECT_GT(signal.count(HATCH_COLOUR, centre_x("e2"), centre_y("e2")), 100);
    // Back at the prompt, which took the end of the script (EN) as its
    // next command.
    Screen s = screen("refused_move.keys");
    EXPECT_EQ(s.text(29, 55, 79), "Move/command: EN         ");
    EXPECT_GT(s.count(HATCH_COLOUR, centre_x("e2"), centre_y("e2")), 100);
    EXPECT_EQ(s.count(HATCH_COLOUR, centre_x("e4"), centre_y("e4")), 0);
    EXPECT_EQ(records("tarnolis.ini")[9], 0) << "a refused move charges no time";
}

TEST_F(GameRun, TakeBackTwiceThenANewFirstMove) {
    ASSERT_NO_FATAL_FAILURE(play("take_back_twice.keys"));
    std::vector<int> r = records("aktuagam.tnl");
    EXPECT_EQ(r[1], 1);
    // Half-move 1 is overwritten; half-move 2 stays in place beyond the count.
    EXPECT_EQ(moves(2), (std::vector<std::vector<int>>{{2746, 4, 0}, {8565, 1, 7500}}));

    // The board is the one of a game that began with Nf3.
    Screen taken_back = screen("take_back_twice.keys");
    write_records("aktuagam.tnl", {0, 0});
    write_settings(1, 0);
    ASSERT_EQ(run("knight_first.keys"), 0);
    EXPECT_TRUE(taken_back.same_board(screen("knight_first.keys")));
}

TEST_F(GameRun, MoveListingOfASetUpPositionWithFiftyMoves) {
    write_position_file("lastpos.tnl", "4k3/8/8/8/3Q4/8/8/R3K2R w - - 0 1");
    write_records("aktuagam.tnl", {0, 1});
    write_settings(1, 0);
    ASSERT_EQ(run("list_moves.keys"), 0);
    // One key for each wait of the listing: a wrong count leaves a <wait>
    // of the script stranded, which the runner reports.
    EXPECT_EQ(errors(), "");
    std::vector<int> r = records("aktuagam.tnl");
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(r[3], 2535);

    // The first page: the count, 43 entries on rows 12..26 and message 32.
    Screen first = screen("list_page_1");
    EXPECT_EQ(first.text(11, 55, 74), "Moves generated: 50 ");
    for (int row = 12; row <= 26; ++row)
        for (int column : {55, 63, 71}) {
            bool entry = row < 26 || column == 55;
            EXPECT_EQ(first.text(row, column, column + 6) != "       ", entry) << row << "," << column;
        }
    EXPECT_EQ(first.text(27, 55, 71), "More: press a key");
    // The second page: the last seven entries from row 12, nothing else.
    Screen second = screen("list_page_2");
    EXPECT_EQ(second.text(11, 55, 79), std::string(25, ' '));
    for (int row = 12; row <= 27; ++row)
        for (int column : {55, 63, 71}) {
            bool entry = row < 14 || (row == 14 && column == 55);
            EXPECT_EQ(second.text(row, column, column + 6) != "       ", entry) << row << "," << column;
        }
    EXPECT_NE(first.text(12, 55, 62), second.text(12, 55, 62));
}

TEST_F(GameRun, SetUpPositionWithBlackToMoveStoresItsFirstMoveAsHalfMoveTwo) {
    write_position_file("lastpos.tnl", "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    write_records("aktuagam.tnl", {0, 1});
    ASSERT_NO_FATAL_FAILURE(play("black_first.keys"));
    std::vector<int> r = records("aktuagam.tnl");
    ASSERT_GE(r.size(), 9u);
    EXPECT_EQ(r[1], 2);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(r[6], 9594);
    EXPECT_EQ(r[7], KING);
    EXPECT_EQ(r[8], 0);

    // The reload replays from half-move 2 onto the same screen.
    std::string game_before = read_file("aktuagam.tnl");
    ASSERT_EQ(run("resume.keys"), 0);
    EXPECT_EQ(read_file("aktuagam.tnl"), game_before);
    EXPECT_EQ(read_file("black_first.keys.png"), read_file("resume.keys.png"));
}

TEST_F(GameRun, DamagedStoredMoveEndsTheReplayAndIsOverwritten) {
    const std::vector<int> damaged = {4, 0, 3555, 1, 4500, 8565, 1, 7500, 9999, 1, 0, 2746, 4, 0};
    write_records("aktuagam.tnl", damaged);
    write_settings(1, 0);
    ASSERT_EQ(run("continue_game.keys"), 0);
    // The damage is named, and the record as it was is kept beside it.
    EXPECT_EQ(errors(),
              "tarnolis: aktuagam.tnl is damaged (stored half-move 3 (----) is no move of the position); "
              "the game keeps the first 2 half-moves, and a copy is kept as aktuagam.tnl.damaged\n");
    EXPECT_EQ(records("aktuagam.tnl.damaged"), records_of(damaged));
    std::vector<int> r = records("aktuagam.tnl");
    EXPECT_EQ(r[1], 3);
    EXPECT_EQ(moves(4), (std::vector<std::vector<int>>{
                            {3555, 1, 4500}, {8565, 1, 7500}, {2243, 4, 0}, {2746, 4, 0}}));
    Screen s = screen("continue_game.keys");
    EXPECT_GT(s.count(15, centre_x("c3"), centre_y("c3")), 100);
    EXPECT_EQ(s.count(15, centre_x("f3"), centre_y("f3")), 0);
}

TEST_F(GameRun, ArrowKeysAndEnterBuildMoves) {
    ASSERT_NO_FATAL_FAILURE(play("cursor_move.keys"));
    EXPECT_EQ(records("aktuagam.tnl")[1], 2);
    EXPECT_EQ(moves(2), (std::vector<std::vector<int>>{{3555, 1, 4500}, {8565, 1, 7500}}));
}

TEST_F(GameRun, TurnClockRunsOnThroughCommandsAndRestartsWithANewGame) {
    ASSERT_NO_FATAL_FAILURE(play("turn_clock.keys"));
    // Before AN: e2e4 was charged the sixteen seconds of the commands.
    Screen before = screen("before_new_game");
    EXPECT_NE(before.text(9, 55, 79).find("0:00:16"), std::string::npos) << before.text(9, 55, 79);
    std::vector<int> r = records("aktuagam.tnl");
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[3], 3454);
    std::vector<int> settings = records("tarnolis.ini");
    EXPECT_EQ(settings[6], 2);
    // The new game's first move: its turn began with AN, not before the
    // five seconds ahead of it.
    EXPECT_EQ(settings[8], 0);
    EXPECT_EQ(settings[9], 0);
}

TEST_F(GameRun, HelpPageStaysUntilTheNextOrdinaryKey) {
    ASSERT_NO_FATAL_FAILURE(play("help_keys.keys"));
    auto blank = [](const Screen& s, int row) { return s.text(row, 55, 79) == std::string(25, ' '); };
    Screen help = screen("help_page");
    EXPECT_FALSE(blank(help, 11));
    Screen cleared = screen("help_cleared");
    for (int row = 11; row <= 17; ++row) EXPECT_TRUE(blank(cleared, row)) << row;
    EXPECT_EQ(cleared.text(29, 55, 70), "Move/command: E ");
    // F2's page is not cleared by Home, which leaves the text as it was.
    Screen home = screen("help_after_home");
    EXPECT_FALSE(blank(home, 11));
    EXPECT_EQ(home.text(29, 55, 70), "Move/command: E ");
}

TEST_F(GameRun, TurnAcrossMidnightIsChargedItsRealLength) {
    ASSERT_NO_FATAL_FAILURE(play("midnight.keys", 1, {"TARNOLIS_START_TIME=86390"}));
    std::vector<int> settings = records("tarnolis.ini");
    EXPECT_GE(settings[8], 20);
    EXPECT_LE(settings[8], 21);
    EXPECT_EQ(settings[9], 0);
}

TEST_F(GameRun, PlayModeGoesRoundAndIsStored) {
    ASSERT_NO_FATAL_FAILURE(play("play_mode_round.keys"));
    EXPECT_EQ(records("tarnolis.ini")[6], 1);
    write_settings(2, 0);
    ASSERT_EQ(run("play_mode_round.keys"), 0);
    EXPECT_EQ(records("tarnolis.ini")[6], 2);
}

TEST_F(GameRun, ComputerTurnsReturnToThePrompt) {
    ASSERT_NO_FATAL_FAILURE(play("computer_turns.keys"));
    std::vector<int> r = records("aktuagam.tnl");
    ASSERT_GE(r.size(), 6u);
    EXPECT_EQ(r[3], 3555);
}

}  // namespace

// ---- random games ----

namespace {

// A random game: legal moves chosen by a fixed generator on a copy of the
// rules in this process, typed into the program with now and then a refused
// text, a take-back or a promotion left to the prompt's time-out.
struct RandomGame {
    std::string script = "<wait>";
    std::vector<std::vector<int>> stored;  // (code, piece, detail) per half-move
};

std::string square_text(int square) {
    return {static_cast<char>('a' + square % 10 - 1), static_cast<char>('1' + square / 10 - 2)};
}

// replay(moves) sets the standard position and plays the (code, detail)
// pairs on it, as committed moves.
void replay(const std::vector<std::pair<int, int>>& moves) {
    reset_game_state();
    load_default_evaluation_tables();
    std::string error;
    ASSERT_TRUE(set_position_from_fen(START_FEN, error)) << error;
    for (const auto& [code, detail] : moves) {
        generate_moves(1);
        int found = -1;
        for (int i = ply_first_move[0]; i < ply_first_move[1]; ++i)
            if (move_list[i].code == code && move_list[i].detail == detail) found = i;
        ASSERT_GE(found, 0) << code;
        make_move(found);
        commit_ply();
    }
}

// legal_moves() lists the indices of the legal moves at depth 0.
std::vector<int> legal_moves() {
    generate_moves(1);
    std::vector<int> legal;
    for (int i = ply_first_move[0]; i < ply_first_move[1]; ++i) {
        make_move(i);
        const int mover = -side_to_move;
        if (is_square_attacked(pieces_of(mover)[0].square, side_to_move) == 0) legal.push_back(i);
        unmake_move(i);
    }
    return legal;
}

RandomGame random_game(uint32_t seed, int half_moves) {
    RandomGame game;
    uint32_t state = seed;
    auto next = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    std::vector<std::pair<int, int>> played;
    replay(played);
    while (static_cast<int>(played.size()) < half_moves) {
        const uint32_t roll = next(20);
        if (roll == 0) {
            game.script += "a1a1<Enter><wait>";  // no such move: refused
            continue;
        }
        if (roll == 1 && !played.empty()) {
            game.script += "ZU<Enter><wait>";
            played.pop_back();
            replay(played);
            continue;
        }
        const std::vector<int> legal = legal_moves();
        if (legal.empty()) break;  // mate or stalemate: the game is over
        const MoveRecord move = move_list[legal[next(static_cast<uint32_t>(legal.size()))]];
        std::string text = square_text(move.code / 100) + square_text(move.code % 100);
        const int promoted = move.detail > 0 && move.detail < 100 ? move.detail / 10 : 0;
        if (promoted >= ROOK && promoted <= QUEEN && !(promoted == QUEEN && next(2) == 0))
            text += " RBNQ"[promoted - 1];
        game.script += text + "<Enter><wait>";
        played.push_back({move.code, move.detail});
        replay(played);
    }
    // The game's last act is a move, so that the cursor stands where a
    // second start puts it.
    const std::vector<int> legal = legal_moves();
    if (!legal.empty()) {
        const MoveRecord move = move_list[legal[0]];
        const int promoted = move.detail > 0 && move.detail < 100 ? move.detail / 10 : 0;
        game.script += square_text(move.code / 100) + square_text(move.code % 100) +
                       (promoted ? std::string(1, " RBNQ"[promoted - 1]) : "") + "<Enter><wait>";
        played.push_back({move.code, move.detail});
    }
    // What the game record must hold: the moves with the piece that stands
    // on the target square afterwards.
    std::vector<std::pair<int, int>> so_far;
    for (const auto& move : played) {
        so_far.push_back(move);
        replay(so_far);
        game.stored.push_back({move.first, std::abs(board[move.first % 100]), move.second});
    }
    return game;
}

}  // namespace

TEST_F(GameRun, RandomGamesAreStoredExactlyAndResumed) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::remove("aktuagam.tnl");
        write_settings(2, 0);
        const RandomGame game = random_game(seed, 90);
        write_file("random.keys", game.script);
        ASSERT_EQ(run("./random.keys"), 0);

        std::vector<int> r = records("aktuagam.tnl");
        const int count = static_cast<int>(game.stored.size());
        ASSERT_GT(r.size(), 1u);
        EXPECT_EQ(r[1], count);
        EXPECT_EQ(moves(count), game.stored);

        // A second start shows the same game and writes nothing new.
        const std::string game_before = read_file("aktuagam.tnl");
        ASSERT_EQ(run("resume.keys"), 0);
        EXPECT_EQ(read_file("aktuagam.tnl"), game_before);
        EXPECT_TRUE(screen("./random.keys").same_board(screen("resume.keys")));
    }
}

TEST_F(GameRun, EvaluationCommandShowsTheScoreOfTheSideToMove) {
    write_settings(1, 0);
    ASSERT_EQ(run("evaluation.keys"), 0);
    // After 1.e4 the advanced centre pawn gains 11 for White, shown from
    // Black's side; after 1...d5 White, to move, stands 10 worse.
    Screen black_to_move = screen("after_e4");
    EXPECT_EQ(black_to_move.text(27, 55, 70), "Evaluation:-11  ");
    EXPECT_EQ(black_to_move.colour(27, 55), 7);
    EXPECT_EQ(screen("evaluation.keys").text(27, 55, 70), "Evaluation:-10  ");
}

// Each sitting's printed moves start on a line of their own: EN ends an
// open line, and a file left inside a line (the last sitting was killed
// before black's move) gets its line end first.
TEST_F(GameRun, PrintedRecordStartsEachSittingOnALineOfItsOwn) {
    write_settings(2, 1);
    write_records("aktuagam.tnl", {1, 0, 3555, 1, 4500});
    write_file("printer.txt", "  1.    e2-e4\t");
    write_file("sitting.keys", "<wait>e7e5<Enter><wait>g1f3<Enter><wait>");
    ASSERT_EQ(run("./sitting.keys"), 0);
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(read_file("printer.txt"),
              "  1.    e2-e4\t\n"
              "  1.    ... \t    e7-e5\n"
              "  2.   Ng1-f3\t\n");
}

// A turn longer than a clock holds stops at 32767 seconds, which the
// count-up clocks' six-hour rule then starts again from 0.
TEST_F(GameRun, ATurnLeftOvernightDoesNotWrapTheClock) {
    write_settings(2, 0);
    write_file("overnight.keys", "<wait><sleep:36000>e2e4<Enter><wait>");
    ASSERT_EQ(run("./overnight.keys"), 0);
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(records("aktuagam.tnl")[1], 1);
    EXPECT_EQ(records("tarnolis.ini")[8], 0);
    EXPECT_EQ(screen("./overnight.keys").text(9, 58, 65), " 0:00:00");
}
