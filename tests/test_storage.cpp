// Data files that fail: writes the system refuses (the game goes on in
// memory and the file is named once), files that cannot be read or are
// damaged (built-in contents take their place and the file is named), and
// a damaged game record, of which a copy is kept. Whole-program runs in a
// read-only folder and on a full file system need a private mount and are
// skipped where the system allows none.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "control/game_start.h"
#include "control/move_entry.h"
#include "control/notices.h"
#include "control/startup.h"
#include "control/take_back.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "files/messages.h"
#include "files/position_records.h"
#include "files/replace_game.h"
#include "files/storage_faults.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "screen_reader.h"
#include "screenshot.h"
#include "state/game_state.h"
#include "state/square.h"
#include "support.h"

namespace {

using screen_reader::text;

int sq(const char* name) { return 10 * (name[1] - '0' + 1) + (name[0] - 'a' + 1); }

class Storage : public ::testing::Test {
protected:
    void SetUp() override { forget_storage_faults(); }
    void TearDown() override {
        record_file::close_all();
        forget_storage_faults();
    }

    // start() comes up as the program does, up to the loaded game.
    void start() { bring_up(BringUp::game); }

    TempDir dir;
};

TEST_F(Storage, ARefusedGameRecordIsNamedOnceAndTheGameGoesOnInMemory) {
    start();
    const std::string on_disk = read_file("aktuagam.tnl");
    record_file::WriteFaultScope fault([](const std::string& path, int) { return path == GAME_FILE ? ENOSPC : 0; });
    testing::internal::CaptureStderr();
    ASSERT_EQ(play_move_text("E2E4"), 1);
    ASSERT_EQ(play_move_text("E7E5"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tarnolis: aktuagam.tnl cannot be written (No space left on device); "
              "the game goes on in memory and will not be saved\n");
    EXPECT_EQ(read_file("aktuagam.tnl"), on_disk);
    EXPECT_EQ(record_file::read_int(CH_GAME, GAME_COUNT), 2);

    // The notice row names the file and the reason, and it stays there
    // after the screen is cleared.
    show_notices(false);
    EXPECT_EQ(text(4, 1, 49), "Not saved: aktuagam.tnl (No space left on device)");
    EXPECT_EQ(screen_reader::cell_colour(4, 1), console::LIGHT_RED);

    // Take-back replays the moves the disk refused.
    take_back();
    EXPECT_EQ(half_move_count, 1);
    EXPECT_EQ(board[sq("e4")], PAWN);
    EXPECT_EQ(board[sq("e7")], -PAWN);
    EXPECT_EQ(text(4, 1, 49), "Not saved: aktuagam.tnl (No space left on device)");
}

// Several refused files: the notice row says in words how many, and
// whether the game is among them, in the longest words that leave room for
// the reason on its 52 columns.
TEST_F(Storage, SeveralRefusedFilesAreCountedInWordsOnTheNoticeRow) {
    const std::vector<std::string> eleven = {"tarnolis.ini", "aktuagam.tnl", "lastpos.tnl", "zaklpos.tnl",
                                             "oceneni.tnl",  "level.dat",    "sour-xy.dat", "tarnolis.teo",
                                             "vyst-cze.dat", "vyst-eng.dat", "vyst-ger.dat"};
    struct Case {
        std::vector<std::string> names;
        const char* reason;
        const char* row;
    };
    const Case cases[] = {
        {{"tarnolis.ini"}, "Permission denied", "Not saved: tarnolis.ini (Permission denied)"},
        {{"tarnolis.ini", "aktuagam.tnl"}, "Permission denied", "Not saved: the game and 1 file (Permission denied)"},
        {eleven, "Permission denied", "Not saved: the game and 10 files (Permission denied)"},
        {eleven, "Read-only file system", "Not saved: game and 10 files (Read-only file system)"},
        {eleven, "No space left on device", "Not saved: game, 10 files (No space left on device)"},
        {{"tarnolis.ini", "level.dat", "tarnolis.prn"}, "Disk quota exceeded",
         "Not saved: 3 files (Disk quota exceeded)"},
    };
    for (const Case& c : cases) {
        forget_storage_faults();
        testing::internal::CaptureStderr();
        for (const std::string& name : c.names) note_unwritable_file(name, c.reason);
        testing::internal::GetCapturedStderr();
        show_notices(true);
        EXPECT_EQ(text(4, 1, static_cast<int>(std::string(c.row).size())), c.row);
    }
}

// A full disk takes the count (record 1, a record the file has already)
// but refuses the records past the end of the file: the count on the disk
// must still name only half-moves the file holds, even once the disk has
// room again, so the next start finds a sound game record.
TEST_F(Storage, AFullDiskNeverLeavesACountOfHalfMovesTheFileDoesNotHold) {
    start();
    ASSERT_EQ(play_move_text("E2E4"), 1);
    const std::string saved = read_file("aktuagam.tnl");
    bool full = true;
    std::optional<record_file::WriteFaultScope> fault;
    fault.emplace([&full](const std::string& path, int record) {
        return full && path == GAME_FILE && record > 5 ? ENOSPC : 0;
    });
    testing::internal::CaptureStderr();
    ASSERT_EQ(play_move_text("E7E5"), 1);
    full = false;  // room again
    ASSERT_EQ(play_move_text("G1F3"), 1);
    testing::internal::GetCapturedStderr();
    std::vector<int> on_disk = records("aktuagam.tnl");
    EXPECT_EQ(on_disk[1], 1) << "the count names only e2e4, the half-move the file holds";
    EXPECT_EQ(read_file("aktuagam.tnl").substr(0, 10), saved.substr(0, 10));
    EXPECT_EQ(record_file::read_int(CH_GAME, GAME_COUNT), 3) << "the game goes on in memory";
    take_back();
    EXPECT_EQ(half_move_count, 2);
    EXPECT_EQ(records("aktuagam.tnl")[1], 1);

    // The next start reads a sound record of one half-move.
    fault.reset();
    record_file::close_all();
    forget_storage_faults();
    testing::internal::CaptureStderr();
    start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(half_move_count, 1);
    EXPECT_EQ(board[sq("e4")], PAWN);
}

// A folder where the standard position file should be: the game and
// tarnolis pgn describe it in the same words.
TEST_F(Storage, AFolderInPlaceOfTheStandardPositionIsDescribedAlikeByTheGameAndByPgn) {
    ASSERT_EQ(mkdir(STANDARD_POSITION_FILE, 0755), 0);
    write_file("keys", "<wait>");
    const RunResult game = run_tarnolis({.args = words("--headless --keys keys")});
    ASSERT_EQ(game.status, 0);
    const RunResult pgn = run_tarnolis({.args = {"pgn"}});
    ASSERT_EQ(pgn.status, 0);
    const std::string said = "tarnolis: zaklpos.tnl cannot be read (Is a directory); the built-in contents are used "
                             "instead\n";
    EXPECT_EQ(game.err, said);
    EXPECT_EQ(pgn.err, said);
}

TEST_F(Storage, AnUnreadableSettingsFileGivesTheBuiltInSettings) {
    ASSERT_EQ(mkdir(SETTINGS_FILE, 0755), 0);
    testing::internal::CaptureStderr();
    start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("tarnolis.ini cannot be read (Is a directory); the built-in contents are used"),
              std::string::npos)
        << err;
    // English, the normal mode, the default level and square colours.
    EXPECT_EQ(read_setting(SET_LANGUAGE), 2);
    EXPECT_EQ(message_text(86), "Move/command");
    EXPECT_EQ(play_mode, 1);
    EXPECT_EQ(level, 7);
    EXPECT_EQ(read_setting(SET_COLOUR_A), 7);
    EXPECT_EQ(read_setting(SET_COLOUR_B), 6);
    show_notices(false);
    EXPECT_EQ(text(4, 1, 44), "Unreadable, built-in data used: tarnolis.ini");
}

TEST_F(Storage, SettingsOutsideTheirRangesAreMendedClocksIncluded) {
    write_file(SETTINGS_FILE, std::string(2 * SETTINGS_RECORDS, '\xFF'));  // every record -1
    testing::internal::CaptureStderr();
    start();
    // The file is named as damaged, with what was put right.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tarnolis: tarnolis.ini is damaged (the language is -1, the play mode is -1, the level is -1, the "
              "square colours are -1 and -1, white's clock is -1, black's clock is -1); those settings are set to "
              "their defaults\n");
    show_notices(false);
    EXPECT_EQ(text(4, 1, 41), "Damaged, built-in data used: tarnolis.ini");
    EXPECT_EQ(read_setting(SET_LANGUAGE), 2);
    EXPECT_EQ(play_mode, 1);
    EXPECT_EQ(level, 7);
    EXPECT_EQ(read_setting(SET_COLOUR_A), 7);
    EXPECT_EQ(read_setting(SET_WHITE_CLOCK), 0);
    EXPECT_EQ(read_setting(SET_BLACK_CLOCK), 0);
    EXPECT_EQ(white_clock, 0);
    EXPECT_EQ(black_clock, 0);

