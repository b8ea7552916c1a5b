// A session of play stopped at every write to the data files, one stop a
// run, as a kill between two writes would stop it: the files it leaves are
// read back without a complaint (by `tarnolis pgn` and by the next start),
// the next start keeps every stored half-move, and the game goes on. The
// session walks the writes of the settings, moves by hand and by the
// computer, a take-back, the position editor and a new game.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "control/startup.h"
#include "platform/presenters/headless_runner.h"
#include "platform/random.h"
#include "platform/record_file.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "support.h"

namespace {

// The session: level A1, both sides by hand for three half-moves, one taken
// back, two moves of the computer, the editor left at once (every question
// answered with Enter), two more moves of the computer, a new game and a
// move with the computer's answer.
const char* const SESSION =
    "<wait>TI<Enter>A1<Enter>\n"
    "<wait>MZ<Enter>\n"
    "<wait>e2e4<Enter><wait>e7e5<Enter><wait>g1f3<Enter>\n"
    "<wait>ZU<Enter>\n"
    "<wait>SP<Enter><wait>SP<Enter>\n"
    "<wait><F4><F10><Enter><Enter><Enter><Enter><Enter>\n"
    "<wait>SP<Enter><wait>SP<Enter>\n"
    "<wait>AN<Enter><wait>d2d4<Enter><wait>\n";

// The next start: one move of the computer.
const char* const RESUME = "<wait>SP<Enter><wait>\n";

// The stored game as `tarnolis pgn` prints it: its start (the FEN tag, ""
// for the standard position), its half-moves and its result.
struct StoredGame {
    std::string start;
    std::vector<std::string> moves;
    std::string result;
};

// read_stored_game(folder, game, complaint) runs `tarnolis pgn` in the
// folder; false when it fails, with what it said on standard error in
// complaint (which must stay empty for sound files).
bool read_stored_game(const std::string& folder, StoredGame& game, std::string& complaint) {
    const RunResult pgn = run_tarnolis({.args = {"pgn"}, .folder = folder});
    const int status = pgn.status;
    complaint = pgn.err;
    std::istringstream in(pgn.out);
    game = StoredGame{};
    std::string line;
    bool tags = true;
    while (std::getline(in, line)) {
        if (tags) {
            if (line.empty()) tags = false;
            if (line.rfind("[FEN \"", 0) == 0) game.start = line;
            continue;
        }
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            if (word.back() == '.') continue;  // a move number
            game.moves.push_back(word);
        }
    }
    if (!game.moves.empty()) {
        game.result = game.moves.back();
        game.moves.pop_back();
    }
    return status == 0;
}

// run_session(folder, stop_at, writes) plays the session in a child process
// in the folder, stopped before write number stop_at reaches the system
// (never stopped for 0); writes is the number of writes the run asked for.
// The child's exit status comes back.
int run_session(const std::string& folder, int stop_at, int& writes, const char* session = SESSION) {
    return run_stopped(folder, stop_at, writes, [session] {
        random_gen::fix_seed(3);
        write_file("session.keys", session);
        if (!presenter::start_headless("session.keys", "")) return 2;
        start_program();
        return 0;
    });
}

TEST(KillPoints, ASessionStoppedAtAnyWriteLeavesFilesThatTheNextStartTakesWhole) {
    TempDir dir;

    // Step 1. The whole session once, to count its writes.
    mkdir("whole", 0755);
    int writes = 0;
    ASSERT_EQ(run_session(dir.path() + "/whole", 0, writes), 0);
    ASSERT_GT(writes, 40);

    // Step 2. A stop before each write in turn.
    for (int stop = 1; stop <= writes; ++stop) {
        SCOPED_TRACE("stopped before write " + std::to_string(stop) + " of " + std::to_string(writes));
        const std::string folder = dir.path() + "/" + std::to_string(stop);
        mkdir(folder.c_str(), 0755);
        int asked = 0;
        ASSERT_EQ(run_session(folder, stop, asked), STOPPED);

        // The files as the stop left them read back without a complaint.
        StoredGame before;
        std::string complaint;
        ASSERT_TRUE(read_stored_game(folder, before, complaint));
        EXPECT_EQ(complaint, "");

        // The next start takes them whole: it says nothing, keeps the
        // stored game and plays on (unless the game has ended).
        write_file(folder + "/resume.keys", RESUME);
        const RunResult resumed = run_tarnolis({.args = words("--headless --keys resume.keys --seed 1"), .folder = folder});
        EXPECT_EQ(resumed.status, 0);
        EXPECT_EQ(resumed.err, "");
        StoredGame after;
        ASSERT_TRUE(read_stored_game(folder, after, complaint));
        EXPECT_EQ(complaint, "");
        EXPECT_EQ(after.start, before.start);
        ASSERT_GE(after.moves.size(), before.moves.size());
        EXPECT_TRUE(std::equal(before.moves.begin(), before.moves.end(), after.moves.begin()));
        if (before.result == "*") {
            EXPECT_GT(after.moves.size(), before.moves.size());
        }
        if (HasFailure()) return;  // the first stop that fails tells enough
    }
}

