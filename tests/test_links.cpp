// Symbolic links in the data folder are never followed: a link where a
// data file, its temporary file or a kept copy should be leaves what it
// points to as it was (or never made), the link is named on standard error
// and, for a data file, on the notice row above the board, and the game
// goes on. A printer path the user names is theirs, a link included.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "screen_reader.h"
#include "screenshot.h"
#include "support.h"

namespace {

class Links : public ::testing::Test {
protected:
    void SetUp() override {
        mkdir("outside", 0755);
        write_file("outside/target", "not the program's\n");
    }
    // play(keys, options) runs the game in the folder with the key script;
    // err() is what it wrote to standard error.
    int play(const std::string& keys, const std::string& options = "") {
        write_file("keys", keys);
        last = run_tarnolis({.args = words("--headless --keys keys --screenshot shot.png " + options),
                             .timeout_seconds = 60});
        return last.status;
    }
    std::string err() { return last.err; }
    RunResult last;
    static bool exists(const char* path) {
        struct stat info;
        return lstat(path, &info) == 0;
    }
    TempDir dir;
};

const char* const MOVE = "<wait>TI<Enter>B1<Enter><wait>e2e4<Enter><wait>";
const char* const EDITOR = "<wait><F4><F10><Enter><Enter><Enter><Enter><Enter><wait>";
const char* const PRINT = "<wait>DR<Enter><wait>e2e4<Enter><wait>";

TEST_F(Links, ALinkInPlaceOfAFileOfTheFolderIsNotFollowed) {
    struct Case {
        const char* link;    // the name planted as a link to outside/target
        const char* keys;    // what the run does that would write through it
        const char* said;    // what standard error says
        const char* notice;  // the start of the notice row ("" when none)
    };
    const Case cases[] = {
        {"tarnolis.ini", MOVE, "tarnolis.ini is a symbolic link, which is not followed",
         "Symbolic link, not used: tarnolis.ini"},
        {"aktuagam.tnl", MOVE, "aktuagam.tnl is a symbolic link, which is not followed",
         "Symbolic link, not used: aktuagam.tnl"},
        {"oceneni.tnl", MOVE, "oceneni.tnl is a symbolic link, which is not followed",
         "Symbolic link, not used: oceneni.tnl"},
        {"lastpos.tnl", EDITOR, "lastpos.tnl is a symbolic link, which is not followed",
         "Symbolic link, not used: lastpos.tnl"},
        // The names temporary files had once: planted, they are left alone.
        {"lastpos.tnl.tmp", EDITOR, "", ""},
        {"aktuagam.tnl.tmp", EDITOR, "", ""},
        {"tarnolis.prn", PRINT, "printer tarnolis.prn: is a symbolic link, which is not followed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        run_command("rm -f *.tnl *.ini *.dat *.teo *.tmp *.prn");
        ASSERT_EQ(symlink("outside/target", c.link), 0);
        EXPECT_EQ(play(c.keys), 0) << err();
        EXPECT_EQ(read_file("outside/target"), "not the program's\n");
        EXPECT_TRUE(exists(c.link));
        if (c.said[0] != '\0') {
            EXPECT_NE(err().find(c.said), std::string::npos) << err();
        } else {
            EXPECT_EQ(err(), "");
        }
        ASSERT_TRUE(load_screenshot("shot.png"));
        const std::string row = screen_reader::text(4, 1, 52);
        EXPECT_EQ(row.substr(0, std::string(c.notice).size()), c.notice) << row;
        ::unlink(c.link);
    }
}

// A dangling link where the copy of a damaged game record would go: the
// copy takes the next name, and nothing is made where the link points.
TEST_F(Links, ADanglingLinkInPlaceOfTheDamagedCopyIsPassedOver) {
    write_records("aktuagam.tnl", {500, 0, 3555, 1, 0});
    ASSERT_EQ(symlink("outside/made-by-the-program", "aktuagam.tnl.damaged"), 0);
    EXPECT_EQ(play("<wait>"), 0) << err();
    EXPECT_FALSE(exists("outside/made-by-the-program"));
    EXPECT_NE(err().find("a copy is kept as aktuagam.tnl.damaged2"), std::string::npos) << err();
    EXPECT_EQ(decode_records(read_file("aktuagam.tnl.damaged2")), (std::vector<int16_t>{500, 0, 3555, 1, 0}));
}

TEST_F(Links, APrinterTheUserNamesIsWrittenThroughItsLink) {
    ASSERT_EQ(symlink("outside/target", "printer-link"), 0);
    EXPECT_EQ(play(PRINT, "--printer printer-link"), 0) << err();
    EXPECT_NE(read_file("outside/target").find("e2"), std::string::npos) << read_file("outside/target");
}

}  // namespace
