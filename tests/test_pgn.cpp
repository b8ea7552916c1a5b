// The game for other chess software: move notation, game ends, FEN, and
// "tarnolis pgn" / "tarnolis fen" read back by chess.js.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli/pgn.h"
#include "files/data_files.h"
#include "files/position_records.h"
#include "state/fen.h"
#include "state/game_end.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/san.h"
#include "state/square.h"
#include "support.h"

namespace {

// set_fen(fen) sets a position with the built-in rule tables.
void set_fen(const std::string& fen) {
    reset_game_state();
    load_default_evaluation_tables();
    std::string error;
    ASSERT_TRUE(set_position_from_fen(fen, error)) << fen << ": " << error;
}

// move_index(text) generates the moves and finds "e7e8" (+ "q", "r", "b",
// "n" for a promotion); -1 when there is none.
int move_index(const std::string& text) {
    generate_moves(1);
    const int code = 100 * parse_square(std::string(1, static_cast<char>(text[0] - 32)) + text[1]) +
                     parse_square(std::string(1, static_cast<char>(text[2] - 32)) + text[3]);
    const int promotion = text.size() > 4 ? std::string(" prbnqk").find(text[4]) : 0;
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
        if (move_list[i].code != code) continue;
        const int tens = move_list[i].detail > 0 ? (move_list[i].detail % 100) / 10 : 0;
        if (tens == promotion) return i;
    }
    return -1;
}

TEST(Notation, MovesAreWrittenInStandardAlgebraicNotation) {
    struct Case {
        const char* fen;
        const char* move;
        const char* san;
    };
    const Case cases[] = {
        {START_FEN, "e2e4", "e4"},
        {START_FEN, "g1f3", "Nf3"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
        // Two knights reach d2: the file tells them apart.
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2"},
        // Two rooks on one file: the rank.
        {"4k3/8/8/8/R7/8/8/R3K3 w - - 0 1", "a1a2", "R1a2"},
        // Three queens, two sharing the file and two the rank: the square.
        {"7k/8/8/8/Q1Q5/8/Q7/4K3 w - - 0 1", "a4b3", "Qa4b3"},
        // A pinned knight is no rival: no disambiguation.
        {"4k3/4r3/8/8/8/8/4N3/2N1K3 w - - 0 1", "c1d3", "Nd3"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", "axb8=N"},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", "a8=Q+"},
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2", "Kxd2"},
        {"6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8#"},
        // The castling rook gives check.
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O+"},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        const int index = move_index(c.move);
        ASSERT_GE(index, 0) << c.fen << " " << c.move;
        EXPECT_EQ(san_of(index), c.san) << c.fen << " " << c.move;
        EXPECT_EQ(position_fen(0).substr(0, 20), std::string(c.fen).substr(0, 20)) << "the position is kept";
    }
}

TEST(GameEnds, MateStalemateAndTheDrawsAreRecognised) {
    struct Case {
        const char* fen;
        int quiet;
        GameEnd end;
    };
    const Case cases[] = {
        {START_FEN, 0, GameEnd::none},
        {"R5k1/5ppp/8/8/8/8/8/4K3 b - - 0 1", 0, GameEnd::checkmate},
        {"7k/5Q2/8/8/8/8/8/4K3 b - - 0 1", 0, GameEnd::stalemate},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, GameEnd::insufficient_material},
        {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 0, GameEnd::insufficient_material},
        {"2b1k3/8/8/8/8/8/8/3BKB2 w - - 0 1", 0, GameEnd::insufficient_material},  // all on light squares
        {"3bk3/8/8/8/8/8/8/3BK3 w - - 0 1", 0, GameEnd::none},                      // bishops of both colours
        {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", 0, GameEnd::none},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 99, GameEnd::none},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 100, GameEnd::fifty_moves},
        // Mate on the hundredth quiet half-move is a mate.
        {"R5k1/5ppp/8/8/8/8/8/4K3 b - - 0 1", 100, GameEnd::checkmate},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(game_end({position_key()}, c.quiet), c.end) << c.fen;
    }

    // The third time the knights are back home the game is drawn.
    set_fen(START_FEN);
    std::vector<std::string> history{position_key()};
    for (int round = 0; round < 2; ++round) {
        for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) {
            const int index = move_index(move);
            ASSERT_GE(index, 0);
            make_move(index);
            commit_ply();
            history.push_back(position_key());
            const bool third = round == 1 && std::string(move) == "f6g8";
            EXPECT_EQ(game_end(history, 0), third ? GameEnd::repetition : GameEnd::none) << round << move;
        }
    }
}