    // On a level with periods a clock may lie below 0 by up to a period.
    struct Case {
        int level, clock, kept;
    };
    for (const Case& c : {Case{7, 32767, 32767}, Case{7, -1, 0}, Case{28, -60, -60}, Case{28, -32000, 0}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.clock));
        write_setting(SET_LEVEL, static_cast<int16_t>(c.level));
        write_setting(SET_WHITE_CLOCK, static_cast<int16_t>(c.clock));
        testing::internal::CaptureStderr();
        read_play_settings();
        EXPECT_EQ(testing::internal::GetCapturedStderr().empty(), c.kept == c.clock);
        EXPECT_EQ(read_setting(SET_WHITE_CLOCK), c.kept);
    }
}

TEST_F(Storage, ADamagedMessageFileGivesTheBuiltInEnglishTexts) {
    struct Case {
        const char* name;
        int language;
        std::string content;
    };
    std::string control_codes(MESSAGE_COUNT * MESSAGE_LENGTH, 'A');
    control_codes[30] = '\x07';
    const Case cases[] = {
        {"vyst-eng.dat", 2, std::string(MESSAGE_COUNT * MESSAGE_LENGTH, '\xFF')},
        {"vyst-eng.dat", 2, std::string(100, 'A')},
        {"vyst-ger.dat", 1, control_codes},
    };
    bring_up(BringUp::data_files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" of ") + std::to_string(c.content.size()) + " bytes");
        write_file(c.name, c.content);
        testing::internal::CaptureStderr();
        open_message_file(c.language);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string(c.name) + " is damaged"), std::string::npos) << err;
        EXPECT_EQ(take_damaged_files(), std::vector<std::string>{c.name});
        EXPECT_EQ(message_text(86), "Move/command");
        EXPECT_EQ(read_file(c.name), c.content) << "the file itself is left as it is";
    }
}

