// The command line as a user meets it: the help and version pages, options
// refused with a reason before anything starts, and the refusal to run
// without a display unless --headless is asked for.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "support.h"

namespace {

class CommandLine : public ::testing::Test {
protected:
    // run(command_line, env) runs the program in the test's folder; its
    // output goes to out.txt and err.txt.
    int run(const std::string& arguments, const std::string& env = "") {
        return run_command(env + " timeout 30 " + tarnolis_binary() + " " + arguments +
                           " < /dev/null > out.txt 2> err.txt");
    }
    std::string out() { return read_file("out.txt"); }
    std::string err() { return read_file("err.txt"); }
    static bool contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    TempDir dir;
};

TEST_F(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
    EXPECT_EQ(run("--help"), 0);
    EXPECT_TRUE(contains(out(), "--headless --keys FILE")) << out();
    EXPECT_TRUE(contains(out(), "perft DEPTH")) << out();
    EXPECT_EQ(err(), "");
    EXPECT_EQ(run("--version"), 0);
    EXPECT_EQ(out().rfind("tarnolis ", 0), 0u) << out();
    EXPECT_EQ(err(), "");
    EXPECT_EQ(run("--frobnicate"), 2);
    EXPECT_TRUE(contains(err(), "unknown option --frobnicate")) << err();
    EXPECT_EQ(out(), "");
}

TEST_F(CommandLine, SeedOutOfRangeIsRefusedWithAReasonBeforeAnythingStarts) {
    write_file("keys.txt", "<Ctrl+X>");
    for (const char* seed : {"-3", "99999999999999999999", "4294967296", "12x", "", "+5"}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(run("--headless --keys keys.txt --seed '" + std::string(seed) + "'"), 2);
        EXPECT_TRUE(contains(err(), "--seed takes a whole number from 0 to 4294967295")) << err();
    }
    EXPECT_EQ(read_file("tarnolis.ini"), "") << "nothing was started";
    EXPECT_EQ(run("--headless --keys keys.txt --seed 4294967295"), 0) << err();
}

TEST_F(CommandLine, AKeyScriptThatCannotBeReadIsRefusedWithTheSystemsReason) {
    ASSERT_EQ(mkdir("scripts", 0755), 0);
    EXPECT_EQ(run("--headless --keys scripts"), 2);
    EXPECT_TRUE(contains(err(), "cannot read the key script scripts: Is a directory")) << err();
    EXPECT_EQ(run("--headless --keys missing.keys"), 2);
    EXPECT_TRUE(contains(err(), "missing.keys: No such file or directory")) << err();
    EXPECT_EQ(read_file("tarnolis.ini"), "") << "nothing was started";
}

TEST_F(CommandLine, WithoutADisplayTheProgramStopsAndNamesHeadless) {
    for (const char* env : {"env -u DISPLAY -u WAYLAND_DISPLAY", "env SDL_VIDEODRIVER=offscreen"}) {
        SCOPED_TRACE(env);
        EXPECT_EQ(run("", env), 1) << "124 means it ran on unseen until the timeout";
        EXPECT_TRUE(contains(err(), "--headless")) << err();
    }
    EXPECT_EQ(read_file("tarnolis.ini"), "") << "nothing was started";
}

}  // namespace
