// The end of a game in whole-program runs: after a move by the user or by
// the computer, in every play mode, mate and stalemate are shown, and a
// threefold repetition, fifty moves without a capture or a pawn move and
// too little material are announced as draws in each language, ending
// automatic play.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/game_record.h"
#include "files/position_records.h"
#include "screen_reader.h"
#include "screenshot.h"
#include "state/fen.h"
#include "state/game_end.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"
#include "support.h"

namespace {

// ---- helpers ----

// The English, German and Czech texts of the results, as the message files
// hold them (code page 437 for the accented letters).
struct Texts {
    int language;
    const char* repetition;
    const char* fifty_moves;
    const char* material;
};
const Texts LANGUAGES[] = {
    {2, "Draw by repetition", "Draw by fifty moves", "Draw: no mating material"},
    {1, "Remis: Wiederholung", "Remis: 50-Z\x81ge-Regel", "Remis: kein Mattmaterial"},
    {0, "Rem\xA1za opakov\xA0n\xA1m", "Rem\xA1za: pravidlo 50 tahu", "Rem\xA1za: m\xA0lo materi\xA0lu"},
};

class GameOver : public ::testing::Test {
protected:
    // start_from(fen, play_mode, language) writes a game that starts from
    // the position, and the settings (level A1).
    void start_from(const std::string& fen, int play_mode, int language = 2) {
        reset_game_state();
        load_default_evaluation_tables();
        std::string error;
        ASSERT_TRUE(set_position_from_fen(fen, error)) << error;
        std::vector<int16_t> position(POSITION_RECORDS, 0);
        position_to_records(position.data());
        position[POS_CURSOR] = 35;
        write_file("lastpos.tnl", encode_records(position));
        write_records("aktuagam.tnl", {0, 1});
        write_records("tarnolis.ini", {0, 7, 6, 1, 0, play_mode, language, 0, 0});
    }
    // run(keys) runs the program on a key script; the screen ends up in the
    // framebuffer.
    void run(const std::string& keys) {
        write_file("game.keys", keys);
        const RunResult result = run_tarnolis({.args = words("--headless --keys game.keys --screenshot game.png")});
        ASSERT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        ASSERT_TRUE(load_screenshot("game.png"));
    }
    std::string row(int r) { return screen_reader::text(r, 55, 79); }
    int stored_play_mode() { return records("tarnolis.ini")[SET_PLAY_MODE]; }
    int stored_moves() { return records("aktuagam.tnl")[GAME_COUNT]; }

