// Games from other chess software: the PGN reader's syntax, SAN moves found
// among the legal moves, and "tarnolis load" as a user meets it (chess.js
// games read back, a refused game leaving every file as it was).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/load.h"
#include "cli/pgn_reader.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "files/position_records.h"
#include "files/replace_game.h"
#include "platform/record_file.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/san.h"
#include "support.h"

namespace {

// joined(moves) is the moves with one blank between them.
std::string joined(const std::vector<std::string>& moves) {
    // An empty list gives an empty string, and no blank leads or trails, so results can be
    // compared with plain literals.
    std::string out;
    for (const std::string& move : moves) out += (out.empty() ? "" : " ") + move;
    return out;
}

// set_fen(fen) sets a position with the built-in rule tables.
void set_fen(const std::string& fen) {
    // The reset comes first so that nothing of the previous case's position carries over; the
    // tests call this once per table row.
    reset_game_state();
    load_default_evaluation_tables();
    std::string error;
    // A failed ASSERT in a helper leaves only the helper. The calling test runs on, so a bad FEN
    // shows up here first and then perhaps again in the caller's checks.
    ASSERT_TRUE(set_position_from_fen(fen, error)) << fen << ": " << error;
}

// Each text holds exactly one game, whose moves must come out as written but without numbers,
// comments, variations, NAGs and suffixes such as "!?". Moves are not checked for legality at this
// stage: "exd6 dxe3" is read without any board.
TEST(PgnReader, TheMainLineIsReadPastEverythingElseOfTheSyntax) {
    struct Case {
        const char* what;
        std::string text;
        const char* moves;
        const char* result;
    };
    // The nested case puts a "(" inside braces and a ")" behind a semicolon. Neither may count
    // towards the nesting: the main line continues with c5 after the second-level variation has
    // closed, and with Nf3 after the next. Texts that end without a result, such as "3 . Bb5",
    // must report "*". In the byte strings a hex escape runs on as long as hex digits follow, so
    // "\xA1k" ends before the k.
    const Case cases[] = {
        {"plain", "[Event \"x\"]\n\n1. e4 e5 2. Nf3 1-0\n", "e4 e5 Nf3", "1-0"},
        {"byte-order mark and CRLF", "\xEF\xBB\xBF[Event \"x\"]\r\n\r\n1. e4 e5\r\n2. Nf3 *\r\n", "e4 e5 Nf3", "*"},
        {"comments", "1. e4 {the best move} e5 ; rest of line 2. Nc3\n2. Nf3 0-1", "e4 e5 Nf3", "0-1"},
        {"variations nested, with comments holding parentheses",
         "1. e4 (1. d4 d5 (1... Nf6 {a (b} 2. c4) 2. c4) 1... c5 (1... e5 ; )\n 2. Nf3) 2. Nf3 *", "e4 c5 Nf3",
         "*"},
        {"NAGs and suffixes", "1. e4! $1 e5?! $6 2. Nf3!! $18 Nc6?? 1/2-1/2", "e4 e5 Nf3 Nc6", "1/2-1/2"},
        {"numbers without blanks and with three dots", "1.e4 1...e5 2.Nf3 2... Nc6 3 . Bb5", "e4 e5 Nf3 Nc6 Bb5",
         "*"},
        {"e.p. apart and joined, 0-0 and O-O", "1. exd6 e.p. dxe3e.p. 2. 0-0 O-O-O+ 3. exf8=Q#", "exd6 dxe3 0-0 O-O-O+ exf8=Q#",
         "*"},
        {"escape lines", "% a note for the program\n1. e4\n%1. d4\n e5 *", "e4 e5", "*"},
        {"tags in UTF-8 and Latin-1 with escapes",
         "[White \"Dvo\xC5\x99\xC3\xA1k\"]\n[Black \"M\xFCller \\\"the \\\\ one\\\"\"]\n\n1. d4 *", "d4", "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PgnGame> games;
        std::string error;
        ASSERT_TRUE(read_pgn(c.text, games, error)) << error;
        // The lines below index games[0], so another count has to end the test here.
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(joined(games[0].moves), c.moves);
        EXPECT_EQ(games[0].result, c.result);
    }
    std::vector<PgnGame> games;
    std::string error;
    ASSERT_TRUE(read_pgn("[Black \"M\xFCller \\\"the \\\\ one\\\"\"]\n*", games, error));
    EXPECT_EQ(games[0].tag("Black"), "M\xFCller \"the \\ one\"");
}

// The four games end in different ways: the first two by a result, the third because a tag follows
// its moves, and the fourth by the end of the text. Tags must stay with their own game, so the FEN
// belongs to the second one alone.
TEST(PgnReader, SeveralGamesAreToldApartByTheirResultsAndTags) {
    const std::string text =
        "[Event \"one\"]\n\n1. e4 e5 1-0\n\n"
        "[Event \"two\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/4K2R w K - 0 1\"]\n\n1. O-O *\n"
        "[Event \"three, no result\"]\n\n1. d4\n"
        "[Event \"four\"]\n1. c4";
    std::vector<PgnGame> games;
    std::string error;
    ASSERT_TRUE(read_pgn(text, games, error)) << error;
    ASSERT_EQ(games.size(), 4u);
    EXPECT_EQ(games[0].tag("Event"), "one");
    EXPECT_EQ(joined(games[1].moves), "O-O");
    EXPECT_EQ(games[1].tag("FEN"), "4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    EXPECT_EQ(joined(games[2].moves), "d4");
    // The third game has no result of its own; it gets "*" and does not borrow one from a
    // neighbour.
    EXPECT_EQ(games[2].result, "*");
    EXPECT_EQ(games[3].tag("Event"), "four");
    EXPECT_EQ(joined(games[3].moves), "c4");
}

TEST(PgnReader, TextThatIsNoPgnIsRefusedNamingTheLine) {
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"1. e4 {never closed\n\n", "line 1: a comment in braces is not closed"},
        {"1. e4\n(1. d4 d5\n2. c4 *", "line 2: a variation in parentheses is not closed"},
        {"1. e4 e5)", "line 1: a ')' closes no variation"},
        {"[Event \"x\n1. e4", "line 1: the value of tag Event is not closed"},
        {"[Event]\n", "line 1: a tag pair needs a name and a value"},
        {"\n\n1. e4 @ e5", "line 3: the character '@' has no place in PGN"},
        {"1. e4 $ e5", "a '$' without its number"},
        {"1. e4 e5 \x1A", "line 1: the character 0x1A has no place in PGN"},
        {"  \r\n ; only a comment\n", "it holds no game"},
        {"", "it holds no game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<PgnGame> games;
        std::string error;
        EXPECT_FALSE(read_pgn(c.text, games, error));
        // The reason needs only to occur somewhere in the error, so the wording around it may
        // change without breaking this test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(SanMove, EachWayOfWritingAMoveFindsTheOneLegalMove) {
    struct Case {
        const char* fen;
        const char* san;
        const char* found;  // as the program writes it back, "" when refused
        const char* reason;
    };
    // With knights on b1 and f3 both can reach d2, so "Nd2" is refused as ambiguous, "Nbd2" and
    // "Nfd2" pick one, and "Ngd2" fits neither. The written-back form is worked out from the
    // board, not copied from the input: "a8=r" returns as "a8=R+" because the rook checks along
    // the eighth rank, while "a8N" gets no plus, as a knight on a8 does not attack e8. A king move
    // of two squares, "Kg1", comes back as castling.
    const Case cases[] = {
        {START_FEN, "e4", "e4", ""},
        {START_FEN, "Nf3", "Nf3", ""},
        {START_FEN, "Ng1f3", "Nf3", ""},
        {START_FEN, "Ng1-f3", "Nf3", ""},
        {START_FEN, "e2-e4", "e4", ""},
        {START_FEN, "e5", "", "is not legal"},
        {START_FEN, "Ke2", "", "is not legal"},
        {START_FEN, "nf3", "", "is not legal"},  // piece letters are capitals
        {START_FEN, "Zz9", "", "is not legal"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nd2", "", "is ambiguous"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nbd2", "Nbd2", ""},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nfd2", "Nfd2", ""},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Ngd2", "", "is not legal"},
        {"4k3/8/8/8/R7/8/R7/4K3 w - - 0 1", "R4a3", "R4a3", ""},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", "exd5", ""},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "ed5", "exd5", ""},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4:d5", "exd5", ""},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "exd6", ""},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8=Q+", "a8=Q+", ""},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8N", "a8=N", ""},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8=r", "a8=R+", ""},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8", "", "is not legal"},  // a promotion names its piece
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8=K", "", "is not legal"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O", "O-O", ""},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "0-0-0", "O-O-O", ""},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "Kg1", "O-O", ""},
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "O-O", "", "is not legal"},
        {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "O-O", "", "is not legal"},  // through check
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "Nc3", "", "is not legal"},   // pinned
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "O-O-O", "O-O-O", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.san);
        set_fen(c.fen);
        int index = -1;
        std::string error;
        const bool found = find_san_move(c.san, index, error);
        EXPECT_EQ(found, c.found[0] != '\0') << error;
        // On success the move is written back from its index; on refusal the error must equal the
        // reason exactly, not merely contain it. The index is used only when a move was found,
        // since it starts as -1.
        EXPECT_EQ(found ? san_of(index) : error, found ? c.found : c.reason);
    }
}

