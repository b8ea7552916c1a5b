// Tests of the UCI front: the protocol's commands fed to a session, the
// limits of "go", and whole-program runs of "tarnolis uci" over pipes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/book.h"
#include "engine/driver.h"
#include "engine/search.h"
#include "files/data_files.h"
#include "files/position_records.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/hook_scope.h"
#include "state/rules.h"
#include "support.h"
#include "uci/uci_input.h"
#include "uci/uci_session.h"
#include "uci/uci_time.h"

namespace {

// session(lines) feeds the lines to a session and gives what it answered.
std::vector<std::string> session(const std::vector<std::string>& lines) {
    ListInput input(lines);
    std::vector<std::string> out;
    UciSession s(input, [&out](const std::string& line) { out.push_back(line); });
    s.run();
    return out;
}

// starts_with(lines, prefix) counts the lines that begin with prefix.
int count_starting(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The last bestmove's move.
std::string last_bestmove(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind("bestmove ", 0) == 0) return it->substr(9, it->find(' ', 9) - 9);
    return "";
}

TEST(UciProtocol, HandshakeNamesTheEngineAndItsOptions) {
    const auto out = session({"uci", "isready"});
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out[0], "id name tarnolis 0.9");
    EXPECT_EQ(out[1].rfind("id author ", 0), 0u);
    EXPECT_EQ(out[2], "option name OwnBook type check default true");
    EXPECT_EQ(out[3], "option name BookFile type string default <empty>");
    EXPECT_EQ(out[4].rfind("option name Level type combo default GUI var GUI var A1 var A2", 0), 0u);
    EXPECT_NE(out[4].find("var D9"), std::string::npos);
    EXPECT_EQ(out[5], "uciok");
    EXPECT_EQ(out.back(), "readyok");
}

TEST(UciProtocol, BadInputIsAnsweredWithInfoStringAndIgnored) {
    struct Case {
        const char* line;
        const char* answer;
    };
    const Case cases[] = {
        {"frobnicate now", "info string unknown command: frobnicate"},
        {"position", "info string position refused: it needs startpos or fen"},
        {"position startpos moves e2e5", "info string position refused: illegal move e2e5"},
        {"position startpos moves E2E4", "info string position refused: illegal move E2E4"},
        {"position startpos moves e7e5", "info string position refused: illegal move e7e5"},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "info string position refused: "},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "info string position refused: "},
        {"position fen 4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1", "info string position refused: the side not to move is in check"},
        {"position startpos junk", "info string position refused: unexpected junk"},
        {"setoption name Hash value 16", "info string unknown option: Hash"},
        {"setoption name OwnBook value maybe", "info string OwnBook needs true or false, not maybe"},
        {"setoption name Level value E5", "info string Level needs GUI or one of A1 .. D9, not E5"},
        {"setoption Level", "info string setoption needs: setoption name NAME [value VALUE]"},
    };
    for (const Case& c : cases) {
        const auto out = session({c.line, "isready"});
        ASSERT_EQ(out.size(), 2u) << c.line << "\n" << joined(out);
        EXPECT_EQ(out[0].rfind(c.answer, 0), 0u) << c.line << " gave " << out[0];
        EXPECT_EQ(out[1], "readyok");
    }
}

