// Replacing the stored game in one step: a refused new file leaves the old
// game untouched, a journal committed by a stopped program is carried out
// by the next start (with the data files closed, as a command that is not
// the game finds them), and anything else under the journal's name, or left
// under a temporary name, is removed without touching the stored game.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/game_record.h"
#include "files/replace_game.h"
#include "files/storage_faults.h"
#include "platform/record_file.h"
#include "support.h"

namespace {

class ReplaceGame : public ::testing::Test {
protected:
    void SetUp() override {
        forget_storage_faults();
        write_missing_data_files();
        write_records(GAME_FILE, {4, 0, 1234, 1, 0, 8575, 1, 0, 2133, 4, 0, 9786, 4, 0});
        write_records(SETTINGS_FILE, {0, 7, 6, 1, 0, 1, 2, 30, 40});
        old_position_ = read_file(SET_UP_POSITION_FILE);
        old_game_ = read_file(GAME_FILE);
    }
    void TearDown() override {
        record_file::close_all();
        forget_storage_faults();
    }

    // new_game() starts from a set-up position (the standard one with
    // black to move) with one stored record past its count.
    static NewGame new_game() {
        NewGame game;
        game.from_set_up = true;
        game.position = built_in_file_records(STANDARD_POSITION_FILE);
        game.position[POS_HALF_MOVES] = 1;
        game.position[POS_SIDE] = -1;
        game.records = {1, 0, 0, 0, 0};
        game.white_clock = 5;
        game.black_clock = 6;
        return game;
    }

    // folder_names() is every name in the folder.
    static std::vector<std::string> folder_names() {
        std::vector<std::string> names;
        FILE* listing = popen("ls -A", "r");
        char line[512];
        while (listing && fgets(line, sizeof line, listing)) names.emplace_back(line, strcspn(line, "\n"));
        if (listing) pclose(listing);
        return names;
    }