// ---- "tarnolis load" as a user meets it ----

class LoadCommand : public ::testing::Test {
protected:
    // load(arguments, input) runs "tarnolis load ARGUMENTS" in the test's
    // folder; out() and err() are what it wrote.
    int load(const std::string& arguments, const std::string& input = "") {
        last = run_tarnolis({.args = words("load " + arguments), .input = input});
        return last.status;
    }
    // output_of(command) is the standard output of "tarnolis COMMAND".
    std::string output_of(const std::string& command) {
        const RunResult result = run_tarnolis({.args = words(command)});
        EXPECT_EQ(result.status, 0) << command;
        EXPECT_EQ(result.err, "") << command;
        return result.out;
    }
    std::string out() { return last.out; }
    std::string err() { return last.err; }
    RunResult last;
    // folder() is every file of the folder with its bytes, the test's own
    // files left out.
    std::string folder() {
        std::string all;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            if (name.find(".txt") == std::string::npos && name.find(".pgn") == std::string::npos)
                all += name + "\n" + read_file(name) + "\n";
        return all;
    }
    // start_a_game() plays two moves headless, so the folder holds a game.
    void start_a_game() {
        write_file("keys.txt", "D2D4<Enter><wait>");
        ASSERT_EQ(run_tarnolis({.args = words("--headless --keys keys.txt --seed 1"), .timeout_seconds = 60}).status, 0);
        ASSERT_EQ(records(GAME_FILE).at(1), 2);
    }
    TempDir dir_;
};

