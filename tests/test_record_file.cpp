// Record files: fixed-length records on numbered channels, written through
// at once, little-endian integers, blank-padded text, and the image in
// memory that keeps what the system refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/record_file.h"
#include "support.h"

namespace {

// Each test starts with no channel open and an empty list of reports. The channels belong to
// record_file, not to the fixture, so a test that left one open would pass its contents on to the
// next test.
class RecordFile : public ::testing::Test {
protected:
    // GoogleTest runs this before the members are destroyed, so the channels close while the
    // listener and the folder object still exist.
    void TearDown() override { record_file::close_all(); }
    TempDir dir;
    std::vector<std::string> reports;  // what the failure listener was told
    // Must stay declared after reports: members are destroyed in reverse order, so the listener,
    // which writes into that vector, goes first.
    record_file::FailureListenerScope listening_{[this](int channel, const std::string& path, const std::string& reason) {
        reports.push_back(std::to_string(channel) + " " + path + ": " + reason);
    }};
};

TEST_F(RecordFile, MissingFileIsCreatedEmptyAndReadsZeroPastItsEnd) {
    ASSERT_TRUE(record_file::open(4, "tarnolis.ini", 2));
    EXPECT_TRUE(record_file::is_open(4));
    EXPECT_EQ(record_file::record_count(4), 0);
    EXPECT_EQ(record_file::read_int(4, 1), 0);
    // Reading far past the end must not make the file grow; the size check below would show it.
    EXPECT_EQ(record_file::read_int(4, 500), 0);
    EXPECT_EQ(read_file("tarnolis.ini"), "");
}

TEST_F(RecordFile, IntegersAreSixteenBitLowByteFirstAtTheirRecord) {
    ASSERT_TRUE(record_file::open(3, "game.tnl", 2));
    record_file::write_int(3, 1, 0x1234);
    // Written before record 2 so that position depends on the record number, not on the order of
    // writes. -2 is 0xFFFE, stored FE FF; 3555 is 0x0DE3, stored E3 0D.
    record_file::write_int(3, 3, -2);
    record_file::write_int(3, 2, 3555);
    EXPECT_EQ(read_file("game.tnl"), std::string("\x34\x12\xE3\x0D\xFE\xFF", 6));
    EXPECT_EQ(record_file::read_int(3, 1), 0x1234);
    EXPECT_EQ(record_file::read_int(3, 2), 3555);
    EXPECT_EQ(record_file::read_int(3, 3), -2);
    EXPECT_EQ(record_file::record_count(3), 3);
    // Record 6 starts at byte (6 - 1) * 2 = 10, so records 4 and 5, bytes 6 to 9, are never
    // written themselves but count as records from now on.
    record_file::write_int(3, 6, 32767);  // a gap reads as zeros
    EXPECT_EQ(record_file::read_int(3, 5), 0);
    EXPECT_EQ(record_file::read_int(3, 6), 32767);
    EXPECT_EQ(record_file::record_count(3), 6);
}

TEST_F(RecordFile, ExistingContentIsKeptAndAHalfRecordReadsItsByte) {
    // The explicit length is needed: without it the string would end at the zero byte and hold one
    // byte instead of three.
    write_file("old.dat", std::string("\x05\x00\x07", 3));
    ASSERT_TRUE(record_file::open(5, "old.dat", 2));
    // Three bytes hold one whole record of two. The count leaves out the odd byte, although
    // reading record 2 still returns it.
    EXPECT_EQ(record_file::record_count(5), 1);
    EXPECT_EQ(record_file::read_int(5, 1), 5);
    EXPECT_EQ(record_file::read_int(5, 2), 7);  // the missing high byte is 0
}

TEST_F(RecordFile, TextRecordsArePaddedWithBlanksAndBlankPastTheEnd) {
    ASSERT_TRUE(record_file::open(2, "vyst-eng.dat", 24));
    // Nine characters get 15 blanks to fill 24. The longer text below is cut after its 24th byte,
    // the blank behind "than", so it cannot run into record 2.
    record_file::write_text(2, 2, "Your move");
    record_file::write_text(2, 1, "a text much longer than twenty-four bytes");
    EXPECT_EQ(record_file::read_text(2, 2), "Your move               ");
    EXPECT_EQ(record_file::read_text(2, 1), "a text much longer than ");
    EXPECT_EQ(record_file::read_text(2, 3), std::string(24, ' '));
    // Two records of 24 bytes: reading record 3 returned blanks without adding them to the file.
    EXPECT_EQ(read_file("vyst-eng.dat").size(), 48u);
}

TEST_F(RecordFile, ClosedOrBadChannelsAndRecordsAreHarmless) {
    EXPECT_FALSE(record_file::is_open(1));
    EXPECT_EQ(record_file::read_int(1, 1), 0);
    // A closed channel gives an empty string, where an open one gives a full record of blanks.
    EXPECT_EQ(record_file::read_text(1, 1), "");
    record_file::write_int(1, 1, 9);
    EXPECT_EQ(record_file::record_count(1), 0);
    // Channels run from 1 to CHANNELS - 1, and a record length of 0 is refused too.
    EXPECT_FALSE(record_file::open(0, "x", 2));
    EXPECT_FALSE(record_file::open(record_file::CHANNELS, "x", 2));
    EXPECT_FALSE(record_file::open(1, "x", 0));
    ASSERT_TRUE(record_file::open(1, "x", 2));
    // Records count from 1. Record 0 would lie at byte -2, before the start of the file, so such
    // writes are dropped and the file stays empty.
    record_file::write_int(1, 0, 9);
    record_file::write_int(1, -3, 9);
    EXPECT_EQ(record_file::read_int(1, 0), 0);
    EXPECT_EQ(read_file("x"), "");
    record_file::close(1);
    EXPECT_FALSE(record_file::is_open(1));
    EXPECT_EQ(record_file::read_int(1, 1), 0);
}

TEST_F(RecordFile, ReopeningAChannelSwitchesFiles) {
    ASSERT_TRUE(record_file::open(1, "zaklpos.tnl", 2));
    record_file::write_int(1, 1, 11);
    // Opened with no close in between. The last read must give 11 from the first file; contents
    // kept from this one would give 22.
    ASSERT_TRUE(record_file::open(1, "lastpos.tnl", 2));
    record_file::write_int(1, 1, 22);
    ASSERT_TRUE(record_file::open(1, "zaklpos.tnl", 2));
    EXPECT_EQ(record_file::read_int(1, 1), 11);
}

// A file put in place by a rename reaches the channel open on its name:
// the channel reads the new records and its writes go to the new file (not
// to the old one, which no name holds any more; Windows renames nothing
// over a file that is open, so the channel lets go of it for the rename).
TEST_F(RecordFile, AChannelOpenOnARenamedOverNameWorksOnTheNewFile) {
    ASSERT_TRUE(record_file::open(3, "aktuagam.tnl", 2));
    record_file::write_int(3, 1, 5);
    std::string made, reason;
    ASSERT_TRUE(record_file::write_new_file("aktuagam.tnl", std::string("\x07\x00\x09\x00", 4), made, reason));
    ASSERT_TRUE(record_file::rename_file(made, "aktuagam.tnl", reason)) << reason;
    EXPECT_EQ(record_file::read_int(3, 1), 7);
    EXPECT_EQ(record_file::read_int(3, 2), 9);
    // Looking at the file itself shows where the write went: 11 replaces the 9 in bytes 2 and 3,
    // and the 7 from the new file stays.
    EXPECT_TRUE(record_file::write_int(3, 2, 11));
    EXPECT_EQ(read_file("aktuagam.tnl"), std::string("\x07\x00\x0b\x00", 4));

    // A rename that fails leaves the channel on the old file.
    EXPECT_FALSE(record_file::rename_file("no-such-file", "aktuagam.tnl", reason));
    EXPECT_TRUE(record_file::write_int(3, 1, 12));
    EXPECT_EQ(read_file("aktuagam.tnl"), std::string("\x0c\x00\x0b\x00", 4));
}

TEST_F(RecordFile, NothingWrittenIsLostWhenTheProcessIsKilled) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must end inside this block; if it returned, it would go on running the tests as a
    // second copy of the program.
    if (child == 0) {
        record_file::open(3, "aktuagam.tnl", 2);
        record_file::open(2, "text.dat", 24);
        for (int i = 1; i <= 100; ++i) record_file::write_int(3, i, static_cast<int16_t>(i * 7));
        record_file::write_text(2, 1, "kept");
        _exit(0);  // no destructors, no flushing of any buffer
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // The parent opens these files only after the child has ended, so what it reads can come only
    // from the disk and not from an image in its own memory.
    ASSERT_TRUE(record_file::open(3, "aktuagam.tnl", 2));
    ASSERT_TRUE(record_file::open(2, "text.dat", 24));
    EXPECT_EQ(record_file::record_count(3), 100);
    EXPECT_EQ(record_file::read_int(3, 100), 700);
    EXPECT_EQ(record_file::read_text(2, 1).substr(0, 4), "kept");
}

TEST_F(RecordFile, ARefusedWriteIsReportedOnceAndKeptInTheImage) {
    ASSERT_TRUE(record_file::open(3, "aktuagam.tnl", 2));
    // The fault below captures this by reference, so assigning another record number moves the
    // refusal without a new scope.
    int refused_record = 2;
    // The hook returns an errno value to refuse the write, or 0 to let it through; ENOSPC becomes
    // the reason text checked below.
    record_file::WriteFaultScope fault([&](const std::string& path, int record) {
        return path == "aktuagam.tnl" && record == refused_record ? ENOSPC : 0;
    });
    EXPECT_TRUE(record_file::write_int(3, 1, 7));
    EXPECT_FALSE(record_file::write_failed(3));
    EXPECT_FALSE(record_file::write_int(3, 2, 1234));
    EXPECT_EQ(record_file::read_int(3, 2), 1234);  // the game goes on with it
    EXPECT_EQ(record_file::record_count(3), 2);
    EXPECT_TRUE(record_file::write_failed(3));
    EXPECT_EQ(record_file::error(3), "No space left on device");
    EXPECT_EQ(read_file("aktuagam.tnl"), std::string("\x07\x00", 2));
    refused_record = 3;
    // A second refusal on the same channel. It adds no report, which is why the list at the end
    // holds a single entry.
    EXPECT_FALSE(record_file::write_int(3, 3, 5));
    EXPECT_TRUE(record_file::write_int(3, 2, 1234));  // the system takes it again
    // 1234 is 0x04D2, stored D2 04. Record 3 is only in the image, so the file ends after four
    // bytes.
    EXPECT_EQ(read_file("aktuagam.tnl"), std::string("\x07\x00\xD2\x04", 4));
    EXPECT_EQ(reports, std::vector<std::string>{"3 aktuagam.tnl: No space left on device"});
}

TEST_F(RecordFile, AFileThatCannotBeReadOpensInMemoryOnly) {
    struct Case {
        const char* path;
        const char* reason;
    };
    // A folder standing under the file's name makes opening it as a file fail, even for a user
    // with full rights.
    ASSERT_EQ(mkdir("tarnolis.ini", 0755), 0);
    for (const Case& c : {Case{"tarnolis.ini", "Is a directory"}, Case{"no-such-folder/x", "No such file or directory"}}) {
        SCOPED_TRACE(c.path);
        reports.clear();
        // The result tells whether the file can be used, not whether the channel can: it is open
        // all the same and works from memory.
        EXPECT_FALSE(record_file::open(4, c.path, 2));
        EXPECT_TRUE(record_file::is_open(4));
        EXPECT_EQ(record_file::error(4), c.reason);
        EXPECT_EQ(record_file::record_count(4), 0);
        EXPECT_FALSE(record_file::write_int(4, 2, -5));
        EXPECT_EQ(record_file::read_int(4, 2), -5);
        // The failed open and the refused write together give one report.
        EXPECT_EQ(reports, std::vector<std::string>{"4 " + std::string(c.path) + ": " + c.reason});
        record_file::close_all();
    }
}

TEST_F(RecordFile, BuiltInContentsStandInForAFileWithoutWritingIt) {
    ASSERT_TRUE(record_file::open(2, "vyst-eng.dat", 4));
    // With records of 4 bytes the text splits into "Yes " and "No  ".
    record_file::set_image(2, "Yes No  ");
    EXPECT_EQ(record_file::read_text(2, 2), "No  ");
    EXPECT_EQ(record_file::record_count(2), 2);
    EXPECT_EQ(read_file("vyst-eng.dat"), "");
    // Only record 3 goes to the disk, at byte 8. The gap before it is filled with zeros, not with
    // the built-in texts, which stay in memory.
    EXPECT_TRUE(record_file::write_text(2, 3, "Ok"));
    EXPECT_EQ(read_file("vyst-eng.dat"), std::string(8, '\0') + "Ok  ");
}

}  // namespace
