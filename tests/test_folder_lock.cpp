// One program at a time in a data folder: while another holds the folder's
// lock, the game and tarnolis load refuse to start, naming the folder, and
// change no file; the commands that only read (pgn, fen, uci) run. The
// lock is the folder's own, the same for every program and every user: a
// holder that was killed keeps nobody out, a file or link of the folder
// decides nothing, and a folder that cannot be locked is not played in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <grp.h>

#include <filesystem>
#include <functional>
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

    // hold(path, flags) holds a lock on the path (the folder, ".", as
    // another program holds it); -1 when it could not be taken.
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

    const int held = hold(".", O_RDONLY | O_DIRECTORY);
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
        if (hold(".", O_RDONLY | O_DIRECTORY) < 0) _exit(1);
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

// An old program's lock file, a link in its place or a folder the user
// cannot write decide nothing: the folder itself is locked, without a word.
TEST_F(FolderLock, NoFileOfTheFolderDecidesTheLock) {
    ASSERT_EQ(symlink((dir.path() + "/elsewhere").c_str(), "tarnolis.lock"), 0);
    write_file("keys", "<wait>");
    EXPECT_EQ(run("--headless --keys keys"), 0) << err();
    EXPECT_EQ(err(), "");
    struct stat info;
    EXPECT_NE(lstat("elsewhere", &info), 0) << "the link's target was made";

    const int held = hold(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    EXPECT_EQ(run("--headless --keys keys"), 1);
    EXPECT_NE(err().find("Another tarnolis is using the folder"), std::string::npos) << err();
    ::close(held);
}

// as_other_user(folder, body) runs body in a child as a user who is not
// the test's (root writes and reads anywhere) in the folder, and gives back
// what body returned as text.
std::string as_other_user(const char* folder, const std::function<std::string()>& body) {
    int answer[2];
    if (pipe(answer) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(1);
        if (chdir(folder) != 0) _exit(1);
        const std::string text = body();
        _exit(write(answer[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(answer[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(answer[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    close(answer[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the child failed: " + text;
}

// take_and_tell() is what the lock answers, in words.
std::string take_and_tell() {
    std::string note;
    const run_lock::Result result = run_lock::take(note);
    run_lock::release();
    const char* word = result == run_lock::Result::taken ? "taken" : result == run_lock::Result::busy ? "busy" : "failed";
    return std::string(word) + (note.empty() ? "" : ": " + note);
}

// Two users, one folder both may write: while the one holds it (with an
// old lock file of its own that the other may not open), the other is
// kept out all the same.
TEST_F(FolderLock, ASecondUserIsKeptOutOfAFolderBothMayWrite) {
    ASSERT_EQ(chmod(".", 0755), 0);
    ASSERT_EQ(mkdir("shared", 0777), 0);
    ASSERT_EQ(chmod("shared", 0777), 0);
    ASSERT_EQ(chdir("shared"), 0);
    const int old_lock = ::open("tarnolis.lock", O_RDWR | O_CREAT, 0600);
    ASSERT_GE(old_lock, 0);
    ::close(old_lock);
    std::string note;
    ASSERT_EQ(run_lock::take(note), run_lock::Result::taken) << note;
    EXPECT_EQ(as_other_user(".", take_and_tell), "busy");
    run_lock::release();
    EXPECT_EQ(as_other_user(".", take_and_tell), "taken");
    ASSERT_EQ(chdir(".."), 0);
}

// A folder the user cannot write is locked as any other; one the user
// cannot even read cannot be locked: the program says why and refuses.
TEST_F(FolderLock, AFolderThatCannotBeLockedIsNamedWithTheReason) {
    ASSERT_EQ(chmod(".", 0755), 0);
    ASSERT_EQ(mkdir("closed", 0555), 0);
    ASSERT_EQ(chmod("closed", 0555), 0);
    EXPECT_EQ(as_other_user("closed", take_and_tell), "taken");
    ASSERT_EQ(mkdir("unreadable", 0311), 0);
    ASSERT_EQ(chmod("unreadable", 0311), 0);
    EXPECT_EQ(as_other_user("unreadable", take_and_tell), "failed: the folder cannot be locked: Permission denied");
    // The other user may not reach the build (a checkout in root's home
    // folder is closed to others), so a copy in the test's folder runs.
    const std::string binary = dir.path() + "/tarnolis";
    std::filesystem::copy_file(tarnolis_binary(), binary);
    ASSERT_EQ(chmod(binary.c_str(), 0755), 0);
    EXPECT_EQ(as_other_user("unreadable",
                            [&binary] {
                                const RunResult run =
                                    run_program(binary, {.args = words("load -"), .input = "1. e4 *"});
                                return std::to_string(run.status) + " " + run.err;
                            }),
              "1 tarnolis load: The folder " + dir.path() +
                  "/unreadable cannot be used: the folder cannot be locked: Permission denied, so its game is not "
                  "played or changed.\n");
}

// tarnolis load reads its input before it takes the folder: one that keeps
// it waiting (a FIFO no one writes yet) keeps no game out meanwhile.
TEST_F(FolderLock, ALoadWaitingForItsInputKeepsNoGameOut) {
    ASSERT_EQ(mkfifo("game.pgn", 0600), 0);
    ASSERT_EQ(run_command("(" + tarnolis_binary() + " load game.pgn >load.out 2>&1; echo $? >load.status) &"), 0);
    usleep(300000);
    write_file("keys", "<wait>");
    EXPECT_EQ(run("--headless --keys keys"), 0) << err();
    // The writer never waits for a reader that is gone.
    int fifo = -1;
    for (int i = 0; i < 100 && fifo < 0; ++i) {
        fifo = ::open("game.pgn", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fifo < 0) usleep(50000);
    }
    ASSERT_GE(fifo, 0) << "the load is not reading its input";
    const std::string game = "1. e4 *\n";
    EXPECT_EQ(write(fifo, game.data(), game.size()), static_cast<ssize_t>(game.size()));
    ::close(fifo);
    for (int i = 0; i < 200 && read_file("load.status").empty(); ++i) usleep(50000);
    EXPECT_EQ(read_file("load.status"), "0\n") << read_file("load.out");
}

}  // namespace