TEST_F(LoadCommand, ChessJsGamesAreLoadedAndGivenBackMoveForMove) {
    const std::string chess_js = chess_js_folder();
    ASSERT_TRUE(std::filesystem::exists(chess_js + "/package.json")) << "chess.js is missing: make node-deps installs it";
    struct Case {
        const char* fen;
        int seed;
        int most;
    };
    const Case cases[] = {
        {START_FEN, 1, 300},
        {START_FEN, 2, 300},
        {"r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1", 3, 80},  // castling
        {"n1n1k3/PPP5/8/8/8/8/5ppp/2K3N1 b - - 0 30", 4, 200},                       // promotions
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", 5, 300},                     // en passant
    };
    start_a_game();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " seed " + std::to_string(c.seed));
        const RunResult random_game =
            run_program("node", {.args = {source_dir() + "/tests/js/random_pgn.js", chess_js, c.fen,
                                          std::to_string(c.seed), std::to_string(c.most), "game.pgn"}});
        EXPECT_EQ(random_game.status, 0) << random_game.err;
        const std::string& final_fen = random_game.out;
        ASSERT_EQ(load("game.pgn"), 0) << err() << read_file("game.pgn");
        // The position reached, with chess.js's move counters set aside.
        const std::string fen = output_of("fen");
        EXPECT_EQ(fen.substr(0, fen.rfind(' ', fen.rfind(' ') - 1)),
                  final_fen.substr(0, final_fen.rfind(' ', final_fen.rfind(' ') - 1)));
        // The same moves in the same notation.
        const std::string pgn = output_of("pgn"), original = read_file("game.pgn");
        const std::string moves = pgn.substr(pgn.find("\n\n") + 2);
        const std::string original_moves = original.substr(original.find("\n\n") + 2);
        auto tokens = [](const std::string& text) {
            std::vector<std::string> out;
            std::string token;
            for (char ch : text + " ") {
                if (ch == ' ' || ch == '\n') {
                    if (!token.empty() && token.find('.') == std::string::npos && token != "*" &&
                        token.find('-') == std::string::npos)
                        out.push_back(token);
                    token.clear();
                } else {
                    token += ch;
                }
            }
            return joined(out);
        };
        EXPECT_EQ(tokens(moves), tokens(original_moves));
        EXPECT_EQ(records(GAME_FILE).at(2), std::string(c.fen) == START_FEN ? 0 : 1);
    }
}