// A stored game as the files hold it: where it starts (the standard
// position, or the records of lastpos.tnl), its half-moves and the clocks.
struct GameOnDisk {
    std::string start;
    std::vector<int> moves;
    int white_clock = 0;
    int black_clock = 0;
    bool operator==(const GameOnDisk& other) const {
        return start == other.start && moves == other.moves && white_clock == other.white_clock &&
               black_clock == other.black_clock;
    }
};

GameOnDisk game_on_disk(const std::string& folder) {
    const std::vector<int> game = records(folder + "/aktuagam.tnl");
    const std::vector<int> settings = records(folder + "/tarnolis.ini");
    auto at = [](const std::vector<int>& values, int n) { return n < static_cast<int>(values.size()) ? values[n] : 0; };
    GameOnDisk found;
    found.start = at(game, 2) == 1 ? read_file(folder + "/lastpos.tnl") : "standard";
    for (int record = 3; record <= 3 * at(game, 1) + 2; ++record) found.moves.push_back(at(game, record));
    found.white_clock = at(settings, 8);
    found.black_clock = at(settings, 9);
    return found;
}

std::string describe(const GameOnDisk& game) {
    return (game.start == "standard" ? std::string("standard") : "set-up") + ", " +
           std::to_string(game.moves.size() / 3) + " half-moves, clocks " + std::to_string(game.white_clock) + "/" +
           std::to_string(game.black_clock);
}

// Leaving the editor at once makes the position reached (after two moves
// of a game from the standard position) the start of a new game; AN
// starts a new game from the standard position.
const char* const LEAVE_EDITOR = "<wait><F4><F10><Enter><Enter><Enter><Enter><Enter><wait>\n";
const char* const NEW_GAME = "<wait>AN<Enter><wait>\n";