TEST(UciProtocol, EveryGoIsAnsweredEvenWithNothingToSearch) {
    // A go with limits that cannot be read, without a position, or after a
    // refused position (the GUI no longer means the last good one) answers
    // bestmove 0000 at once. Only a good position is searched again.
    struct Case {
        std::vector<std::string> lines;
        const char* info;  // "" when the go searches
    };
    const std::string mated_black = "position fen 8/8/8/8/8/8/5k1p/7K w - - 0 1";
    const Case cases[] = {
        {{"go depth 1"}, "info string go: no position yet; bestmove 0000"},
        {{"position startpos", "go depth"}, "info string go: depth needs a number; bestmove 0000"},
        {{"position startpos", "go movetime soon"}, "info string go: movetime needs a number, not soon; bestmove 0000"},
        {{"position startpos", "go sideways"}, "info string go: unknown word sideways; bestmove 0000"},
        {{mated_black, "position startpos moves e2e5", "go depth 2"}, "info string go: the last position was refused"},
        {{mated_black, "position fen 4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1", "go depth 1"}, "info string go: the last position was refused"},
        {{mated_black, "position fen", "go depth 1"}, "info string go: the last position was refused"},
        {{mated_black, "position fen moves e2e4", "go depth 1"}, "info string go: the last position was refused"},
        {{mated_black, "position startpos junk", "go depth 1"}, "info string go: the last position was refused"},
        {{"position fen", "position " + mated_black.substr(9), "go depth 2"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = c.lines;
        lines.push_back("isready");
        const auto out = session(lines);
        if (*c.info == '\0') {
            EXPECT_EQ(last_bestmove(out), "h1h2") << joined(out);
            continue;
        }
        ASSERT_GE(out.size(), 3u) << joined(out);
        EXPECT_EQ(out.back(), "readyok") << joined(out);
        EXPECT_EQ(out[out.size() - 3].rfind(c.info, 0), 0u) << joined(out);
        EXPECT_EQ(out[out.size() - 2], "bestmove 0000") << joined(out);
    }
    // The refusal says what a go will do.
    const auto refused = session({"position fen"});
    EXPECT_EQ(joined(refused), "info string position refused: fen names no position; "
                               "go answers bestmove 0000 until a position is taken\n");
    // An infinite go without a position still answers only on stop.
    const auto infinite = session({"go infinite", "isready", "stop", "isready"});
    EXPECT_EQ(joined(infinite), "info string go: no position yet; bestmove 0000\nreadyok\nbestmove 0000\nreadyok\n");
}

TEST(UciProtocol, ALineIsTakenWholeOrRefusedWhole) {
    // 13,103 half-moves of knights going out and back: the line is far
    // longer than 64 KB and black is to move at its end.
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string moves;
    for (int k = 0; k < 13103; ++k) moves += std::string(" ") + shuffle[k % 4];
    const auto out = session({"setoption name OwnBook value false", "position startpos moves" + moves, "go depth 1"});
    ASSERT_EQ(count_starting(out, "info string"), 0) << joined(out).substr(0, 2000);
    const std::string best = last_bestmove(out);
    ASSERT_EQ(best.size(), 4u) << joined(out);
    EXPECT_TRUE(best[1] == '7' || best[1] == '8' || best == "f6g8" || best.substr(0, 2) == "f6") << best;

    // A line past the longest is refused whole: a position leaves nothing
    // to search, a go is answered, any other command is not carried out.
    const std::string padding(UCI_LONGEST_LINE, ' ');
    const auto refused = session({"position startpos", "position startpos moves e2e4" + padding, "go depth 1",
                                  "go depth 1" + padding, "quit" + padding, "isready"});
    EXPECT_EQ(joined(refused),
              "info string position refused: a line longer than 1048576 bytes; go answers bestmove 0000 until a position is taken\n"
              "info string go: the last position was refused; bestmove 0000\n"
              "bestmove 0000\n"
              "info string go refused: a line longer than 1048576 bytes; bestmove 0000\n"
              "bestmove 0000\n"
              "info string line refused: a line longer than 1048576 bytes, a quit command; nothing of it is done\n"
              "readyok\n");
    // The longest line is still taken.
    const std::string longest = "position startpos moves e2e4";
    const auto taken = session({longest + std::string(UCI_LONGEST_LINE - longest.size(), ' '), "go depth 1"});
    EXPECT_EQ(count_starting(taken, "info string position refused"), 0) << joined(taken).substr(0, 500);
    EXPECT_EQ(last_bestmove(taken).substr(1, 1) >= "5", true) << joined(taken);
    // A game counts 32767 half-moves, no more.
    std::string too_many;
    for (int k = 0; k < 32768; ++k) too_many += std::string(" ") + shuffle[k % 4];
    const auto counted = session({"position startpos moves" + too_many});
    EXPECT_EQ(count_starting(counted, "info string position refused: more half-moves than a game can count (32767)"), 1)
        << joined(counted).substr(0, 500);
}

TEST(UciProtocol, TheEndOfTheInputEndsEverySearch) {
    // The input closed after the go (a GUI gone away): each search stops
    // at once, as on "stop", and still answers with a legal move.
    const std::string fen = "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    for (const char* go : {"go depth 100", "go movetime 1000000000", "go", "go mate 40", "go searchmoves e1g1 d2d3",
                           "go infinite", "go wtime 100000000 btime 100000000"}) {
        SCOPED_TRACE(go);
        ListInput input({fen, go}, true);
        std::vector<std::string> out;
        UciSession s(input, [&out](const std::string& line) { out.push_back(line); });
        const auto begun = std::chrono::steady_clock::now();
        s.run();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
        EXPECT_LT(ms, 30000.0);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u) << joined(out);
        EXPECT_NE(out.back(), "bestmove 0000") << joined(out);
    }
}

TEST(UciProtocol, SearchmovesAndMateAreNotKeptButTheSearchAnswers) {
    const auto out = session({"position startpos moves e2e4", "go searchmoves e7e5 d7d5 mate 3 depth 2"});
    EXPECT_EQ(count_starting(out, "info string go: not kept: searchmoves mate; every move is searched"), 1)
        << joined(out);
    EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u);
}