TEST_F(LoadCommand, AHandWrittenGameWithCommentsAndVariationsIsOneOfSeveral) {
    write_file("games.pgn",
               "[Event \"first\"]\n\n1. e4 e5 *\n\n"
               "[Event \"Annotated\"]\r\n[White \"Dvo\xC5\x99\xC3\xA1k\"]\r\n[Black \"M\xFCller\"]\r\n\r\n"
               "1. e4 {King's pawn} e5 2. Nf3 (2. f4 exf4 3. Nf3 (3. Bc4)) 2... Nc6 3. Bb5 $1 a6!?\r\n"
               "4. Ba4 Nf6 5. 0-0 Be7 ; the main line\r\n6. Re1 b5 7. Bb3 d6 8. c3 O-O 1-0\r\n\r\n"
               "[Event \"third\"]\n\n1. d4 *\n");
    ASSERT_EQ(load("games.pgn --game 2"), 0) << err();
    EXPECT_EQ(out(), "tarnolis load: the standard position and 16 half-moves\n");
    const std::string pgn = output_of("pgn");
    EXPECT_NE(pgn.find("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3\nO-O *"),
              std::string::npos)
        << pgn;
    EXPECT_EQ(records(GAME_FILE).at(1), 16);
    EXPECT_EQ(records(GAME_FILE).at(2), 0) << "a game from the standard position uses the book";

    // The first game by default, and from standard input.
    ASSERT_EQ(load("-", read_file("games.pgn")), 0) << err();
    EXPECT_EQ(records(GAME_FILE).at(1), 2);
    ASSERT_EQ(load("games.pgn --game 3"), 0) << err();
    EXPECT_EQ(out(), "tarnolis load: the standard position and 1 half-move\n");
    EXPECT_EQ(load("games.pgn --game 4"), 1);
    EXPECT_NE(err().find("there is no game 4: the file holds 3 games"), std::string::npos) << err();
}

TEST_F(LoadCommand, AFenBecomesASetUpStartAndTheStandardOneANewGame) {
    start_a_game();
    write_file("black.fen", "4k3/8/8/8/8/8/4P3/4K3 b - - 12 40\n");
    ASSERT_EQ(load("black.fen"), 0) << err();
    EXPECT_EQ(output_of("fen"), "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\n") << "the move counters are not kept";
    EXPECT_EQ(records(GAME_FILE).at(1), 1);
    EXPECT_EQ(records(GAME_FILE).at(2), 1);
    EXPECT_NE(read_file(std::string(SET_UP_POSITION_FILE) + ".before-load"), "");
    EXPECT_EQ(records(std::string(GAME_FILE) + ".before-load").at(1), 2) << "the replaced game is kept";

    // The program resumes the set-up position: black's move is stored as
    // half-move 2.
    write_file("keys.txt", "E8D8<Enter><wait>");
    ASSERT_EQ(run_tarnolis({.args = words("--headless --keys keys.txt --seed 1"), .timeout_seconds = 60}).status, 0);
    EXPECT_EQ(records(GAME_FILE).at(1), 3) << "black's move and white's answer";
    EXPECT_EQ(records(GAME_FILE).at(6), 9594) << "e8d8 as half-move 2";

    write_file("start.fen", std::string(START_FEN) + "\n");
    ASSERT_EQ(load("start.fen"), 0) << err();
    EXPECT_EQ(records(GAME_FILE).at(2), 0);
    EXPECT_EQ(records(GAME_FILE).at(1), 0);
    EXPECT_EQ(output_of("fen"), std::string(START_FEN) + "\n");
}