TEST(KillPoints, ANewGameStoppedAtAnyWriteLeavesTheOldGameOrTheNewOne) {
    TempDir dir;

    // Step 1. A folder with a game of two half-moves (the computer in
    // analysis mode, making no move) and used clocks.
    mkdir("base", 0755);
    const RunOptions run{.args = words("--headless --keys keys"), .folder = "base"};
    write_file("base/keys", "");
    ASSERT_EQ(run_tarnolis(run).status, 0);
    std::vector<int> settings = records("base/tarnolis.ini");
    ASSERT_GE(settings.size(), 10u);
    settings[6] = 2;
    write_records("base/tarnolis.ini", std::vector<int>(settings.begin() + 1, settings.end()));
    write_file("base/keys", "<wait>e2e4<Enter><wait>e7e5<Enter><wait>\n");
    ASSERT_EQ(run_tarnolis(run).status, 0);
    settings = records("base/tarnolis.ini");
    settings[8] = 100;
    settings[9] = 200;
    write_records("base/tarnolis.ini", std::vector<int>(settings.begin() + 1, settings.end()));
    const GameOnDisk old_game = game_on_disk(dir.path() + "/base");
    ASSERT_EQ(old_game.moves.size(), 6u);
    StoredGame old_pgn;
    std::string complaint;
    ASSERT_TRUE(read_stored_game(dir.path() + "/base", old_pgn, complaint));
    auto copy_base = [&](const std::string& name) {
        std::error_code failed;
        std::filesystem::remove_all(name, failed);
        std::filesystem::copy("base", name, std::filesystem::copy_options::recursive, failed);
        return !failed;
    };

    struct Way {
        const char* what;
        const char* keys;
        bool set_up;  // the new game starts from a set-up position
    };
    for (const Way& way : {Way{"leaving the editor", LEAVE_EDITOR, true}, Way{"AN", NEW_GAME, false}}) {
        SCOPED_TRACE(way.what);

        // Step 2. Once without a stop: the new game.
        ASSERT_TRUE(copy_base("whole"));
        int writes = 0;
        ASSERT_EQ(run_session(dir.path() + "/whole", 0, writes, way.keys), 0);
        const GameOnDisk new_game = game_on_disk(dir.path() + "/whole");
        ASSERT_EQ(new_game.start != "standard", way.set_up);
        ASSERT_GE(writes, 3);
        ASSERT_FALSE(new_game == old_game);
        StoredGame new_pgn;
        ASSERT_TRUE(read_stored_game(dir.path() + "/whole", new_pgn, complaint));

        // Step 3. A stop before each write: `tarnolis pgn` reads the old
        // game or the new one, and so does the next start, which says
        // nothing.
        for (int stop = 1; stop <= writes; ++stop) {
            SCOPED_TRACE("stopped before write " + std::to_string(stop) + " of " + std::to_string(writes));
            const std::string name = "stop" + std::to_string(stop);
            const std::string folder = dir.path() + "/" + name;
            ASSERT_TRUE(copy_base(name));
            int asked = 0;
            ASSERT_EQ(run_session(folder, stop, asked, way.keys), STOPPED);

            StoredGame read;
            ASSERT_TRUE(read_stored_game(folder, read, complaint));
            EXPECT_EQ(complaint, "");
            write_file(folder + "/none.keys", "");
            const RunResult next = run_tarnolis({.args = words("--headless --keys none.keys"), .folder = folder});
            EXPECT_EQ(next.status, 0);
            EXPECT_EQ(next.err, "");
            const GameOnDisk found = game_on_disk(folder);
            EXPECT_TRUE(found == old_game || found == new_game) << describe(found);
            const StoredGame& wanted = found == old_game ? old_pgn : new_pgn;
            EXPECT_EQ(read.start, wanted.start);
            EXPECT_EQ(read.moves, wanted.moves);
            if (HasFailure()) return;
        }
    }
}

// A folder that takes no new file (a full disk) keeps the old game whole
// when the editor is left or AN starts a new game: the new game goes on in
// memory, with the storage notice, and is never written over the old one.
TEST(KillPoints, AFolderThatTakesNoNewFileKeepsTheOldGameWhole) {
    TempDir dir;
    mkdir("base", 0755);
    const RunOptions run{.args = words("--headless --keys keys"), .folder = "base"};
    write_file("base/keys", "<wait>MZ<Enter><wait>e2e4<Enter><wait>e7e5<Enter><wait>\n");
    ASSERT_EQ(run_tarnolis(run).status, 0);
    const GameOnDisk old_game = game_on_disk(dir.path() + "/base");
    ASSERT_EQ(old_game.moves.size(), 6u);

    for (const char* keys : {LEAVE_EDITOR, NEW_GAME}) {
        SCOPED_TRACE(keys);
        std::error_code failed;
        std::filesystem::remove_all("full", failed);
        std::filesystem::copy("base", "full", std::filesystem::copy_options::recursive, failed);
        ASSERT_FALSE(failed);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            if (chdir("full") != 0) _exit(2);
            // Records of the open files are written; no new file is made.
            record_file::WriteFaultScope fault([](const std::string&, int record) { return record == 0 ? ENOSPC : 0; });
            if (!freopen("err.txt", "w", stderr)) _exit(2);
            reset_game_state();
            write_file("session.keys", std::string(keys) + "<wait>d2d4<Enter><wait>\n");
            if (!presenter::start_headless("session.keys", "")) _exit(2);
            start_program();
        }
        int status = -1;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::string err = read_file("full/err.txt");
        EXPECT_NE(err.find("aktuagam.tnl cannot be written (No space left on device)"), std::string::npos) << err;
        EXPECT_TRUE(game_on_disk(dir.path() + "/full") == old_game) << describe(game_on_disk(dir.path() + "/full"));
        StoredGame read;
        std::string complaint;
        ASSERT_TRUE(read_stored_game(dir.path() + "/full", read, complaint));
        EXPECT_EQ(complaint, "");
        EXPECT_EQ(read.moves, (std::vector<std::string>{"e4", "e5"}));
    }
}

}  // namespace