TEST_F(Storage, ADamagedGameRecordIsNamedAndACopyIsKept) {
    struct Case {
        const char* what;
        std::vector<int16_t> records;
        int replayed;
    };
    const Case cases[] = {
        {"a count past the file", {9, 0, 3555, 1, 4500, 8565, 1, 7500}, 2},
        {"a negative count", {-4, 0, 3555, 1, 4500}, 0},
        {"a changed byte", {2, 0, 3555, 1, 4500, 8545, 1, 7500}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record_file::close_all();
        std::remove("aktuagam.tnl.damaged");
        const std::string bytes = encode_records(c.records);
        write_file(GAME_FILE, bytes);
        testing::internal::CaptureStderr();
        start();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("aktuagam.tnl is damaged"), std::string::npos) << err;
        EXPECT_NE(err.find("a copy is kept as aktuagam.tnl.damaged"), std::string::npos) << err;
        EXPECT_EQ(read_file("aktuagam.tnl.damaged"), bytes);
        EXPECT_EQ(half_move_count, c.replayed);
        // What the game kept of the record is said, not "built-in data".
        const std::string kept = "the first " + std::to_string(c.replayed) + " half-move" + (c.replayed == 1 ? "" : "s");
        EXPECT_NE(err.find("the game keeps " + kept), std::string::npos) << err;
        show_notices(false);
        const std::string notice = "aktuagam.tnl damaged: kept " + kept;
        EXPECT_EQ(text(4, 1, static_cast<int>(notice.size())), notice);

        // The next start makes no second copy of the same record.
        record_file::close_all();
        testing::internal::CaptureStderr();
        start();
        err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("a copy is kept already"), std::string::npos) << err;
        struct stat info;
        EXPECT_NE(stat("aktuagam.tnl.damaged2", &info), 0);
    }
}

