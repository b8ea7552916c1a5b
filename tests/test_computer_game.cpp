// Whole-program runs of the computer's turn: the headless program driven by
// key scripts of tests/keys, each run in a fresh folder, checked through
// the game record, the settings and the screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/position_records.h"
#include "platform/console.h"
#include "screen_reader.h"
#include "screenshot.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "support.h"

namespace {

// ---- helpers ----

// play_stored(fen, r) replays the half-moves of the game record r on the
// position; each must be a legal move. The count of legal ones.
int play_stored(const std::string& fen, const std::vector<int>& r) {
    reset_game_state();
    load_default_evaluation_tables();
    std::string error;
    EXPECT_TRUE(set_position_from_fen(fen, error)) << error;
    const int first = half_move_count + 1;
    int legal = 0;
    for (int k = first; k <= r[1]; ++k) {
        generate_moves(1);
        int found = -1;
        for (int i = ply_first_move[0]; i < ply_first_move[1]; ++i)
            if (move_list[i].code == r[3 * k] && move_list[i].detail == r[3 * k + 2]) found = i;
        if (found < 0) return legal;
        make_move(found);
        if (is_square_attacked(pieces_of(-side_to_move)[0].square, side_to_move) != 0) return legal;
        if (std::abs(board[r[3 * k] % 100]) != r[3 * k + 1]) return legal;
        commit_ply();
        ++legal;
    }
    return legal;
}

// A run of the program in the test's folder.
class ComputerGame : public ::testing::Test {
protected:
    // settings(play_mode, level) writes the default settings with them.
    void settings(int play_mode, int level, int print = 0) {
        write_records("tarnolis.ini", {0, 7, 6, level, print, play_mode, 2, 0, 0});
    }
    // run(script) runs the program on tests/keys/<script>; the screenshot
    // goes to <script>.png, what it wrote to standard error to err.
    int run(const std::string& script) {
        const RunResult result =
            run_tarnolis({.args = {"--headless", "--keys", source_dir() + "/tests/keys/" + script, "--screenshot",
                                   script + ".png", "--printer", "printer.txt"}});
        err = result.err;
        return result.status;
    }
    std::string err;
    // show(script) reads the run's screenshot into the framebuffer; with
    // SHOT_DIR=folder in the environment a copy is kept there to look at.
    bool show(const std::string& script) {
        if (const char* folder = std::getenv("SHOT_DIR"))
            write_file(std::string(folder) + "/" + script + ".png", read_file(script + ".png"));
        return load_screenshot(script + ".png");
    }
    // set_up(fen) makes the position the game of the folder, the cursor on
    // e2 and no moves recorded.
    void set_up(const std::string& fen) {
        reset_game_state();
        load_default_evaluation_tables();
        std::string error;
        ASSERT_TRUE(set_position_from_fen(fen, error)) << error;
        std::vector<int16_t> position = position_records();
        position[POS_CURSOR] = 35;
        write_records("lastpos.tnl", std::vector<int>(position.begin(), position.end()));
        write_records("aktuagam.tnl", {0, 1});
    }
    // row(r) is the side panel's text on row r of the screenshot.
    std::string row(int r) { return screen_reader::text(r, 55, 79); }