    TempDir dir_;
};

// moves_text(moves) is the key script that types the moves, each followed
// by Enter and a wait.
std::string moves_text(const std::vector<std::string>& moves) {
    std::string keys;
    for (const std::string& move : moves) keys += move + "<Enter><wait>";
    return keys;
}

// ---- tests ----

TEST_F(GameOver, MateAndStalemateAfterAMoveOfTheUserInEveryPlayMode) {
    struct Case {
        const char* what;
        const char* fen;
        const char* move;
        int play_mode;
        const char* row_26;
        const char* row_27;
    };
    const Case cases[] = {
        {"mate, two people", "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", 2, "No legal move, check", "Checkmate!"},
        {"mate, computer answers", "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", 1, "No legal move, check",
         "Checkmate!"},
        {"stalemate, two people", "7k/8/8/5Q2/8/8/8/4K3 w - - 0 1", "f5f7", 2, "", "Stalemate!"},
        {"stalemate, computer plays both", "7k/8/8/5Q2/8/8/8/4K3 w - - 0 1", "f5f7", 0, "", "Stalemate!"},
    };
    for (const Case& c : cases) {
        start_from(c.fen, c.play_mode);
        run(std::string(c.move) + "<Enter><wait>");
        EXPECT_EQ(stored_moves(), 1) << c.what << ": the computer makes no move after the end";
        EXPECT_EQ(row(26).substr(0, std::string(c.row_26).size()), c.row_26) << c.what;
        EXPECT_EQ(row(27).substr(0, std::string(c.row_27).size()), c.row_27) << c.what;
        EXPECT_EQ(stored_play_mode(), c.play_mode == 0 ? 1 : c.play_mode) << c.what;
        // Against the computer its turn finds no move and shows the end
        // under its search labels in bright white; between two people the
        // end is a notice of its own in grey.
        const bool computer_turn = c.play_mode < 2;
        EXPECT_EQ(row(19).substr(0, 10), computer_turn ? "Best move:" : "          ") << c.what;
        EXPECT_EQ(row(22).substr(0, 10), computer_turn ? "Main line:" : "          ") << c.what;
        EXPECT_EQ(screen_reader::cell_colour(27, 55), computer_turn ? 15 : 7) << c.what;
    }
}

TEST_F(GameOver, TheComputersMatingMoveEndsItsAutomaticPlay) {
    // The computer mates at once with Ra1-a8, playing both sides or asked
    // by SP. Playing both sides, the turn that follows for the mated side
    // shows the mate; answering, its one move ends the turn, announced on
    // row 20 with its time on row 27.
    struct Case {
        int play_mode;
        const char* row_19;
        const char* row_26;
        const char* row_27;
    };
    const Case cases[] = {
        {0, "Best move:", "No legal move, check", "Checkmate!"},
        {1, "My move is: Ra1-a8", "                    ", " 1  s"},
    };
    for (const Case& c : cases) {
        start_from("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", c.play_mode);
        run("SP<Enter><wait>");
        const std::vector<int> r = records("aktuagam.tnl");
        ASSERT_EQ(r[GAME_COUNT], 1);
        EXPECT_EQ(r[3], 2191);  // a1-a8
        EXPECT_EQ(row(19).substr(0, std::string(c.row_19).size()), c.row_19) << c.play_mode;
        EXPECT_EQ(row(26).substr(0, std::string(c.row_26).size()), c.row_26) << c.play_mode;
        EXPECT_EQ(row(27).substr(0, std::string(c.row_27).size()), c.row_27) << c.play_mode;
        if (c.play_mode == 0) {
            EXPECT_EQ(screen_reader::cell_colour(26, 55), 15);
        } else {
            EXPECT_EQ(row(20).substr(0, 5), "Mate ");
        }
        EXPECT_EQ(stored_play_mode(), 1);
    }
}

TEST_F(GameOver, ThreefoldRepetitionIsADrawInEachLanguage) {
    for (const Texts& texts : LANGUAGES) {
        start_from(START_FEN, 2, texts.language);
        // The start position comes back twice: its third time is a draw,
        // announced after the move that brings it.
        run(moves_text({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}));
        EXPECT_EQ(stored_moves(), 8);
        EXPECT_EQ(row(27), std::string(texts.repetition) + std::string(25 - std::string(texts.repetition).size(), ' '))
            << texts.language;
    }
}

TEST_F(GameOver, TooLittleMaterialIsADrawAndEndsAutomaticPlay) {
    for (const Texts& texts : LANGUAGES) {
        // Two people: the bishop takes the last pawn.
        start_from("7k/8/8/8/8/8/1p6/K1B5 w - - 0 1", 2, texts.language);
        run("c1b2<Enter><wait>");
        EXPECT_EQ(row(27).substr(0, std::string(texts.material).size()), texts.material) << texts.language;
    }
    // The computer plays both sides: whatever it plays, the pawn falls or
    // the game goes on; after a capture it stops with the draw.
    start_from("7k/8/8/8/8/8/1p6/K1B5 w - - 0 1", 0);
    run("SP<Enter><wait>");
    const std::vector<int> r = records("aktuagam.tnl");
    ASSERT_GE(r[GAME_COUNT], 1);
    const int last = r[GAME_COUNT];
    EXPECT_EQ(r[3 * last] % 100, 32) << "the last move takes on b2";
    EXPECT_EQ(row(27).substr(0, 24), "Draw: no mating material");
    EXPECT_EQ(stored_play_mode(), 1);
}

TEST_F(GameOver, FiftyMovesWithoutACaptureOrAPawnMoveAreADraw) {
    // A hundred quiet half-moves of the kings and a rook that never repeat a
    // position, found by the program's own rules.
    const std::string fen = "8/8/3k4/8/8/8/8/R3K3 w - - 0 1";
    reset_game_state();
    load_default_evaluation_tables();
    std::string error;
    ASSERT_TRUE(set_position_from_fen(fen, error)) << error;
    std::mt19937 random(5);
    std::set<std::string> seen{position_key()};
    std::vector<std::string> moves;
    while (moves.size() < 100) {
        generate_moves(1);
        std::vector<int> fresh;
        for (int i = ply_first_move[0]; i < ply_first_move[1]; ++i) {
            if (move_list[i].detail != 0 || !move_is_legal(i)) continue;
            make_move(i);
            const bool new_position = !seen.count(position_key()) && legal_move_count() > 0;
            unmake_move(i);
            if (new_position) fresh.push_back(i);
        }
        ASSERT_FALSE(fresh.empty());
        const int i = fresh[random() % fresh.size()];
        moves.push_back(square_name(move_list[i].code / 100) + square_name(move_list[i].code % 100));
        make_move(i);
        commit_ply();
        seen.insert(position_key());
    }
    for (const Texts& texts : LANGUAGES) {
        start_from(fen, 2, texts.language);
        std::vector<std::string> first(moves.begin(), moves.end() - 1);
        run(moves_text(first));
        EXPECT_EQ(stored_moves(), 99);
        EXPECT_NE(row(27).substr(0, 5), std::string(texts.fifty_moves).substr(0, 5)) << "99 are not yet fifty moves";
        run(moves_text({moves.back()}));
        EXPECT_EQ(stored_moves(), 100);
        EXPECT_EQ(row(27).substr(0, std::string(texts.fifty_moves).size()), texts.fifty_moves) << texts.language;
    }
}

}  // namespace
