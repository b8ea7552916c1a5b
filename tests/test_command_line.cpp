// The command line as a user meets it: the help and version pages, options
// refused with a reason before anything starts, and the refusal to run
// without a display unless --headless is asked for.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support.h"

namespace {

// Runs the tarnolis program as a process of its own and judges it from outside, by its exit
// status, its two output streams and the files it leaves behind. Each run() replaces last, and
// out() and err() read from there, so the checks on a run must come before the next run. The tests
// and the program name files relative to the same folder, so a file the test writes is the one the
// program finds. Status 2 goes with refused arguments, key scripts and pictures, status 1 with a
// full device, an unusable data folder or a missing display.
class CommandLine : public ::testing::Test {
protected:
    // run(arguments, env) runs the program in the test's folder with the
    // changes to its environment; out() and err() are what it wrote.
    int run(const std::vector<std::string>& arguments, const std::vector<std::string>& env = {}) {
        last = run_tarnolis({.args = arguments, .env = env});
        return last.status;
    }
    // Handy for plain arguments; the tests that pass an empty argument use the list form, where
    // each element is one argument as it stands.
    int run(const std::string& arguments, const std::vector<std::string>& env = {}) {
        return run(words(arguments), env);
    }
    std::string out() { return last.out; }
    std::string err() { return last.err; }
    // A test that calls run_tarnolis() itself must store the result here, or out() and err() still
    // speak of the run before.
    RunResult last;
    static bool contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // Its path() gives the absolute names that HOME and XDG_DATA_HOME need, since a relative
    // XDG_DATA_HOME is ignored.
    TempDir dir;
};

TEST_F(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
    EXPECT_EQ(run("--help"), 0);
    EXPECT_TRUE(contains(out(), "--headless --keys FILE")) << out();
    EXPECT_TRUE(contains(out(), "perft DEPTH")) << out();
    EXPECT_EQ(err(), "");
    EXPECT_EQ(run("--version"), 0);
    // rfind with position 0 can match only at index 0, so it tests how the text begins; find would
    // also accept the name further on.
    EXPECT_EQ(out().rfind("tarnolis ", 0), 0u) << out();
    EXPECT_TRUE(contains(out(), "GPL-2.0-or-later")) << out();
    EXPECT_EQ(err(), "");
    EXPECT_EQ(run("--frobnicate"), 2);
    EXPECT_TRUE(contains(err(), "unknown option --frobnicate")) << err();
    EXPECT_EQ(out(), "");
}

// An answer that the system refuses to take (standard output on a full
// disk) is no answer: the command fails and says why, in place of a status
// 0 beside an empty or cut file.
TEST_F(CommandLine, AnAnswerThatCannotBeWrittenFailsTheCommand) {
    for (const char* command : {"--help", "--version", "pgn", "fen", "perft 2", "search 1", "bench 1"}) {
        SCOPED_TRACE(command);
        // The shell's redirections are needed here, so run() is bypassed, last stays as it was and
        // the reason is read from the file err, which each pass writes anew. /dev/full fails every
        // write with ENOSPC. A short answer may sit in a buffer until it is flushed, so the
        // program has to check the flush as well as the writes.
        EXPECT_EQ(run_command(tarnolis_binary() + " " + command + " >/dev/full 2>err"), 1);
        EXPECT_EQ(read_file("err"), "tarnolis: cannot write the output: No space left on device\n");
    }
}

TEST_F(CommandLine, AWrongCommandLineIsNamedBeforeTheUsagePage) {
    // The files a.pgn, b.pgn and k do not exist, yet the reasons speak of the arguments: the
    // command line is judged before a file is looked for.
    const struct {
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"frobnicate", "tarnolis: unknown command \"frobnicate\"\n"},
        {"search", "tarnolis: search needs a DEPTH\n"},
        {"perft", "tarnolis: perft needs a DEPTH\n"},
        {"pgn x", "tarnolis: pgn: unexpected argument \"x\"\n"},
        {"fen x", "tarnolis: fen: unexpected argument \"x\"\n"},
        {"uci x", "tarnolis: uci: unexpected argument \"x\"\n"},
        {"bench 3 4", "tarnolis: bench: unexpected argument \"4\"\n"},
        {"load", "tarnolis: load needs a FILE ('-' for standard input)\n"},
        {"load a.pgn b.pgn", "tarnolis: load takes one FILE and --game N, not \"b.pgn\"\n"},
        {"load a.pgn --game 2 --game 1", "tarnolis: load takes --game N once\n"},
        {"--headless --keys k perft 3", "tarnolis: perft stands first: tarnolis perft ...\n"},
        {"--headless --keys", "tarnolis: --keys needs a FILE\n"},
        {"--seed", "tarnolis: --seed needs a number\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run(c.arguments), 2);
        // The reason and the start of the usage page are joined into one prefix, so nothing may
        // stand before the reason or between the two.
        EXPECT_EQ(err().rfind(std::string(c.reason) + "usage: tarnolis ", 0), 0u) << err();
        EXPECT_EQ(out(), "");
    }
    EXPECT_EQ(read_file("tarnolis.ini"), "") << "nothing was started";
}

TEST_F(CommandLine, AGameNumberOutOfRangeIsRefusedWithTheRange) {
    write_file("game.pgn", "1. e4 *\n");
    // 0 and 1000001 lie just outside the two ends, and the twenty digits overflow even 64 bits.
    // "2x" and "+1" would pass a lenient parser as 2 and 1, so the whole text must be digits.
    for (const char* number : {"0", "-1", "1000001", "99999999999999999999", "2x", "", "+1"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(run({"load", "game.pgn", "--game", number}), 2);
        EXPECT_EQ(err(), "tarnolis: --game needs a game number from 1 to 1000000, not \"" + std::string(number) + "\"\n");
    }
    EXPECT_EQ(read_file("aktuagam.tnl"), "") << "nothing was loaded";
}

TEST_F(CommandLine, SeedOutOfRangeIsRefusedWithAReasonBeforeAnythingStarts) {
    write_file("keys.txt", "<Ctrl+X>");
    // 4294967296 is 2^32, one past the largest seed; cut to 32 bits it would become 0 and start a
    // game with the wrong seed. "+5" is refused for its sign although 5 is in range.
    for (const char* seed : {"-3", "99999999999999999999", "4294967296", "12x", "", "+5"}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(run({"--headless", "--keys", "keys.txt", "--seed", seed}), 2);
        EXPECT_TRUE(contains(err(), "--seed takes a whole number from 0 to 4294967295")) << err();
    }
    EXPECT_EQ(read_file("tarnolis.ini"), "") << "nothing was started";
    // The upper end itself is accepted, which also shows that the key script is good and that the
    // refusals above were due to the seed alone.
    EXPECT_EQ(run("--headless --keys keys.txt --seed 4294967295"), 0) << err();
}

TEST_F(CommandLine, AKeyScriptThatCannotBeReadIsRefusedWithTheSystemsReason) {
    // On Linux a folder can be opened for reading and only the read fails, so this case needs the
    // read itself to be checked, where the missing file already fails at the open.
    ASSERT_EQ(mkdir("scripts", 0755), 0);
    EXPECT_EQ(run("--headless --keys scripts"), 2);
    EXPECT_TRUE(contains(err(), "cannot read the key script scripts: Is a directory")) << err();
    EXPECT_EQ(run("--headless --keys missing.keys"), 2);
    EXPECT_TRUE(contains(err(), "missing.keys: No such file or directory")) << err();
    // A device that never ends is refused past the largest script.
    EXPECT_EQ(run("--headless --keys /dev/zero"), 2);
    EXPECT_TRUE(contains(err(), "cannot read the key script /dev/zero: it is larger than 64 MiB")) << err();
    // A refused name of ten million characters is named in a line.
    write_file("long.keys", "<" + std::string(10000000, 'x') + ">");
    EXPECT_EQ(run("--headless --keys long.keys"), 2);
    // The name is cut after 40 characters. The failure text is cut to 200 for the same reason: an
    // uncut message would flood the test's log with ten million characters.
    EXPECT_TRUE(contains(err(), "line 1: unknown key name <" + std::string(40, 'x') + "...>")) << err().substr(0, 200);
    EXPECT_LT(err().size(), 200u);
    EXPECT_EQ(read_file("tarnolis.ini"), "") << "nothing was started";
}

TEST_F(CommandLine, APictureThatCannotBeWrittenIsRefusedBeforeAnythingStarts) {
    ASSERT_EQ(mkdir("pictures", 0755), 0);
    const struct {
        const char* script;
        const char* screenshot;
        const char* reason;
    } cases[] = {
        {"<Ctrl+X>", "missing/end.png", "tarnolis: cannot write the screenshot missing/end.png\n"},
        {"<Ctrl+X>", "pictures", "tarnolis: cannot write the screenshot pictures\n"},
        {"E2E4<Enter><wait><shot:pictures/one.png>\n<shot:missing/two.png>", "",
         "tarnolis: key script keys.txt, line 2: cannot write the picture missing/two.png\n"},
        {"# a comment\n<F1><shot:pictures>", "end.png",
         "tarnolis: key script keys.txt, line 2: cannot write the picture pictures\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        write_file("keys.txt", c.script);
        std::vector<std::string> arguments = {"--headless", "--keys", "keys.txt"};
        if (*c.screenshot) arguments.insert(arguments.end(), {"--screenshot", c.screenshot});
        EXPECT_EQ(run(arguments), 2);
        EXPECT_EQ(err(), c.reason);
        EXPECT_EQ(read_file("tarnolis.ini"), "") << "nothing was started";
        // Finding out whether a picture can be written must leave no file behind, also for the
        // pictures that passed.
        EXPECT_FALSE(std::filesystem::exists("pictures/one.png")) << "no picture of a run that did not start";
        EXPECT_FALSE(std::filesystem::exists("end.png"));
    }
    // The third script without its bad picture runs, so the folder was writable and the missing
    // one.png above came from the refusal.
    write_file("keys.txt", "E2E4<Enter><wait><shot:pictures/one.png>");
    EXPECT_EQ(run("--headless --keys keys.txt"), 0) << err();
    EXPECT_TRUE(std::filesystem::exists("pictures/one.png"));
}

TEST_F(CommandLine, WithoutADisplayTheProgramStopsAndNamesHeadless) {
    // A bare name takes the variable out of the environment and NAME=value sets it. With SDL's
    // offscreen driver a window would open without anyone seeing it, so that setting must be
    // refused like a missing display.
    const std::vector<std::string> environments[] = {
        {"DISPLAY", "WAYLAND_DISPLAY"}, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}, {"SDL_VIDEODRIVER=offscreen"}};
    for (const auto& env : environments) {
        SCOPED_TRACE(env.back());
        // The empty list is spelled with its type because a bare {} would fit both overloads of
        // run() and not compile.
        EXPECT_EQ(run(std::vector<std::string>{}, env), 1) << "HUNG means it ran on unseen until the timeout";
        EXPECT_TRUE(contains(err(), "--headless")) << err();
        EXPECT_EQ(err().rfind("tarnolis: ", 0), 0u) << "the program's own words come first: " << err();
        EXPECT_FALSE(contains(err(), "XDG_RUNTIME_DIR")) << err();
    }
    EXPECT_EQ(read_file("tarnolis.ini"), "") << "nothing was started";
}


// The data folder: a start from a shell keeps the files in the current
// folder, --dir in another, --user-data in the user's data folder (made
// when missing); paths given with other options, and the pictures a key
// script asks for, stay those of the folder the program was started in.
TEST_F(CommandLine, TheDataFilesLiveInTheFolderTheCommandLineNames) {
    ASSERT_EQ(mkdir("start", 0755), 0);
    ASSERT_EQ(mkdir("home", 0755), 0);
    ASSERT_EQ(mkdir("xdg", 0755), 0);
    write_file("start/keys.txt", "<F8>E2E4<Enter><wait><shot:answer.png>");
    const std::string here = dir.path();
    const std::vector<std::string> play = words("--headless --keys keys.txt --screenshot shot.png");
    struct Case {
        const char* what;
        std::vector<std::string> env, folder;
        std::string data;
    };
    // Without XDG_DATA_HOME the folder is HOME/.local/share/tarnolis; an absolute XDG_DATA_HOME
    // wins over HOME and gets /tarnolis added; a relative one counts as not set. --dir takes the
    // folder exactly as given, with nothing added.
    const Case cases[] = {
        {"home", {"XDG_DATA_HOME", "HOME=" + here + "/home"}, {"--user-data"}, here + "/home/.local/share/tarnolis"},
        {"xdg", {"HOME=" + here + "/home", "XDG_DATA_HOME=" + here + "/xdg"}, {"--user-data"}, here + "/xdg/tarnolis"},
        {"relative xdg is ignored", {"HOME=" + here + "/home", "XDG_DATA_HOME=xdg"}, {"--user-data"},
         here + "/home/.local/share/tarnolis"},
        {"dir", {"XDG_DATA_HOME"}, {"--dir", here + "/xdg"}, here + "/xdg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.folder;
        args.insert(args.end(), play.begin(), play.end());
        // Started in start, with the data elsewhere, so that keys.txt and shot.png can only be
        // found in the right place if they are not taken from the data folder.
        last = run_tarnolis({.args = args, .folder = "start", .env = c.env});
        EXPECT_EQ(last.status, 0) << err();
        EXPECT_EQ(records(c.data + "/aktuagam.tnl").at(1), 2) << "the move and the answer are stored";
        EXPECT_NE(read_file(c.data + "/tarnolis.prn"), "") << "the printer file lives with the data";
        EXPECT_NE(read_file("start/shot.png"), "") << "the screenshot goes where the command line says";
        EXPECT_NE(read_file("start/answer.png"), "") << "and so does a picture the key script asks for";
        EXPECT_EQ(read_file("start/aktuagam.tnl"), "") << "nothing is written in the start folder";
        EXPECT_EQ(read_file("start/tarnolis.ini"), "");
        // A second process, started in another folder with the same folder options, must find the
        // stored game again.
        args = c.folder;
        args.push_back("pgn");
        EXPECT_EQ(run(args, c.env), 0) << err();
        EXPECT_TRUE(contains(out(), "1. e4 ")) << out();
        // The cases share folders: home and the relative xdg both use home/.local, the other two
        // use xdg. Data left over would let a later case pass without writing any. xdg is made
        // again because --dir does not create its folder.
        std::filesystem::remove_all("home/.local");
        std::filesystem::remove_all("xdg");
        std::filesystem::create_directory("xdg");
        std::filesystem::remove("start/shot.png");
        std::filesystem::remove("start/answer.png");
    }

    // A relative printer path is taken from the current folder.
    std::vector<std::string> args = words("--dir ../xdg --printer game.prn");
    args.insert(args.end(), play.begin(), play.end());
    last = run_tarnolis({.args = args, .folder = "start"});
    EXPECT_EQ(last.status, 0) << err();
    // The data folder is ../xdg here, so game.prn in start shows that the path was not taken from
    // there; the default printer file must then not appear.
    EXPECT_NE(read_file("start/game.prn"), "");
    EXPECT_EQ(read_file("xdg/tarnolis.prn"), "");
}

TEST_F(CommandLine, AFolderThatCannotBeUsedIsRefusedBeforeAnythingStarts) {
    write_file("keys.txt", "<Ctrl+X>");
    // An ordinary file serves twice: as the --dir folder it gives "Not a directory", and as HOME
    // it makes it impossible to create .local/share below it, whatever rights the user running the
    // test has.
    write_file("plain", "");
    struct Case {
        const char* arguments;
        int status;
        const char* message;
    };
    // Status 2 marks arguments that are wrong in themselves, status 1 a folder that the system
    // refuses.
    const Case cases[] = {
        {"--dir missing pgn", 1, "cannot use the data folder missing: No such file or directory"},
        {"--dir plain --headless --keys keys.txt", 1, "cannot use the data folder plain: Not a directory"},
        {"pgn --dir", 2, "--dir needs a folder"},
        {"--dir . --user-data pgn", 2, "name the data folder once"},
        {"--user-data pgn", 1, "cannot make the data folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run(c.arguments, {"XDG_DATA_HOME", "HOME=" + dir.path() + "/plain"}), c.status);
        EXPECT_TRUE(contains(err(), c.message)) << err();
    }
    struct stat info;
    EXPECT_NE(stat("missing", &info), 0) << "a folder --dir names is not made";
    EXPECT_EQ(read_file("tarnolis.ini"), "") << "nothing was started";
}

}  // namespace