TEST_F(LoadCommand, ARefusedGameLeavesEveryFileAsItWas) {
    start_a_game();
    const std::string before = folder();
    std::string long_game;
    // The knights go out and back, so every round is legal again from the same position. 2731
    // rounds of four make 10924 half-moves, three more than the record's 10921.
    for (int i = 0; i < 2731; ++i) long_game += "Nf3 Nf6 Ng1 Ng8 ";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // In the first case the pawn on h7 bars the queen's way from h5 to h8; in the second the king
    // on e7 blocks the black queen's diagonal. Dots before the move in the message mark it as
    // black's. One case is a bare FEN in a file named bad.pgn: the content decides how it is read,
    // not the name.
    const Case cases[] = {
        {"an illegal move", "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxh8 *", "move 4: Qxh8 is not legal"},
        {"an illegal black move", "1. e4 e5 2. Nf3 Ke7 3. d4 Qh4 *", "move 3: ... Qh4 is not legal"},
        {"an ambiguous move", "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1\"]\n1. Nd2 *",
         "move 1: Nd2 is ambiguous"},
        {"a move after mate", "1. f3 e5 2. g4 Qh4# 3. a3 0-1", "move 3: a3 is not legal"},
        {"a bad FEN tag", "[SetUp \"1\"]\n[FEN \"8/8/8 w - - 0 1\"]\n1. e4 *", "the FEN is no position"},
        {"a king in check on the wrong side", "4k3/8/8/8/8/8/8/4K2r b - - 0 1", "the side not to move is in check"},
        {"no PGN", "this is no game {", "no PGN or FEN: line 1"},
        {"too long", long_game, "the game record holds 10921 half-moves, this game reaches half-move 10924"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("bad.pgn", c.text);
        EXPECT_EQ(load("bad.pgn"), 1);
        EXPECT_NE(err().find(c.reason), std::string::npos) << err();
        // The comparison is wrapped in EXPECT_TRUE so that a failure does not print the binary
        // contents of the whole folder.
        EXPECT_TRUE(folder() == before) << "not a byte of the folder changed";
    }
    EXPECT_EQ(load("missing.pgn"), 1);
    EXPECT_NE(err().find("cannot read missing.pgn: No such file or directory"), std::string::npos) << err();
    EXPECT_EQ(load("."), 1);
    EXPECT_NE(err().find("Is a directory"), std::string::npos) << err();
    EXPECT_TRUE(folder() == before);

    // The longest game the record holds is taken.
    std::string longest;
    // 2730 rounds of four are 10920 half-moves, and the final e4 makes 10921, exactly the limit.
    // The knights are home again by then, so e4 is legal.
    for (int i = 0; i < 2730; ++i) longest += "Nf3 Nf6 Ng1 Ng8 ";
    write_file("long.pgn", longest + "e4 *");
    ASSERT_EQ(load("long.pgn"), 0) << err();
    EXPECT_EQ(records(GAME_FILE).at(1), GAME_LAST_HALF_MOVE);
}

// load_stopped(folder, path, stop_at, writes) runs the load in a child
// process in the folder, stopped before write number stop_at reaches the
// system (never for 0), as a kill would stop it; writes is the number of
// writes it asked for. The child's exit status comes back.
int load_stopped(const std::string& folder, const std::string& path, int stop_at, int& writes) {
    // The load is called as a function in the child instead of through the program file. The path
    // must be absolute, because the child works in another folder. Its standard output is
    // discarded, and a failure to do so returns 2, which the callers cannot take for success.
    return run_stopped(folder, stop_at, writes, [&path] {
        if (!freopen("/dev/null", "w", stdout)) return 2;
        return run_load_command(path, 1);
    });
}

TEST_F(LoadCommand, ALoadStoppedAtAnyWriteLeavesTheOldGameOrTheNewOne) {
    // Step 1. A folder with a game, and the whole load once: the new game
    // and the number of writes it takes.
    start_a_game();
    const std::string base = dir_.path() + "/base";
    ASSERT_TRUE(std::filesystem::create_directory("base"));
    for (const auto& entry : std::filesystem::directory_iterator("."))
        for (const char* data : {".tnl", ".ini", ".dat", ".teo"})
            if (entry.is_regular_file() && entry.path().extension() == data)
                std::filesystem::copy_file(entry.path(), "base" / entry.path().filename());
    write_file("setup.fen", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\n");
    const std::string fen = dir_.path() + "/setup.fen";
    auto game_files = [](const std::string& folder) {
        return read_file(folder + "/aktuagam.tnl") + "|" + read_file(folder + "/lastpos.tnl") + "|" +
               read_file(folder + "/tarnolis.ini");
    };
    const std::string old_game = game_files(base);
    std::filesystem::copy("base", "whole");
    int writes = 0;
    ASSERT_EQ(load_stopped(dir_.path() + "/whole", fen, 0, writes), 0);
    const std::string new_game = game_files(dir_.path() + "/whole");
    ASSERT_NE(new_game, old_game);
    ASSERT_GE(writes, 4);

    // Step 2. A stop before each write: the next start finds the old game
    // or the new one, says nothing, and a kept copy is whole.
    for (int stop = 1; stop <= writes; ++stop) {
        SCOPED_TRACE("stopped before write " + std::to_string(stop) + " of " + std::to_string(writes));
        const std::string folder = dir_.path() + "/stop" + std::to_string(stop);
        std::filesystem::copy(base, folder);
        int asked = 0;
        ASSERT_EQ(load_stopped(folder, fen, stop, asked), STOPPED);
        write_file(folder + "/none.keys", "");
        const RunResult next = run_tarnolis({.args = words("--headless --keys none.keys"), .folder = folder});
        EXPECT_EQ(next.status, 0);
        EXPECT_EQ(next.err, "");
        const std::string found = game_files(folder);
        EXPECT_TRUE(found == old_game || found == new_game);
        // The copy of the game replaced stands under its name with the new
        // game, and no start leaves anything under a passing name.
        const std::string copy = read_file(folder + "/aktuagam.tnl.before-load");
        if (found == new_game) {
            EXPECT_EQ(copy, read_file(base + "/aktuagam.tnl"));
        }
        EXPECT_TRUE(copy.empty() || copy == read_file(base + "/aktuagam.tnl"));
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
        if (HasFailure()) return;
    }
}

// A game record that is there but cannot be read is a game that would be
// lost without its copy: the load is refused and nothing changes.
TEST_F(LoadCommand, AnOldGameThatCannotBeReadRefusesTheLoad) {
    ASSERT_TRUE(std::filesystem::create_directory(GAME_FILE));
    write_file(std::string(GAME_FILE) + "/inside", "x");
    write_file("a.pgn", "1. e4 *\n");
    load("missing.pgn");  // whatever the program makes of its own first
    const std::string before = folder();
    EXPECT_EQ(load("a.pgn"), 1);
    EXPECT_NE(err().find("cannot keep the game it replaces: aktuagam.tnl cannot be read (Is a directory)"),
              std::string::npos)
        << err();
    EXPECT_TRUE(folder() == before);
}

// A step after the commit that the system refuses (a set-up position that
// cannot be replaced) fails the load and keeps the journal: a reader sees
// the new game whole, the game is not played while the step fails, and the
// first start after it can be done finishes it.
TEST_F(LoadCommand, AStepAfterTheCommitThatFailsKeepsTheJournalUntilItIsDone) {
    write_file("a.fen", "r3k3/8/8/8/8/8/8/R3K2R w KQq - 0 1\n");
    write_file("b.pgn", "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/4K2R w K - 0 1\"]\n\n1. Kd2 Kd7 2. Rh7+ *\n");
    ASSERT_EQ(load("a.fen"), 0) << err();
    if (run_command("chattr +i lastpos.tnl 2>/dev/null") != 0) GTEST_SKIP() << "no immutable files here";
    const int status = load("b.pgn");
    const std::string load_err = err();
    const std::string read = run_tarnolis({.args = {"pgn"}}).out;
    write_file("none.keys", "");
    const RunResult refused = run_tarnolis({.args = words("--headless --keys none.keys")});
    run_command("chattr -i lastpos.tnl");

    EXPECT_EQ(status, 1);
    EXPECT_NE(load_err.find("lastpos.tnl cannot be replaced (Operation not permitted); the next start finishes it"),
              std::string::npos)
        << load_err;
    EXPECT_NE(read.find("[FEN \"4k3/8/8/8/8/8/8/4K2R w K - 0 1\"]\n\n1. Kd2 Kd7 2. Rh7+ *"), std::string::npos) << read;
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("the new game of this folder is not stored whole: lastpos.tnl cannot be replaced"),
              std::string::npos)
        << refused.err;

    const RunResult resumed = run_tarnolis({.args = words("--headless --keys none.keys")});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(run_tarnolis({.args = {"pgn"}}).out, read);
    EXPECT_FALSE(std::filesystem::exists(JOURNAL_FILE));
}

// A committed new game whose journal cannot be carried out (a folder
// stands where the game record goes) is not played and not loaded over:
// the game and tarnolis load name the file and end with status 1, pgn reads
// the committed game, and the first start that can finishes it.
TEST_F(LoadCommand, AJournalThatCannotBeCarriedOutKeepsTheGameFromBeingPlayed) {
    write_file("a.pgn", "1. e4 e5 *\n");
    ASSERT_EQ(load("a.pgn"), 0) << err();
    const std::string committed = read_file(GAME_FILE);
    ASSERT_EQ(std::rename(GAME_FILE, "aktuagam.tnl.tmp-abc123"), 0);
    ASSERT_TRUE(std::filesystem::create_directory(GAME_FILE));
    write_file(std::string(GAME_FILE) + "/inside", "x");
    write_file(JOURNAL_FILE, "tarnolis game replacement 1\nrename aktuagam.tnl.tmp-abc123 aktuagam.tnl\nclocks 0 0\nend\n");
    const std::string read = run_tarnolis({.args = {"pgn"}}).out;
    EXPECT_NE(read.find("1. e4 e5 *"), std::string::npos) << read;

    write_file("none.keys", "");
    const RunResult game = run_tarnolis({.args = words("--headless --keys none.keys")});
    EXPECT_EQ(game.status, 1);
    EXPECT_EQ(game.err, "tarnolis: the new game of this folder is not stored whole: aktuagam.tnl cannot be replaced "
                        "(Is a directory); it is not played until the file can be replaced\n");
    write_file("b.pgn", "1. d4 *\n");
    EXPECT_EQ(load("b.pgn"), 1);
    EXPECT_NE(err().find("the folder's last new game is not stored whole: aktuagam.tnl cannot be replaced"),
              std::string::npos)
        << err();
    EXPECT_EQ(read_file("aktuagam.tnl.tmp-abc123"), committed);

    std::filesystem::remove_all(GAME_FILE);
    const RunResult resumed = run_tarnolis({.args = words("--headless --keys none.keys")});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(read_file(GAME_FILE), committed);
    EXPECT_FALSE(std::filesystem::exists(JOURNAL_FILE));
    EXPECT_EQ(run_tarnolis({.args = {"pgn"}}).out, read);
}

}  // namespace
