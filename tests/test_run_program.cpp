// The tests' own helper that runs a program as its user runs it: the
// arguments, standard input, folder and environment it is given, and the
// status and both outputs it gives back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support.h"

namespace {

TEST(RunProgram, GivesTheProgramItsArgumentsInputFolderAndEnvironment) {
    TempDir dir;
    const RunResult uci = run_tarnolis({.args = {"uci"}, .input = "uci\nquit\n"});
    EXPECT_EQ(uci.status, 0) << uci.err;
    EXPECT_NE(uci.out.find("uciok"), std::string::npos) << uci.out;

    const RunResult refused = run_tarnolis({.args = {"--frobnicate"}});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("unknown option --frobnicate"), std::string::npos) << refused.err;

    // The folder and the environment: --user-data finds the data under HOME,
    // with XDG_DATA_HOME removed, starting in a folder of its own.
    std::filesystem::create_directories("start");
    write_file("start/keys", "<Ctrl+X>");
    const RunResult started = run_tarnolis({.args = words("--user-data --headless --keys keys"),
                                            .folder = "start",
                                            .env = {"XDG_DATA_HOME", "HOME=" + dir.path() + "/home"}});
    EXPECT_EQ(started.status, 0) << started.err;
    EXPECT_TRUE(std::filesystem::exists("home/.local/share/tarnolis/tarnolis.ini"));
    EXPECT_FALSE(std::filesystem::exists("start/tarnolis.ini"));

    EXPECT_EQ(run_program("no-such-program-here", {}).status, 127);
}

TEST(RunProgram, AProgramThatDoesNotEndIsStoppedAtItsTimeOut) {
    const RunResult hung = run_program("sleep", {.args = {"30"}, .timeout_seconds = 1});
    EXPECT_EQ(hung.status, HUNG);
}

TEST(Words, SplitACommandLineAsAShellDoes) {
    const struct {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"perft 2", {"perft", "2"}},
        {"  search   3 ", {"search", "3"}},
        {"perft 1 '4k3/8/8/8/8/8/8/K7 w - - 0 1'", {"perft", "1", "4k3/8/8/8/8/8/8/K7 w - - 0 1"}},
        {"perft ''", {"perft", ""}},
        {"'8/P7 w' - -", {"8/P7 w", "-", "-"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(words(c.line), c.words) << c.line;
}

}  // namespace