TEST(UciProtocol, NoLegalMoveIsAnsweredWith0000) {
    struct Case {
        const char* fen;
        const char* score;
    };
    const Case cases[] = {
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score mate 0"},  // mated
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0"},    // stalemate
    };
    for (const Case& c : cases) {
        const auto out = session({std::string("position fen ") + c.fen, "go depth 3"});
        EXPECT_EQ(out.back(), "bestmove 0000") << joined(out);
        EXPECT_EQ(count_starting(out, c.score), 1) << joined(out);
        // Every move loses the king: none is reported as a line.
        for (const std::string& line : out) EXPECT_EQ(line.find(" pv "), std::string::npos) << joined(out);
    }
}

TEST(UciProtocol, MovesArePlayedByTheRules) {
    // Castling, en passant and an under-promotion in "position ... moves";
    // after them white's only legal moves are those of the king on g1.
    const auto out = session({"position fen 4k3/1P6/8/3pP3/8/8/8/4K2R w K d6 0 1 moves e5d6 e8d7 e1g1 d7c6 b7b8n",
                              "isready"});
    EXPECT_EQ(joined(out), "readyok\n");
    const auto played = session({"position fen 4k3/1P6/8/3pP3/8/8/8/4K2R w K d6 0 1 moves e5d6 e8d7 e1g1 d7c6 b7b8x"});
    EXPECT_EQ(count_starting(played, "info string position refused: illegal move b7b8x"), 1) << joined(played);
    const auto bare = session({"position fen 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1 moves b7b8"});
    EXPECT_EQ(count_starting(bare, "info string position refused: illegal move b7b8"), 1) << joined(bare);
}