    TempDir dir_;
};

// ---- tests ----

TEST_F(ComputerGame, PlayModeOneAnswersEveryMove) {
    settings(1, 4, 1);  // A2, printing on
    ASSERT_EQ(run("computer_game.keys"), 0);
    EXPECT_EQ(err, "");
    const std::vector<int> r = records("aktuagam.tnl");
    ASSERT_EQ(r[1], 8);
    // The user's moves, each answered by a legal move of the computer.
    const char* typed[4] = {"a2a3", "h2h3", "b2b3", "g2g3"};
    for (int k = 0; k < 4; ++k) {
        const int from = 10 * (typed[k][1] - '0' + 1) + (typed[k][0] - 'a' + 1);
        const int to = 10 * (typed[k][3] - '0' + 1) + (typed[k][2] - 'a' + 1);
        EXPECT_EQ(r[3 * (2 * k + 1)], from * 100 + to) << typed[k];
    }
    EXPECT_EQ(play_stored(START_FEN, r), 8);
    // The printed record has the computer's answers beside the user's moves.
    const std::string printed = read_file("printer.txt");
    const char* lines[4] = {"  1.    a2-a3\t", "  2.    h2-h3\t", "  3.    b2-b3\t", "  4.    g2-g3\t"};
    size_t at = 0;
    for (const char* line : lines) {
        at = printed.find(line, at);
        ASSERT_NE(at, std::string::npos) << printed;
        const size_t end = printed.find('\n', at);
        EXPECT_GT((end == std::string::npos ? printed.size() : end) - at, std::string(line).size() + 5) << printed;
    }
    // The computer's clock has at least a second for each of its moves.
    const std::vector<int> s = records("tarnolis.ini");
    EXPECT_GE(s[9], 4);
    EXPECT_EQ(s[6], 1);

    // After its last move the panel shows it with the time it took.
    ASSERT_TRUE(show("computer_game.keys"));
    EXPECT_EQ(row(19).substr(0, 12), "My move is: ");
    EXPECT_EQ(row(21).substr(0, 6), "Depth:");
    EXPECT_EQ(row(21).substr(12, 3), " 2 ");
    EXPECT_EQ(row(27).substr(0, 5), " 1  s");
}

TEST_F(ComputerGame, AutomaticPlayGoesOnUntilMate) {
    // White mates in two: Nf6+ gxf6 Bxf7.
    reset_game_state();
    load_default_evaluation_tables();
    std::string error;
    const std::string fen = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 0 1";
    ASSERT_TRUE(set_position_from_fen(fen, error)) << error;
    std::vector<int16_t> position = position_records();
    position[POS_CURSOR] = 35;
    write_records("lastpos.tnl", std::vector<int>(position.begin(), position.end()));
    write_records("aktuagam.tnl", {0, 1});
    settings(0, 7);  // A3
    ASSERT_EQ(run("automatic_mate.keys"), 0);
    EXPECT_EQ(err, "");
    const std::vector<int> r = records("aktuagam.tnl");
    ASSERT_EQ(r[1], 3);
    EXPECT_EQ(play_stored(fen, r), 3);
    EXPECT_EQ(r[3 * 3], 5386);  // c4-f7
    EXPECT_EQ(records("tarnolis.ini")[6], 1);

    // The computer's turn for the mated side finds no move: its search
    // labels, then the mate in bright white; the play mode is back at 1.
    ASSERT_TRUE(show("automatic_mate.keys"));
    EXPECT_EQ(row(19).substr(0, 10), "Best move:");
    EXPECT_EQ(row(22).substr(0, 10), "Main line:");
    EXPECT_EQ(row(26), "No legal move, check     ");
    EXPECT_EQ(row(27), "Checkmate!               ");
    EXPECT_EQ(screen_reader::cell_colour(26, 55), 15);
    EXPECT_EQ(screen_reader::cell_colour(27, 55), 15);
    EXPECT_EQ(screen_reader::text(5, 64, 69), "Normal");
}

TEST_F(ComputerGame, MatedComputerShowsItsFirstRootMoveAsTheBest) {
    // Ra8 mates; every move of black's then loses its king, and the first
    // of them is shown as the best so far with the value of the loss.
    set_up("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    settings(1, 7);  // A3
    ASSERT_EQ(run("mating_move.keys"), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(records("aktuagam.tnl")[1], 1);
    ASSERT_TRUE(show("mating_move.keys"));
    EXPECT_EQ(row(19).substr(0, 10), "Best move:");
    EXPECT_EQ(row(19).substr(12, 6), " h7-h6");
    EXPECT_EQ(row(20).substr(12, 7), "-31999 ");
    EXPECT_EQ(row(26), "No legal move, check     ");
    EXPECT_EQ(row(27), "Checkmate!               ");
}

TEST_F(ComputerGame, TheComputersMatingMoveEndsItsTurnInPlayModeOne) {
    // Ra1 mates; in play mode 1 the computer moved once and its turn is
    // over: its move, the mate announcement and its time stay in the panel.
    set_up("r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1");
    settings(1, 7);  // A3
    ASSERT_EQ(run("computer_mates.keys"), 0);
    EXPECT_EQ(err, "");
    const std::vector<int> r = records("aktuagam.tnl");
    ASSERT_EQ(r[1], 2);  // black's move is half-move 2
    EXPECT_EQ(r[6], 9121);  // a8-a1
    EXPECT_EQ(records("tarnolis.ini")[6], 1);
    ASSERT_TRUE(show("computer_mates.keys"));
    EXPECT_EQ(row(19), "My move is: Ra8-a1       ");
    EXPECT_EQ(row(20), "Mate                     ");
    EXPECT_EQ(row(26), std::string(25, ' '));
    EXPECT_EQ(row(27).substr(0, 5), " 1  s");
}

TEST_F(ComputerGame, IllegalPositionIsRefusedAndItsMessageClearedByTheEvaluation) {
    // White to move with black's king in check: white could take it.
    reset_game_state();
    load_default_evaluation_tables();
    std::string error;
    ASSERT_TRUE(set_position_from_fen("4k3/8/8/8/8/8/8/K3R3 b - - 0 1", error)) << error;
    std::vector<int16_t> position = position_records();
    position[POS_SIDE] = WHITE;
    position[POS_MATERIAL] = static_cast<int16_t>(-position[POS_MATERIAL]);
    position[POS_HALF_MOVES] = 0;
    position[POS_CURSOR] = 35;
    write_records("lastpos.tnl", std::vector<int>(position.begin(), position.end()));
    write_records("aktuagam.tnl", {0, 1});
    settings(2, 7);  // A3, the user plays both sides
    std::vector<int> s = records("tarnolis.ini");
    s[7] = 1;  // German
    write_records("tarnolis.ini", std::vector<int>(s.begin() + 1, s.end()));
    ASSERT_EQ(run("illegal_position.keys"), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(records("aktuagam.tnl")[1], 0);
    EXPECT_EQ(records("tarnolis.ini")[6], 1);  // SP: play mode 2 -> 1

    // "Illegale Stellung!" is longer than the evaluation that follows it.
    ASSERT_TRUE(load_screenshot("illegal_position.keys.refused.png"));
    EXPECT_EQ(row(27), "Illegale Stellung!       ");
    EXPECT_EQ(screen_reader::cell_colour(27, 55), 15);
    ASSERT_TRUE(show("illegal_position.keys"));
    EXPECT_EQ(row(27), "Bewertung: 32000         ");
}

}  // namespace