TEST_F(Storage, AShortTableAndADamagedGameAreBothNamedEachOnce) {
    // A level file of one record, and a game record whose count runs past
    // it and whose stored move is no move (two faults of one file).
    write_file(LEVEL_FILE, "xx");
    write_file(GAME_FILE, encode_records({9, 0, 3545, 1, 0}));
    testing::internal::CaptureStderr();
    start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("level.dat is damaged (1 of its 108 records)"), std::string::npos) << err;
    EXPECT_EQ(read_file(LEVEL_FILE), "xx") << "the file itself is left as it is";
    for (int record : {1, 40, 106})
        EXPECT_EQ(read_level_record(record), built_in_record(LEVEL_FILE, record)) << record;
    show_notices(false);
    EXPECT_EQ(text(4, 1, 52), "aktuagam.tnl damaged: kept the first 1 half-move; Da");
}

TEST_F(Storage, ALevelTableWithARecordOutOfRangeIsNamedAndTheBuiltInOneUsed) {
    // One record changed in the built-in table. A level's seconds and moves
    // are never below 0 and at least 1 where its class uses them (seconds:
    // B, C, D; moves: B); every depth is 1..14.
    struct Case {
        int record, value;
        const char* reason;  // "" when the table is sound
    };
    const Case cases[] = {
        {9, 20000, "record 9, the depth of A3, is 20000, not 1..14"},
        {3, 0, "record 3, the depth of A1, is 0, not 1..14"},
        {108, 15, "record 108, the depth of D9, is 15, not 1..14"},
        {1, -1, "record 1, the seconds of A1, is -1, not 0..32767"},
        {82, 0, "record 82, the seconds of D1, is 0, not 1..32767"},
        {55, -600, "record 55, the seconds of C1, is -600, not 1..32767"},
        {29, 0, "record 29, the moves of B1, is 0, not 1..32767"},
        {56, -1, "record 56, the moves of C1, is -1, not 0..32767"},
        {9, 14, ""},
        {1, 32767, ""},
        {29, 1, ""},
        {83, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.record) + " = " + std::to_string(c.value));
        std::vector<int16_t> records = built_in_file_records(LEVEL_FILE);
        records[c.record - 1] = static_cast<int16_t>(c.value);
        const std::string bytes = encode_records(records);
        write_file(LEVEL_FILE, bytes);
        testing::internal::CaptureStderr();
        start();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read_file(LEVEL_FILE), bytes) << "the file itself is left as it is";
        show_notices(false);
        if (*c.reason == '\0') {
            EXPECT_EQ(err.find("level.dat"), std::string::npos) << err;
            EXPECT_EQ(read_level_record(c.record), c.value);
        } else {
            EXPECT_NE(err.find(std::string("level.dat is damaged (") + c.reason + ")"), std::string::npos) << err;
            EXPECT_EQ(read_level_record(c.record), built_in_record(LEVEL_FILE, c.record));
            EXPECT_EQ(text(4, 1, 40), "Damaged, built-in data used: level.dat  ");
        }
        record_file::close_all();
        forget_storage_faults();
    }
}

TEST_F(Storage, AShortSettingsFileIsCompletedFromTheBuiltInSettings) {
    // Three records kept (orientation and colours); the level, the play
    // mode and the language must not read as 0 (level 0, automatic play,
    // the first language).
    write_file(SETTINGS_FILE, encode_records({1, 9, 12}));
    testing::internal::CaptureStderr();
    start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("tarnolis.ini is damaged (3 of its"), std::string::npos) << err;
    EXPECT_EQ(read_setting(SET_BOARD_FLIPPED), 1);
    EXPECT_EQ(read_setting(SET_COLOUR_B), 12);
    for (int record : {SET_LEVEL, SET_PLAY_MODE, SET_LANGUAGE})
        EXPECT_EQ(read_setting(record), built_in_record(SETTINGS_FILE, record)) << record;
    EXPECT_EQ(play_mode, built_in_record(SETTINGS_FILE, SET_PLAY_MODE));
    const std::vector<int16_t> stored = decode_records(read_file(SETTINGS_FILE));
    ASSERT_GE(stored.size(), static_cast<size_t>(SET_LANGUAGE));
    EXPECT_EQ(stored[SET_LANGUAGE - 1], built_in_record(SETTINGS_FILE, SET_LANGUAGE)) << "written back";
}