    TempDir dir;
    std::string old_position_;
    std::string old_game_;
};

TEST_F(ReplaceGame, TheNewGameReplacesPositionRecordAndClocksAndNothingIsLeftBeside) {
    const std::vector<std::string> before = folder_names();
    ASSERT_TRUE(record_file::open(CH_GAME, GAME_FILE, 2));
    std::string reason;
    ASSERT_EQ(replace_game(new_game(), reason), Replacement::done) << reason;

    EXPECT_EQ(decode_records(read_file(SET_UP_POSITION_FILE)), new_game().position);
    EXPECT_EQ(decode_records(read_file(GAME_FILE)), (std::vector<int16_t>{1, 1, 0, 0, 0}));
    EXPECT_EQ(record_file::read_int(CH_GAME, GAME_START_FLAG), 1) << "the open channel reads the new file";
    const std::vector<int> settings = records(SETTINGS_FILE);
    EXPECT_EQ(settings[8], 5);
    EXPECT_EQ(settings[9], 6);
    EXPECT_EQ(settings[2], 7) << "the other settings stay";
    EXPECT_EQ(folder_names(), before);
}

TEST_F(ReplaceGame, AFolderThatRefusesTheNewFilesKeepsTheOldGameWhole) {
    for (const char* refused : {SET_UP_POSITION_FILE, GAME_FILE, JOURNAL_FILE}) {
        SCOPED_TRACE(refused);
        const std::vector<std::string> before = folder_names();
        record_file::WriteFaultScope fault([refused](const std::string& path, int) { return path == refused ? ENOSPC : 0; });
        std::string reason;
        EXPECT_EQ(replace_game(new_game(), reason), Replacement::refused);
        EXPECT_EQ(reason, "No space left on device");
        EXPECT_EQ(read_file(SET_UP_POSITION_FILE), old_position_);
        EXPECT_EQ(read_file(GAME_FILE), old_game_);
        EXPECT_EQ(records(SETTINGS_FILE)[8], 30);
        EXPECT_EQ(folder_names(), before);
    }
}

// A program stopped just after the commit: the next start finishes it, and
// a reader meanwhile already sees the new game.
TEST_F(ReplaceGame, ACommittedJournalIsCarriedOutByTheNextStart) {
    const std::vector<std::string> before = folder_names();
    int writes = 0;
    std::string reason;
    {
        record_file::WriteFaultScope fault([&writes](const std::string& path, int) {
            // The fourth write is the journal taking its name; from the
            // fifth, the first rename, on nothing reaches the disk, as if
            // the program had stopped there.
            (void)path;
            return ++writes >= 5 ? EIO : 0;
        });
        testing::internal::CaptureStderr();
        EXPECT_EQ(replace_game(new_game(), reason), Replacement::unfinished);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(reason, "lastpos.tnl cannot be replaced (Input/output error)");
    }
    ASSERT_EQ(read_file(GAME_FILE), old_game_);
    ASSERT_EQ(records(SETTINGS_FILE)[8], 30);
    const std::string pending = committed_file(GAME_FILE);
    EXPECT_NE(pending, GAME_FILE);
    EXPECT_EQ(decode_records(read_file(pending)), (std::vector<int16_t>{1, 1, 0, 0, 0}));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(finish_replaced_game(reason));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(decode_records(read_file(SET_UP_POSITION_FILE)), new_game().position);
    EXPECT_EQ(decode_records(read_file(GAME_FILE)), (std::vector<int16_t>{1, 1, 0, 0, 0}));
    EXPECT_EQ(records(SETTINGS_FILE)[8], 5);
    EXPECT_EQ(records(SETTINGS_FILE)[9], 6);
    EXPECT_EQ(folder_names(), before);
    EXPECT_EQ(committed_file(GAME_FILE), GAME_FILE);
}

// A running game whose new game the folder takes only in part (a step of
// the journal refused) goes on in memory; the storage notice names the
// file the folder refused and the system's reason, as for any refused
// write, and the journal is kept for the next start.
TEST_F(ReplaceGame, AStepRefusedInARunningGameIsNoticedWithItsFileAndReason) {
    struct Case {
        int refused_write;  // the first write refused: 5 is the first rename
        const char* reason;
        const char* notice;
    };
    const Case cases[] = {
        {5, "lastpos.tnl cannot be replaced (Input/output error)", "Not saved: lastpos.tnl (Input/output error)"},
        {6, "aktuagam.tnl cannot be replaced (Input/output error)", "Not saved: aktuagam.tnl (Input/output error)"},
        {7, "tarnolis.ini cannot be written (Input/output error)", "Not saved: tarnolis.ini (Input/output error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused_write);
        ASSERT_TRUE(record_file::open(CH_GAME, GAME_FILE, 2));
        int writes = 0;
        std::string reason;
        {
            record_file::WriteFaultScope fault(
                [&writes, &c](const std::string&, int) { return ++writes >= c.refused_write ? EIO : 0; });
            testing::internal::CaptureStderr();
            EXPECT_EQ(replace_game(new_game(), reason), Replacement::unfinished);
            testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(storage_notice(80), c.notice);
        EXPECT_EQ(access(JOURNAL_FILE, F_OK), 0) << "the journal stays";
        record_file::close_all();
        forget_storage_faults();
        ASSERT_TRUE(finish_replaced_game(reason)) << reason;
    }
}

// What stands under the journal's name and is not a whole journal of the
// program is removed; the stored game and the files the journal names
// stay as they are (a rename to a file outside the folder is never made).
TEST_F(ReplaceGame, AnythingElseUnderTheJournalsNameIsRemovedAndTheStoredGameKept) {
    std::string reason;
    write_file("aktuagam.tnl.tmp-abc123", "new game");
    write_file("elsewhere", "not to be moved");
    const std::string heading = "tarnolis game replacement 1\n";
    const std::string rename = "rename aktuagam.tnl.tmp-abc123 aktuagam.tnl\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"no end line (cut short)", heading + rename + "clocks 1 2\n"},
        {"no clocks", heading + rename + "end\n"},
        {"another heading", "tarnolis game replacement 2\n" + rename + "clocks 1 2\nend\n"},
        {"a rename of a file that is no temporary file", heading + "rename elsewhere aktuagam.tnl\nclocks 1 2\nend\n"},
        {"a rename to another name", heading + "rename aktuagam.tnl.tmp-abc123 ../x\nclocks 1 2\nend\n"},
        {"a clock out of range", heading + rename + "clocks 1 40000\nend\n"},
        {"lines after the end", heading + rename + "clocks 1 2\nend\nend\n"},
        {"random bytes", std::string("\x01\xff\x00zz", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(JOURNAL_FILE, c.text);
        EXPECT_EQ(committed_file(GAME_FILE), GAME_FILE);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(finish_replaced_game(reason));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("tarnolis.jnl is not a whole game replacement"),
                  std::string::npos);
        struct stat info;
        EXPECT_NE(lstat(JOURNAL_FILE, &info), 0);
        EXPECT_EQ(read_file(GAME_FILE), old_game_);
        EXPECT_EQ(read_file("elsewhere"), "not to be moved");
        EXPECT_EQ(records(SETTINGS_FILE)[8], 30);
        write_file("aktuagam.tnl.tmp-abc123", "new game");  // removed as a left-over
    }

    // A link under the journal's name is removed, not followed.
    ASSERT_EQ(symlink("elsewhere", JOURNAL_FILE), 0);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(finish_replaced_game(reason));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(record_file::is_symbolic_link(JOURNAL_FILE));
    EXPECT_EQ(read_file("elsewhere"), "not to be moved");
}

TEST_F(ReplaceGame, FilesLeftUnderTemporaryNamesAreRemovedAndOnlyThose) {
    std::string reason;
    const std::vector<std::string> before = folder_names();
    for (const char* left : {"aktuagam.tnl.tmp-Ab3dE9", "lastpos.tnl.tmp-000000", "tarnolis.jnl.tmp-zzzzzz",
                             "oceneni.tnl.tmp-q1w2e3", "aktuagam.tnl.damaged.tmp-a1b2c3"})
        write_file(left, "x");
    const std::vector<std::string> kept = {"aktuagam.tnl.tmp-Ab3dE", "aktuagam.tnl.tmp-Ab3dE9x", "notes.tmp-abcdef",
                                           "aktuagam.tnl.tmp-Ab_dE9"};
    for (const std::string& name : kept) write_file(name, "mine");
    EXPECT_TRUE(finish_replaced_game(reason));
    std::vector<std::string> expected = before;
    expected.insert(expected.end(), kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> found = folder_names();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

// The stored game as the files hold it, copies included: every file a
// replacement touches.
std::string stored_files() {
    std::string all;
    for (const std::string name : {SET_UP_POSITION_FILE, GAME_FILE, "aktuagam.tnl.before-load", "lastpos.tnl.before-load"})
        all += name + ": " + read_file(name) + "\n";
    const std::vector<int> settings = records(SETTINGS_FILE);
    return all + "clocks " + std::to_string(settings[8]) + " " + std::to_string(settings[9]);
}

// Each step of a replacement fails in turn, once (an I/O error) and for
// good (until the fault is gone): before the commit the stored game stays
// the old one; after it the journal stays, a reader sees the new game, and
// the next start finishes it, or, while the step still fails, says which
// file and why. No run leaves a mixture of the two games.
TEST_F(ReplaceGame, EveryStepThatFailsLeavesTheOldGameOrTheNewOneNeverAMixture) {
    std::string reason;
    NewGame game = new_game();
    game.keep = {GAME_FILE, SET_UP_POSITION_FILE};
    const std::string old_files = stored_files();
    const std::vector<std::string> old_names = folder_names();

    // Step 1. The whole replacement once, to count its steps and to see
    // the new game.
    int steps = 0;
    {
        record_file::WriteFaultScope counting([&steps](const std::string&, int) { return ++steps, 0; });
        ASSERT_EQ(replace_game(game, reason), Replacement::done) << reason;
    }
    const std::string new_files = stored_files();
    const std::string new_game_bytes = read_file(GAME_FILE);
    const std::string new_position_bytes = read_file(SET_UP_POSITION_FILE);
    ASSERT_NE(new_files, old_files);
    auto journal_stands = [] {
        struct stat info;
        return lstat(JOURNAL_FILE, &info) == 0;
    };
    // 2 copies, 2 new files, the journal and its commit, 4 renames, 2
    // clocks and their sync, the journal's removal.
    ASSERT_EQ(steps, 14);

    for (const bool for_good : {false, true}) {
        for (int failing = 1; failing <= steps; ++failing) {
            SCOPED_TRACE(std::string(for_good ? "for good" : "once") + ", step " + std::to_string(failing));
            // The old game again, copies as they were before.
            record_file::close_all();
            write_records(GAME_FILE, {4, 0, 1234, 1, 0, 8575, 1, 0, 2133, 4, 0, 9786, 4, 0});
            write_records(SETTINGS_FILE, {0, 7, 6, 1, 0, 1, 2, 30, 40});
            write_file(SET_UP_POSITION_FILE, old_position_);
            std::remove("aktuagam.tnl.before-load");
            std::remove("lastpos.tnl.before-load");
            ASSERT_EQ(stored_files(), old_files);

            int step = 0;
            std::optional<record_file::WriteFaultScope> fault;
            fault.emplace([&step, failing, for_good](const std::string&, int) {
                ++step;
                return step == failing || (for_good && step > failing) ? EIO : 0;
            });
            testing::internal::CaptureStderr();
            const Replacement result = replace_game(game, reason);
            testing::internal::GetCapturedStderr();
            ASSERT_NE(result, Replacement::done);
            if (result == Replacement::refused) {
                // What a failing disk kept of the new files goes at the
                // next start.
                fault.reset();
                EXPECT_EQ(stored_files(), old_files);
                EXPECT_FALSE(journal_stands());
                std::string why;
                EXPECT_TRUE(finish_replaced_game(why)) << why;
                EXPECT_EQ(folder_names(), old_names);
                continue;
            }

            // Committed: a reader sees the new game meanwhile.
            EXPECT_TRUE(journal_stands());
            EXPECT_EQ(read_file(committed_file(GAME_FILE)), new_game_bytes);
            EXPECT_EQ(read_file(committed_file(SET_UP_POSITION_FILE)), new_position_bytes);
            if (for_good) {
                std::string why;
                EXPECT_FALSE(finish_replaced_game(why));
                EXPECT_NE(why.find("(Input/output error)"), std::string::npos) << why;
                EXPECT_TRUE(journal_stands());
            }
            fault.reset();
            std::string why;
            EXPECT_TRUE(finish_replaced_game(why)) << why;
            EXPECT_EQ(stored_files(), new_files);
            EXPECT_FALSE(journal_stands());
        }
    }
}

}  // namespace