TEST(UciProtocol, TheBookAnswersAtTheStartUnlessSwitchedOff) {
    const auto book = session({"position startpos", "go depth 1"});
    EXPECT_EQ(count_starting(book, "info string book move"), 1) << joined(book);
    EXPECT_NE(last_bestmove(book), "");
    const auto off = session({"setoption name OwnBook value false", "position startpos", "go depth 1"});
    EXPECT_EQ(count_starting(off, "info string book move"), 0) << joined(off);
    // A position given as a FEN other than the start is out of the book.
    const auto fen = session({"position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "go depth 1"});
    EXPECT_EQ(count_starting(fen, "info string book move"), 0) << joined(fen);
}

TEST(UciProtocol, ABookFileThatIsNoBookLeavesTheBuiltInOne) {
    TempDir dir;
    write_file("junk.bin", std::string("\x05\x00\x01\x00", 4));
    const auto out = session({"setoption name BookFile value junk.bin", "position startpos", "go depth 1"});
    EXPECT_EQ(count_starting(out, "info string BookFile: junk.bin is no book"), 1) << joined(out);
    EXPECT_EQ(count_starting(out, "info string book move"), 1) << joined(out);
    // A book of one line: 1. d4 only (code 3454) with weight 10.
    write_file("d4.teo", encode_records({1, 3454, 10, 0}));
    const auto own = session({"setoption name BookFile value d4.teo", "position startpos", "go depth 1"});
    EXPECT_EQ(last_bestmove(own), "d2d4") << joined(own);
    // A book move the position does not allow (1. e2e5) is no answer: the
    // search plays.
    write_file("e5.teo", encode_records({1, 3565, 10, 0}));
    const auto refused = session({"setoption name BookFile value e5.teo", "position startpos", "go depth 1"});
    EXPECT_EQ(count_starting(refused, "info string book move"), 0) << joined(refused);
    EXPECT_EQ(count_starting(refused, "info depth 1 nodes "), 1) << joined(refused);
    EXPECT_NE(last_bestmove(refused), "e2e5") << joined(refused);
}

TEST(UciProtocol, ABookFileThatCannotBeReadWhollyLeavesTheBookAsItWas) {
    // Records are numbered in 16 bits: 32767 records of 2 bytes are the
    // longest book. A file is read one byte past that and no further.
    TempDir dir;
    ASSERT_EQ(mkdir("folder", 0755), 0);
    std::string longest = encode_records({1, 3454, 10, 0});
    longest.resize(2 * 32767, '\0');
    write_file("longest.teo", longest);
    write_file("too-long.teo", longest + '\0');
    write_file("empty.teo", "");
    struct Case {
        const char* path;
        const char* reason;  // "" when the file is taken as the book
    };
    const Case cases[] = {
        {"folder", "it is a folder"},
        {"/dev/zero", "more than the 65534 bytes a book can have"},
        {"too-long.teo", "more than the 65534 bytes a book can have"},
        {"empty.teo", "it is empty"},
        {"/nonexistent/book", "No such file or directory"},
        {"longest.teo", ""},
    };
    for (const Case& c : cases) {
        const auto out = session({std::string("setoption name BookFile value ") + c.path, "position startpos",
                                  "go depth 1", "isready"});
        if (*c.reason == '\0') {
            EXPECT_EQ(count_starting(out, "info string BookFile"), 0) << joined(out);
            EXPECT_EQ(last_bestmove(out), "d2d4") << joined(out);
            continue;
        }
        EXPECT_EQ(count_starting(out, "info string BookFile"), 1) << joined(out);
        EXPECT_EQ(out[0], std::string("info string BookFile: cannot read ") + c.path + " (" + c.reason +
                              "); the book stays as it was");
        EXPECT_EQ(count_starting(out, "info string book move"), 1) << joined(out);
        EXPECT_EQ(out.back(), "readyok");
    }
}

TEST(UciLevels, AGameLevelSearchesToItsDepthWhateverTheClock) {
    const std::vector<int16_t> levels = built_in_file_records(LEVEL_FILE);
    for (const std::string name : {"A1", "A3"}) {
        const int value = uci_level_value(name);
        const int depth = levels.at(static_cast<size_t>(value + 1));  // record value + 2
        const auto out = session({"setoption name Level value " + name,
                                  "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
                                  "go wtime 600000 btime 600000"});
        int deepest = 0;
        for (const std::string& line : out)
            if (line.rfind("info depth ", 0) == 0) deepest = std::max(deepest, std::stoi(line.substr(11)));
        EXPECT_EQ(deepest, depth) << name << "\n" << joined(out);
        EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u);
    }
}

TEST(UciLevels, NamesAndValuesOfTheGameLevels) {
    struct Case {
        const char* name;
        int value;
    };
    const Case cases[] = {{"A1", 1}, {"A9", 25}, {"B1", 28}, {"C1", 55}, {"D1", 82}, {"D9", 106}, {"GUI", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(uci_level_value(c.name), c.value) << c.name;
        EXPECT_EQ(uci_level_name(c.value), c.name);
    }
    EXPECT_EQ(uci_level_value("d9"), 106);
    EXPECT_EQ(uci_level_value("gui"), 0);
    for (const char* bad : {"E1", "A0", "A10", "", "1A"}) EXPECT_EQ(uci_level_value(bad), -1) << bad;
}

TEST(UciTime, GoLimitsMapOntoTheLevelClasses) {
    struct Case {
        const char* go;
        bool white;
        LevelEntry level;
        int depth;
        int64_t soft, hard, iteration;
        bool wait;
    };
    const LevelEntry gui{};
    const Case cases[] = {
        // depth: a fixed-depth level, clamped to what the search allows.
        {"depth 5", true, gui, 5, -1, -1, -1, false},
        {"depth 40", true, gui, DEEPEST_ITERATION, -1, -1, -1, false},
        {"depth 0", true, gui, 1, -1, -1, -1, false},
        // movetime: the whole time, less what the answer needs to get there.
        {"movetime 100", true, gui, DEEPEST_ITERATION, 95, 95, -1, false},
        {"movetime 2000", false, gui, DEEPEST_ITERATION, 1950, 1950, -1, false},
        // A clock with movestogo: 3/8 of the share, at most twice that;
        // no new iteration past half the share.
        {"wtime 60000 btime 1000 movestogo 20", true, gui, DEEPEST_ITERATION, 1125, 2250, 562, false},
        {"wtime 1000 btime 8000 movestogo 1", false, gui, DEEPEST_ITERATION, 1000, 1800, 500, false},
        // A clock without it: the 30th part of what is left above the
        // reserve, and the increment.
        {"wtime 12000 btime 12000 winc 100 binc 100", true, gui, DEEPEST_ITERATION, 460, 920, 230, false},
        {"wtime 10000 btime 10000 winc 100 binc 100", false, gui, DEEPEST_ITERATION, 400, 800, 200, false},
        {"wtime 60000 btime 60000 winc 600 binc 600", true, gui, DEEPEST_ITERATION, 2400, 4800, 1200, false},
        // A move takes at most a quarter of the clock above its reserve (a
        // tenth, at least 200 ms) and the increment; within the reserve it
        // answers at once.
        {"wtime 100 btime 100 winc 1000", true, gui, DEEPEST_ITERATION, 1, 1, 1, false},
        {"wtime 400 btime 400 winc 100", true, gui, DEEPEST_ITERATION, 106, 150, 53, false},
        {"wtime 40 btime 40", true, gui, DEEPEST_ITERATION, 0, 1, 0, false},
        {"infinite", true, gui, DEEPEST_ITERATION, -1, -1, -1, true},
        {"wtime 1000 btime 1000 infinite", true, gui, DEEPEST_ITERATION, -1, -1, -1, true},
        // Levels of the game: A5 with depth 4 has no time limit but the
        // GUI's; D2 of 10 seconds, capped by the GUI's movetime.
        {"", true, LevelEntry{13, 0, 0, 4}, 4, -1, -1, -1, false},
        {"movetime 500", true, LevelEntry{13, 0, 0, 4}, 4, -1, 475, -1, false},
        {"", true, LevelEntry{85, 10, 0, 14}, 14, 10000, 60000, -1, false},
        {"movetime 500", true, LevelEntry{85, 10, 0, 14}, 14, 475, 475, -1, false},
    };
    for (const Case& c : cases) {
        GoRequest request;
        std::string error;
        std::vector<std::string> words;
        std::string text = c.go;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find(' ', at);
            words.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        ASSERT_TRUE(parse_go(words, request, error)) << c.go << ": " << error;
        const SearchPlan plan = plan_search(request, c.white, c.level, 0, 0);
        EXPECT_EQ(plan.depth, c.depth) << c.go;
        EXPECT_EQ(plan.soft_ms, c.soft) << c.go;
        EXPECT_EQ(plan.hard_ms, c.hard) << c.go;
        EXPECT_EQ(plan.iteration_ms, c.iteration) << c.go;
        EXPECT_EQ(plan.wait_for_stop, c.wait) << c.go;
    }
}

TEST(UciTime, TheGameLevelsCountTheTimeUsed) {
    // B level of 40 moves in 600 s: after 10 moves and 300 s used, 300 s
    // are left for 30 moves: 300 / 30 / 8 * 3 = 3 s (integer steps).
    const SearchPlan period = plan_search(GoRequest{}, true, LevelEntry{28, 600, 40, 14}, 300, 10);
    EXPECT_EQ(period.soft_ms, 3000);
    // C level of 1200 s with 600 used: 600 / 120 = 5 s.
    const SearchPlan whole = plan_search(GoRequest{}, true, LevelEntry{55, 1200, 0, 14}, 600, 10);
    EXPECT_EQ(whole.soft_ms, 5000);
    // Past the end of a period the next one's time counts.
    const SearchPlan next = plan_search(GoRequest{}, false, LevelEntry{28, 600, 40, 14}, 590, 40);
    EXPECT_EQ(next.soft_ms, (1200 - 590) / 40 / 8 * 3 * 1000);
}

TEST(UciSearch, MateInTwoIsScoredAndShown) {
    const std::string fen = "position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1";
    const auto mating = session({fen, "go depth 4"});
    ASSERT_GE(mating.size(), 2u);
    EXPECT_EQ(mating.back(), "bestmove d5f6 ponder g7f6") << joined(mating);
    int shown = 0;
    for (const std::string& line : mating) {
        if (line.find(" pv ") == std::string::npos || line.find("score mate 2 ") == std::string::npos) continue;
        EXPECT_NE(line.find(" pv d5f6 g7f6"), std::string::npos) << line;
        ++shown;
    }
    EXPECT_GE(shown, 1) << joined(mating);
    // The iteration that finds the mate is the last: no deeper one finds a
    // shorter mate.
    EXPECT_EQ(count_starting(mating, "info depth 2 score mate 2 "), 1) << joined(mating);
    EXPECT_EQ(count_starting(mating, "info depth 3"), 0) << joined(mating);
    // The other side sees its mate coming, mated after one move of its own,
    // and searches on to the depth asked.
    const auto mated = session({fen + " moves d5f6", "go depth 4"});
    EXPECT_EQ(count_starting(mated, "info depth 4 score mate -1 "), 1) << joined(mated);
    EXPECT_NE(joined(mated).find("pv g7f6 c4f7"), std::string::npos) << joined(mated);
}

// A root move that completes a draw by the rules scores the draw's 0, in
// place of what the search below it makes of the position: a side that
// stands better plays another move, one with nothing better takes the draw,
// and a mate is a mate even on the hundredth quiet half-move.
TEST(UciSearch, ARootMoveThatEndsTheGameInADrawScoresZero) {
    struct Case {
        const char* position;
        const char* go;
        const char* bestmove;  // "" when any move but avoided will do
        const char* avoided;   // "" when none
        const char* score;     // the last score shown
    };
    const Case cases[] = {
        // Kd2 would repeat the position a third time; seen once before, it
        // is the search's choice.
        {"fen 8/8/3k4/8/8/8/Q2K4/8 b - - 0 1 moves d6e5 d2e1 e5d6 e1d2 d6e5 d2e1 e5d6", "depth 6", "e1e2",
         "e1d2", "cp 967"},
        {"fen 8/8/3k4/8/8/8/Q2K4/8 b - - 0 1 moves d6e5 d2e1 e5d6", "depth 6", "e1d2", "", "cp 967"},
        // Only a capture goes on past the fifty moves: the rook for the
        // pawn, still an exchange up. Without the rule, Ra7 is best.
        {"fen 4k3/8/2p5/3b4/8/8/8/R1R1K3 w - - 99 80", "depth 5", "c1c6", "", "cp 213"},
        {"fen 4k3/8/2p5/3b4/8/8/8/R1R1K3 w - - 98 80", "depth 5", "a1a7", "", "cp 608"},
        // A queen with nothing to capture: every move draws.
        {"fen 8/8/3k4/8/8/8/8/Q3K3 w - - 99 80", "depth 4", "", "", "cp 0"},
        // The mate on the hundredth half-move ends the game first.
        {"fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 99 80", "depth 3", "a1a8", "", "mate 1"},
    };
    for (const Case& c : cases) {
        const auto out = session({std::string("position ") + c.position, std::string("go ") + c.go});
        const std::string best = last_bestmove(out);
        if (*c.bestmove != '\0') {
            EXPECT_EQ(best, c.bestmove) << c.position << "\n" << joined(out);
        }
        if (*c.avoided != '\0') {
            EXPECT_NE(best, c.avoided) << c.position;
        }
        std::string last_score;
        for (const std::string& line : out)
            if (line.find(" score ") != std::string::npos) last_score = line;
        EXPECT_NE(last_score.find(std::string(" score ") + c.score + " "), std::string::npos)
            << c.position << "\n" << joined(out);
    }
}

// The start position is the game's new game (no list entry moved) and a
// FEN is set up as the position editor leaves one (empty entries moved), so
// both fronts search alike: the figures are those of tarnolis search.
TEST(UciSearch, PositionsAreSetUpAsTheGameSetsThemUp) {
    const auto start = session({"setoption name OwnBook value false", "position startpos", "go depth 3"});
    EXPECT_EQ(count_starting(start, "info depth 3 nodes 993 "), 1) << joined(start);
    EXPECT_EQ(count_starting(start, "info depth 3 score cp 30 "), 1) << joined(start);
    EXPECT_EQ(last_bestmove(start), "c2c4") << joined(start);
    const auto queen = session({"position fen 4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", "go depth 1"});
    EXPECT_EQ(count_starting(queen, "info depth 1 score cp 963 "), 1) << joined(queen);
}

TEST(UciSearch, AFullMoveListEndsTheSearchNotTheSession) {
    SearchListener* const listener_before = search_listener();
    void (*const stop_before)(bool) = full_list_stop;
    // Fourteen queens fill the move list a few plies deep.
    const auto out = session({"position fen k7/2q1q1q1/8/1q1q1q2/8/2Q1Q1Q1/8/1Q1Q1Q1K w - - 0 1", "go depth 10",
                              "position startpos moves e2e4", "go depth 2"});
    EXPECT_EQ(count_starting(out, "info string the move list is full; the search ends here"), 1) << joined(out);
    std::string shown;
    for (const std::string& line : out) {
        if (line.rfind("bestmove ", 0) == 0) break;
        const size_t pv = line.find(" pv ");
        if (pv != std::string::npos) shown = line.substr(pv + 4, 4);
    }
    EXPECT_EQ(count_starting(out, "bestmove " + shown), 1) << joined(out);
    EXPECT_EQ(count_starting(out, "bestmove "), 2) << joined(out);
    // The search that the full list broke off put back the listener and the
    // poll it had installed, and the ended session the stop of a full list.
    EXPECT_EQ(search_listener(), listener_before);
    EXPECT_EQ(search_poll, nullptr);
    EXPECT_EQ(full_list_stop, stop_before);
}

TEST(UciSearch, NodeLimitStopsTheSearch) {
    const auto out = session({"position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
                              "go nodes 20000"});
    EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u);
    EXPECT_NE(out.back(), "bestmove 0000");
    // The last counters line shows the stop within a poll interval.
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        const size_t at = it->find(" nodes ");
        if (at == std::string::npos) continue;
        EXPECT_LT(std::stoull(it->substr(at + 7)), 20000u + SEARCH_POLL_NODES) << *it;
        break;
    }
}