// ---- whole-program runs on a private mount ----

// in_mount(setup, command) runs command in a folder of its own private
// tmpfs mount prepared by setup (mount options, then shell commands); the
// status, or -1 when the system allows no private mount.
int in_mount(const std::string& mount_options, const std::string& then, const std::string& command) {
    const std::string probe = "unshare -m true 2>/dev/null";
    if (run_command(probe) != 0) return -1;
    write_file("inside.sh", "set -e\nmkdir -p folder\nmount -t tmpfs -o " + mount_options + " none folder\n" + then +
                                "\ncd folder\n" + command + "\n");
    return run_command("unshare -m sh inside.sh");
}

std::string headless(const std::string& keys) {
    return "printf '" + keys + "' > ../keys.txt; " + tarnolis_binary() +
           " --headless --keys ../keys.txt --screenshot ../screen.png 2> ../stderr.txt";
}

TEST_F(Storage, AFirstStartInAFolderThatCannotBeWrittenPlaysOnTheBuiltInData) {
    const int status = in_mount("size=64k", "mount -o remount,ro folder",
                                headless("MZ<Enter><wait>e2e4<Enter><wait>e7e5<Enter><wait>"));
    if (status == -1) GTEST_SKIP() << "no private mount here";
    ASSERT_EQ(status, 0) << read_file("stderr.txt");
    const std::string err = read_file("stderr.txt");
    EXPECT_NE(err.find("aktuagam.tnl cannot be written (Read-only file system)"), std::string::npos) << err;
    EXPECT_EQ(err.find("damaged"), std::string::npos) << err;
    ASSERT_TRUE(load_screenshot("screen.png"));
    EXPECT_EQ(text(4, 1, 52), "Not saved: game and 10 files (Read-only file system)");
    EXPECT_EQ(text(2, 3, 9), "F1 Help");  // the menu boxes have their texts
    EXPECT_EQ(text(11, 55, 76), "  1.  e2-e4     e7-e5 ");
    EXPECT_GT(screen_reader::count_colour(console::BRIGHT_WHITE, 44 + 48 * 4 - 10, 88 + 48 * 4 - 10, 44 + 48 * 4 + 10,
                                          88 + 48 * 4 + 10),
              50)
        << "the white pawn on e4";
}

TEST_F(Storage, AFullFileSystemLosesNothingOfTheGameInProgress) {
    std::string keys = "MZ<Enter><wait>";
    for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) keys += std::string(move) + "<Enter><wait>";
    const int status = in_mount("size=16k", "head -c 65536 /dev/zero > folder/filler 2>/dev/null || true", headless(keys));
    if (status == -1) GTEST_SKIP() << "no private mount here";
    ASSERT_EQ(status, 0) << read_file("stderr.txt");
    const std::string err = read_file("stderr.txt");
    EXPECT_NE(err.find("aktuagam.tnl cannot be written (No space left on device)"), std::string::npos) << err;
    EXPECT_EQ(err.find("damaged"), std::string::npos) << err;
    ASSERT_TRUE(load_screenshot("screen.png"));
    EXPECT_EQ(text(4, 1, 51), "Not saved: game, 10 files (No space left on device)");
    EXPECT_EQ(text(12, 55, 76), "  2. Nf3-g1    Nf6-g8 ");
}