TEST(Fen, PositionsAreWrittenAsTheyAreRead) {
    struct Case {
        const char* fen;
        int clock;
    };
    const Case cases[] = {
        {START_FEN, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Qk - 7 40", 7},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 0},
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3", 0},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(position_fen(c.clock), c.fen);
    }
    // An en passant square that no pawn can take onto is left out, and so
    // is one whose capture would leave the king in check.
    set_fen("4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1");
    EXPECT_EQ(position_fen(0), "4k3/8/8/3p4/8/8/8/4K3 w - - 0 1");
    set_fen("8/8/8/K2pP2r/8/8/8/7k w - d6 0 1");
    EXPECT_EQ(position_fen(0), "8/8/8/K2pP2r/8/8/8/7k w - - 0 1");
}

// ---- the game stored in the data files ----

// A played game: the start position's records and the game record.
struct PlayedGame {
    std::vector<int16_t> start;  // the position file
    std::vector<int16_t> record; // aktuagam.tnl
    std::string final_fen;       // the position reached, by the program's own rules
};

// play_random_game(fen, seed, most) plays random legal moves from the
// position until the game ends or most half-moves are made, and stores it
// as the program does.
PlayedGame play_random_game(const std::string& fen, unsigned seed, int most) {
    PlayedGame game;
    set_fen(fen);
    game.start.assign(POSITION_RECORDS, 0);
    position_to_records(game.start.data());
    std::mt19937 random(seed);
    std::vector<std::string> history{position_key()};
    int quiet = 0;
    game.record = {0, 1};
    for (int n = 0; n < most && game_end(history, quiet) == GameEnd::none; ++n) {
        generate_moves(1);
        std::vector<int> legal;
        for (int i = ply_first_move[0]; i < ply_first_move[1]; ++i)
            if (move_is_legal(i)) legal.push_back(i);
        const int index = legal[random() % legal.size()];
        const MoveRecord move = move_list[index];
        const bool resets = std::abs(board[move.code / 100]) == PAWN || board[move.code % 100] != EMPTY;
        make_move(index);
        commit_ply();
        quiet = resets ? 0 : quiet + 1;
        history.push_back(position_key());
        game.record.push_back(move.code);
        game.record.push_back(static_cast<int16_t>(std::abs(board[move.code % 100])));
        game.record.push_back(move.detail);
    }
    // Half-move k lies at records 3k .. 3k + 2: fill the gap of a start
    // position whose count is not 0.
    const int first = game.start[POS_HALF_MOVES];
    game.record.insert(game.record.begin() + 2, static_cast<size_t>(3 * first), 0);
    game.record[0] = static_cast<int16_t>(half_move_count);
    game.final_fen = position_fen(quiet);
    return game;
}

// write_game(game) writes the data files of the game into the current folder.
void write_game(const PlayedGame& game) {
    write_file(SET_UP_POSITION_FILE, encode_records(game.start));
    write_file(GAME_FILE, encode_records(game.record));
}

// output_of(program, arguments) runs the program and returns its standard
// output; output_of(arguments) does so with the program under test.
std::string output_of(const std::string& program, const std::vector<std::string>& arguments) {
    const RunResult result = run_program(program, {.args = arguments});
    EXPECT_EQ(result.status, 0) << program << " " << arguments.front() << "\n" << result.err;
    return result.out;
}
std::string output_of(const std::vector<std::string>& arguments) { return output_of(tarnolis_binary(), arguments); }

class StoredGameTest : public ::testing::Test {
protected:
    void TearDown() override { reset_game_state(); }
    TempDir dir_;
};

TEST_F(StoredGameTest, ChessJsReadsThePgnBackToTheSamePosition) {
    const std::string chess_js = chess_js_folder();
    ASSERT_TRUE(std::filesystem::exists(chess_js + "/package.json")) << "chess.js is missing: make node-deps installs it";
    const std::vector<std::string> replay = {source_dir() + "/tests/js/replay_pgn.js", chess_js, "game.pgn"};
    struct Case {
        const char* fen;
        unsigned seeds;
        int most;
    };
    const Case cases[] = {
        {START_FEN, 4, 400},
        {"r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1", 3, 60},  // castling
        {"n1n1k3/PPP5/8/8/8/8/5ppp/2K3N1 b - - 0 30", 3, 200},                     // promotions
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", 3, 300},                   // en passant
        {"6k1/8/8/8/8/8/8/KQ6 w - - 0 1", 3, 200},                                 // mate or a draw
    };
    std::set<std::string> results;
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= c.seeds; ++seed) {
            PlayedGame game = play_random_game(c.fen, seed, c.most);
            write_game(game);
            const std::string pgn = output_of({"pgn"});
            write_file("game.pgn", pgn);
            const std::string what = std::string(c.fen) + " seed " + std::to_string(seed) + "\n" + pgn;
            EXPECT_EQ(output_of("node", replay), game.final_fen + "\n") << what;
            EXPECT_EQ(output_of({"fen"}), game.final_fen + "\n") << what;
            results.insert(pgn.substr(pgn.find("[Result"), pgn.find('\n', pgn.find("[Result")) - pgn.find("[Result")));
        }
    }
    // The games between them end in every way a result can be written.
    EXPECT_GE(results.size(), 3u);
}