TEST(SearchPoll, StopsTheSearchAtOnceAndLeavesThePosition) {
    // Each search starts from a fresh state: killers and the line carry
    // over between searches.
    auto set_up = [] {
        reset_game_state();
        load_default_evaluation_tables();
        std::string error;
        ASSERT_TRUE(set_position_from_fen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", error));
    };
    set_up();
    int16_t before[BOARD_CELLS];
    std::copy(std::begin(board), std::end(board), before);

    // A poll that never stops leaves the search as the game runs it.
    RootLimits limits;
    limits.depth = 4;
    const RootResult plain = search_root(limits);
    const uint64_t plain_nodes = search_nodes;
    static int polls = 0;
    polls = 0;
    {
        HookScope<bool (*)()> polling(search_poll, [] { return ++polls < 0; });
        set_up();
        const RootResult polled = search_root(limits);
        EXPECT_EQ(search_nodes, plain_nodes);
        EXPECT_EQ(polled.score, plain.score);
        EXPECT_EQ(polls, static_cast<int>(plain_nodes / SEARCH_POLL_NODES));
    }

    // One that stops at its third call: the search ends there, with the
    // move of the last whole iteration, and the position as it was.
    polls = 0;
    limits.depth = DEEPEST_ITERATION;
    const RootResult stopped = [&] {
        HookScope<bool (*)()> polling(search_poll, [] { return ++polls == 3; });
        return search_root(limits);
    }();
    EXPECT_EQ(search_stop, STOP_NOW);
    EXPECT_EQ(search_nodes, 3 * SEARCH_POLL_NODES);
    EXPECT_TRUE(stopped.has_move);
    EXPECT_EQ(ply, 0);
    EXPECT_TRUE(std::equal(std::begin(board), std::end(board), before));
}

// ---- whole-program runs over pipes ----

// How long an answer or an exit may take before the program counts as hung:
// generous, for a loaded machine and a sanitizer build (the searches waited
// on are infinite ones, so a reply at all shows the behaviour).
constexpr int PATIENCE_MS = 60000;

// An engine process: tarnolis uci in a folder of its own.
class Engine {
public:
    explicit Engine(const std::string& folder) {
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            if (chdir(folder.c_str()) != 0) _exit(126);
            const std::string binary = tarnolis_binary();
            execl(binary.c_str(), binary.c_str(), "uci", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~Engine() {
        if (to_ >= 0) close(to_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (from_ >= 0) close(from_);
    }
    void send(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(write(to_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    int to() const { return to_; }
    void close_input() {
        close(to_);
        to_ = -1;
    }
    void close_output() {
        close(from_);
        from_ = -1;
    }
    // line(ms) is the next line, "" (and timed_out) when none came in time.
    std::string line(int ms = PATIENCE_MS) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string l = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                lines_.push_back(l);
                return l;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd p{from_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
                timed_out = true;
                return "";
            }
            char chunk[4096];
            const ssize_t got = read(from_, chunk, sizeof chunk);
            if (got <= 0) {
                ended = true;
                return "";
            }
            buffer_.append(chunk, static_cast<size_t>(got));
        }
    }
    // until(prefix) reads lines up to the first that starts with prefix.
    std::string until(const std::string& prefix, int ms = PATIENCE_MS) {
        for (;;) {
            std::string l = line(ms);
            if (l.rfind(prefix, 0) == 0 || timed_out || ended) return l;
        }
    }
    // exit_status(ms) waits for the process to end; -1 when it did not.
    int exit_status(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(2000);
        }
        return -1;
    }
    bool timed_out = false;
    bool ended = false;
    std::vector<std::string> lines_;

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    bool reaped_ = false;
    std::string buffer_;
};

// folder_entries(path) counts what a folder holds.
int folder_entries(const std::string& path) {
    int n = 0;
    DIR* d = opendir(path.c_str());
    while (dirent* e = readdir(d)) n += std::string(e->d_name) != "." && std::string(e->d_name) != ".." ? 1 : 0;
    closedir(d);
    return n;
}

TEST(UciProgram, StopAnswersAnInfiniteSearchAndNothingIsWritten) {
    TempDir dir;
    Engine engine(dir.path());
    engine.send("uci");
    EXPECT_EQ(engine.until("uciok"), "uciok");
    engine.send("isready");
    EXPECT_EQ(engine.until("readyok"), "readyok");
    engine.send("ucinewgame");
    engine.send("position startpos moves e2e4 c7c5 g1f3");
    engine.send("go infinite");
    // isready is answered during a search.
    engine.send("isready");
    EXPECT_EQ(engine.until("readyok", PATIENCE_MS), "readyok");
    usleep(300 * 1000);
    const auto asked = std::chrono::steady_clock::now();
    engine.send("stop");
    const std::string best = engine.until("bestmove", PATIENCE_MS);
    const auto answered = std::chrono::steady_clock::now();
    EXPECT_EQ(best.rfind("bestmove ", 0), 0u) << best;
    EXPECT_NE(best, "bestmove 0000");
    std::printf("stop answered after %.1f ms\n",
                std::chrono::duration<double, std::milli>(answered - asked).count());
    engine.send("quit");
    EXPECT_EQ(engine.exit_status(PATIENCE_MS), 0);
    EXPECT_EQ(folder_entries(dir.path()), 0);
}

TEST(UciProgram, QuitDuringASearchEndsTheProgram) {
    TempDir dir;
    Engine engine(dir.path());
    engine.send("position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    engine.send("go infinite");
    usleep(200 * 1000);
    const auto asked = std::chrono::steady_clock::now();
    engine.send("quit");
    EXPECT_EQ(engine.exit_status(PATIENCE_MS), 0);
    std::printf("quit obeyed after %.1f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
}

TEST(UciProgram, TheEndOfTheInputEndsTheProgramAndEverySearch) {
    TempDir dir;
    {
        Engine idle(dir.path());
        idle.close_input();
        EXPECT_EQ(idle.exit_status(PATIENCE_MS), 0);
    }
    // Each search, however long it was asked to be, ends with its answer
    // when the input ends, as on "stop" (the times are printed side by side).
    auto answer_ms = [&](const std::string& go, bool by_stop) {
        Engine engine(dir.path());
        engine.send("position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
        engine.send(go);
        usleep(200 * 1000);
        const auto asked = std::chrono::steady_clock::now();
        if (by_stop) {
            engine.send("stop");
        } else {
            engine.close_input();
        }
        const std::string best = engine.until("bestmove", PATIENCE_MS);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
        EXPECT_EQ(best.rfind("bestmove ", 0), 0u) << go;
        EXPECT_NE(best, "bestmove 0000") << go;
        if (!by_stop) {
            EXPECT_EQ(engine.exit_status(PATIENCE_MS), 0) << go;
        }
        return ms;
    };
    for (const char* go : {"go depth 100", "go movetime 1000000000", "go", "go mate 40", "go searchmoves e1g1 d2d3",
                           "go infinite"}) {
        const double at_end = answer_ms(go, false);
        const double at_stop = answer_ms(go, true);
        std::printf("%-26s answered %.1f ms after the input's end, %.1f ms after stop\n", go, at_end, at_stop);
    }
    EXPECT_EQ(folder_entries(dir.path()), 0);
}

TEST(UciProgram, ALineOfAnyLengthIsTakenWholeOrRefusedWhole) {
    TempDir dir;
    Engine engine(dir.path());
    // Far more than 64 KB, taken whole: 13,103 half-moves, black to move.
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string moves;
    for (int k = 0; k < 13103; ++k) moves += std::string(" ") + shuffle[k % 4];
    engine.send("setoption name OwnBook value false");
    engine.send("position startpos moves" + moves);
    engine.send("go depth 1");
    const std::string best = engine.until("bestmove");
    ASSERT_EQ(best.rfind("bestmove ", 0), 0u) << best;
    EXPECT_TRUE(best[10] == '7' || best[10] == '8' || best.substr(9, 2) == "f6") << best;
    // Past the longest line: refused whole, and the go after it answered.
    engine.send("position startpos moves e2e4" + std::string(UCI_LONGEST_LINE, ' ') + "e7e5");
    engine.send("go depth 1");
    EXPECT_EQ(engine.until("info string position refused"),
              "info string position refused: a line longer than 1048576 bytes; go answers bestmove 0000 until a position is taken");
    EXPECT_EQ(engine.until("bestmove"), "bestmove 0000");
    engine.send("quit");
    EXPECT_EQ(engine.exit_status(PATIENCE_MS), 0);

    // One that the input's end cuts off is refused as well.
    Engine cut(dir.path());
    const std::string text = "go depth 1" + std::string(UCI_LONGEST_LINE, ' ');
    EXPECT_EQ(write(cut.to(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
    cut.close_input();
    EXPECT_EQ(cut.until("info string"), "info string go refused: a line longer than 1048576 bytes; bestmove 0000");
    EXPECT_EQ(cut.exit_status(PATIENCE_MS), 0);
}

TEST(UciProgram, AReaderThatGoesAwayEndsTheProgram) {
    TempDir dir;
    Engine engine(dir.path());
    engine.close_output();
    engine.send("position startpos moves d2d4");
    engine.send("go infinite");
    EXPECT_EQ(engine.exit_status(PATIENCE_MS), 1);
}

}  // namespace