// A program started with its standard streams closed opens them on the
// null device before any file: its messages (a damaged settings file is
// named on standard error) never land in a data file that took a stream's
// descriptor, so the files come out as they do with the streams open.
TEST_F(Storage, ClosedStandardStreamsLeaveEveryDataFileAsWithOpenOnes) {
    for (const char* folder : {"open", "closed"}) {
        ASSERT_EQ(mkdir(folder, 0755), 0);
        write_file(std::string(folder) + "/keys", "<wait>e2e4<Enter><wait>\n");
        write_records(std::string(folder) + "/tarnolis.ini", {0, 7, 6, 1, 0, 1, 9, 30, 40});
    }
    const std::string program = tarnolis_binary() + " --headless --keys keys --seed 1";
    ASSERT_EQ(run_command("cd open && " + program + " </dev/null >/dev/null 2>&1"), 0);
    ASSERT_EQ(run_command("cd closed && " + program + " <&- >&- 2>&-"), 0);
    for (const char* name : {"tarnolis.ini", "aktuagam.tnl", "vyst-eng.dat", "lastpos.tnl", "level.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_file(std::string("closed/") + name), read_file(std::string("open/") + name));
    }
}

// A data file that holds some bytes but not one record is named, and its
// built-in contents stand in for it; of the game record a copy is kept.
TEST_F(Storage, AFileShorterThanOneRecordIsNamedAndAGameRecordCopied) {
    struct Case {
        const char* name;
        const char* said;
    };
    const Case cases[] = {
        {GAME_FILE, "aktuagam.tnl is damaged (it holds 1 byte, less than one record); the game keeps the first 0 "
                    "half-moves, and a copy is kept as aktuagam.tnl.damaged"},
        {SETTINGS_FILE, "tarnolis.ini is damaged (it holds 1 byte, less than one record)"},
        {"vyst-eng.dat", "vyst-eng.dat is damaged (it holds 1 byte, less than one record)"},
        {BOOK_FILE, "tarnolis.teo is damaged (it holds 1 byte, less than one record)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        forget_storage_faults();
        write_file(c.name, "x");
        testing::internal::CaptureStderr();
        start();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        if (c.name == GAME_FILE) {
            EXPECT_EQ(read_file("aktuagam.tnl.damaged"), "x");
        }
        record_file::close_all();
    }
}

// An opening book whose tree points outside itself or in a loop is named,
// and the game is played without a book.
TEST_F(Storage, ADamagedOpeningBookIsNamedAndTheGameHasNoBook) {
    struct Case {
        const char* what;
        std::vector<int> records;
        const char* said;
    };
    const Case cases[] = {
        {"a loop", {1, 1214, 5, 1}, "record 4 leads back to record 1, a loop"},
        {"a longer loop", {1, 1214, 5, 5, 1, 6364, 5, 1}, "record 8 leads back to record 1, a loop"},
        {"a node outside", {1, 1214, 5, 9000}, "record 4 leads to record 9000, outside its 4 records"},
        {"a node cut short", {2, 1214, 5, 0}, "the node at record 1 runs past its 4 records"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        forget_storage_faults();
        write_records(BOOK_FILE, c.records);
        testing::internal::CaptureStderr();
        start();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("tarnolis.teo is damaged (") + c.said +
                           "); the game is played without the opening book"),
                  std::string::npos)
            << err;
        EXPECT_EQ(book_record_count(), 1);
        EXPECT_EQ(read_book_record(1), 0) << "a root without moves";
        EXPECT_EQ(read_file(BOOK_FILE), encode_records(std::vector<int16_t>(c.records.begin(), c.records.end())))
            << "the file itself is left as it is";
        record_file::close_all();
    }
    // The built-in book, whose lines meet again, is sound.
    TempDir folder;
    forget_storage_faults();
    testing::internal::CaptureStderr();
    start();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("tarnolis.teo"), std::string::npos);
    EXPECT_GT(book_record_count(), 100);
}

// A new game from a set-up position that the folder does not take goes on
// in memory from its own start: a take-back, which loads the start again,
// finds the new position, not the one the folder still holds, and the
// files keep the old game whole.
TEST_F(Storage, AGameTheFolderDidNotTakeGoesOnInMemoryFromItsOwnStart) {
    start();
    const std::string old_position = read_file(SET_UP_POSITION_FILE);
    const std::string old_game = read_file(GAME_FILE);
    NewGame game;
    game.from_set_up = true;
    game.position = built_in_file_records(STANDARD_POSITION_FILE);
    game.position[POS_HALF_MOVES] = 1;
    game.position[POS_SIDE] = BLACK;
    game.records = {1, 1, 0, 0, 0};
    record_file::WriteFaultScope fault([](const std::string&, int record) { return record == 0 ? ENOSPC : 0; });
    std::string reason;
    testing::internal::CaptureStderr();
    EXPECT_EQ(replace_game(game, reason), Replacement::refused);
    load_position(0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(side_to_move, BLACK);
    EXPECT_EQ(half_move_count, 1);
    EXPECT_EQ(read_file(SET_UP_POSITION_FILE), old_position);
    EXPECT_EQ(read_file(GAME_FILE), old_game);
    EXPECT_EQ(storage_notice(80), "Not saved: aktuagam.tnl (No space left on device)");
}

}  // namespace