TEST_F(StoredGameTest, TheGameIsReadWithoutWritingAnyFile) {
    // An empty folder stays empty, and the game is the standard position.
    EXPECT_EQ(output_of({"fen"}), std::string(START_FEN) + "\n");
    const std::string pgn = output_of({"pgn"});
    EXPECT_EQ(pgn,
              "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"-\"]\n[White \"?\"]\n[Black \"?\"]\n"
              "[Result \"*\"]\n\n*\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));

    // An empty standard position is the built-in one without a word, as the
    // game's start writes it, and is left as it is.
    write_file("zaklpos.tnl", "");
    for (const char* command : {"pgn", "fen"}) {
        const RunResult run = run_tarnolis({.args = {command}});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_EQ(run.err, "") << command;
    }
    EXPECT_EQ(output_of({"fen"}), std::string(START_FEN) + "\n");
    EXPECT_EQ(read_file("zaklpos.tnl"), "");
    std::filesystem::remove("zaklpos.tnl");

    // A set-up start with black to move: SetUp and FEN, "1..." for its first move.
    PlayedGame game = play_random_game("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", 7, 2);
    write_game(game);
    write_file("tarnolis.ini", "");
    StoredGame stored;
    std::vector<std::string> warnings;
    read_stored_game(stored, warnings);
    EXPECT_TRUE(warnings.empty());
    const std::string text = pgn_text(stored);
    EXPECT_NE(text.find("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n1... K"), std::string::npos)
        << text;
    EXPECT_EQ(stored.sans.size(), 2u);
    EXPECT_EQ(read_file("tarnolis.ini"), "");
}

TEST_F(StoredGameTest, DamagedFilesAreNamedAndTheGameReadAsFarAsItGoes) {
    // A set-up start position with two white kings: its game is lost, and
    // none of its moves is played on the standard position that stands in.
    PlayedGame game = play_random_game(START_FEN, 3, 6);
    std::vector<int16_t> bad = game.start;
    bad[A1] = KING;
    game.start = bad;
    write_game(game);
    StoredGame stored;
    std::vector<std::string> warnings;
    read_stored_game(stored, warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("lastpos.tnl, the start position of the stored game, is damaged"), std::string::npos)
        << warnings[0];
    EXPECT_EQ(stored.start_fen, START_FEN);
    EXPECT_TRUE(stored.sans.empty());

    // A damaged game record: read as far as the game itself replays it,
    // and told once in the words the game uses at its start (which adds
    // where its copy is kept).
    game = play_random_game(START_FEN, 3, 6);
    struct Case {
        const char* what;
        int record;    // index of the record changed, -1 for none
        int16_t value; // its new value
        size_t kept_records;
        const char* reason;
        size_t kept;
    };
    const Case cases[] = {
        {"a move that is not legal", 3 * 4 - 1, 2125, 20,  // record 12: a1-e1 as the fourth half-move
         "stored half-move 4 (A1E1) is no move of the position", 3},
        {"cut short within the third move", -1, 0, 3 * 3 + 1,
         "its count of 6 half-moves runs past its 10 records", 2},
        {"cut short after the third move", -1, 0, 3 * 3 + 2,
         "its count of 6 half-moves runs past its 11 records", 3},
        {"cut short to its count", -1, 0, 1, "its count of 6 half-moves runs past its 1 record", 0},
        {"a negative count", 0, -24659, 20, "its count of half-moves is -24659", 0},
    };
    write_file("keys", "");
    for (const Case& c : cases) {
        std::vector<int16_t> record = game.record;
        if (c.record >= 0) record[c.record] = c.value;
        write_game(game);
        write_file(GAME_FILE, encode_records(record, c.kept_records));
        std::filesystem::remove("aktuagam.tnl.damaged");
        warnings.clear();
        read_stored_game(stored, warnings);
        const std::string text = std::string("aktuagam.tnl is damaged (") + c.reason + "); the game keeps the first " +
                                 std::to_string(c.kept) + " half-move" + (c.kept == 1 ? "" : "s");
        EXPECT_EQ(warnings, std::vector<std::string>{text}) << c.what;
        EXPECT_EQ(stored.sans.size(), c.kept) << c.what;
        EXPECT_EQ(stored.result, "*") << c.what;
        const RunResult pgn = run_tarnolis({.args = {"pgn"}});
        EXPECT_EQ(pgn.status, 0) << c.what;
        EXPECT_EQ(pgn.err, "tarnolis: " + text + "\n") << c.what;
        const RunResult game_run = run_tarnolis({.args = words("--headless --keys keys")});
        EXPECT_EQ(game_run.status, 0) << c.what;
        EXPECT_EQ(game_run.err, "tarnolis: " + text + ", and a copy is kept as aktuagam.tnl.damaged\n") << c.what;
    }

    // A game record of one byte, not one whole record: the game it holds
    // is empty, and that is said as the game says it.
    write_game(game);
    write_file(GAME_FILE, encode_records(game.record, 1).substr(0, 1));
    std::filesystem::remove("aktuagam.tnl.damaged");
    const std::string one_byte =
        "aktuagam.tnl is damaged (it holds 1 byte, less than one record); the game keeps the first 0 half-moves";
    warnings.clear();
    read_stored_game(stored, warnings);
    EXPECT_EQ(warnings, std::vector<std::string>{one_byte});
    EXPECT_TRUE(stored.sans.empty());
    for (const char* command : {"pgn", "fen"}) {
        const RunResult run = run_tarnolis({.args = {command}});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_EQ(run.err, "tarnolis: " + one_byte + "\n") << command;
    }
}

}  // namespace
