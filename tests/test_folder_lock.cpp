// One program at a time in a data folder: while another holds the folder's
// lock, the game and tarnolis load refuse to start, naming the folder, and
// change no file; the commands that only read (pgn, fen, uci) run. A
// holder that was killed keeps nobody out, and a link planted where the
// lock file should be is not followed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <grp.h>

#include <string>

#include "platform/run_lock.h"
#include "support.h"

namespace {

class FolderLock : public ::testing::Test {
protected:
    // run(arguments, input) runs the program in the folder; out() and err()
    // are what it wrote.
    int run(const std::string& arguments, const std::string& input = "") {
        last = run_tarnolis({.args = words(arguments), .input = input, .timeout_seconds = 60});
        return last.status;
    }
    std::string out() { return last.out; }
    std::string err() { return last.err; }
    RunResult last;

    // hold(path) holds the lock another program would hold, on the lock
    // file (or the folder, "."); -1 when it could not be taken.
    static int hold(const char* path, int flags) {
        const int fd = ::open(path, flags | O_CLOEXEC, 0644);
        if (fd < 0) return -1;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    TempDir dir;
};

TEST_F(FolderLock, WhileAnotherProgramHoldsTheFolderTheGameAndLoadRefuseAndTheReadersRun) {
    write_file("keys", "<wait>e2e4<Enter><wait>");
    ASSERT_EQ(run("--headless --keys keys"), 0) << err();
    const std::string game = read_file("aktuagam.tnl");
    write_file("other.fen", "4k3/8/8/8/8/8/8/4K2R w K - 0 1\n");

    const int held = hold("tarnolis.lock", O_RDWR | O_CREAT);
    ASSERT_GE(held, 0);
    EXPECT_EQ(run("--headless --keys keys"), 1);
    EXPECT_EQ(err(), "tarnolis: Another tarnolis is using the folder " + dir.path() +
                         ". Only one at a time can keep its game there: close the other one first.\n");
    EXPECT_EQ(run("load other.fen"), 1);
    EXPECT_NE(err().find("tarnolis load: Another tarnolis is using the folder " + dir.path()), std::string::npos)
        << err();
    EXPECT_EQ(read_file("aktuagam.tnl"), game) << "neither changed the game";

    EXPECT_EQ(run("pgn"), 0) << err();
    EXPECT_NE(out().find("1. e4"), std::string::npos);
    EXPECT_EQ(run("fen"), 0) << err();
    EXPECT_EQ(run("uci", "uci\nquit\n"), 0) << err();

    ::close(held);
    EXPECT_EQ(run("load other.fen"), 0) << err();
}

TEST_F(FolderLock, AKilledHolderKeepsNobodyOut) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        if (hold("tarnolis.lock", O_RDWR | O_CREAT) < 0) _exit(1);
        if (write(ready[1], "x", 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    write_file("keys", "<wait>");
    EXPECT_EQ(run("--headless --keys keys"), 1) << "held";
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(run("--headless --keys keys"), 0) << err();
    EXPECT_EQ(err(), "");
    close(ready[0]);
    close(ready[1]);
}

// A link where the lock file should be: its target is never made, and the
// folder is locked in its place, so two programs still cannot meet.
TEST_F(FolderLock, ALinkInPlaceOfTheLockFileIsNotFollowed) {
    ASSERT_EQ(symlink((dir.path() + "/elsewhere").c_str(), "tarnolis.lock"), 0);
    write_file("keys", "<wait>");
    EXPECT_EQ(run("--headless --keys keys"), 0) << err();
    EXPECT_NE(err().find("tarnolis.lock is a symbolic link, which is not followed; the folder itself is locked"),
              std::string::npos)
        << err();
    struct stat info;
    EXPECT_NE(lstat("elsewhere", &info), 0) << "the link's target was made";

    const int held = hold(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    EXPECT_EQ(run("--headless --keys keys"), 1);
    EXPECT_NE(err().find("Another tarnolis is using the folder"), std::string::npos) << err();
    ::close(held);
}

// A folder the user cannot write: the lock file cannot be made, and the
// note says why (the system's reason for the refused file, not the later
// find that there is no such file to open read-only).
TEST_F(FolderLock, AFolderTheUserCannotWriteIsNamedWithTheReason) {
    ASSERT_EQ(chmod(".", 0755), 0);
    ASSERT_EQ(mkdir("closed", 0555), 0);
    ASSERT_EQ(chmod("closed", 0555), 0);
    int answer[2];
    ASSERT_EQ(pipe(answer), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // root writes anywhere: the child becomes a user who is not
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(1);
        if (chdir("closed") != 0) _exit(1);
        std::string note;
        const bool taken = run_lock::take(note) == run_lock::Result::taken;
        run_lock::release();
        const std::string text = (taken ? "taken: " : "refused: ") + note;
        _exit(write(answer[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(answer[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(answer[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    close(answer[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_EQ(text, "taken: tarnolis.lock cannot be made: Permission denied; the folder itself is locked");
}

}  // namespace
