// The tests' helpers that start processes, on a POSIX system: fork and
// exec, pipes read with poll, and a child stopped before a chosen write.
#include "support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/record_file.h"
#include "state/game_state.h"

int run_command(const std::string& command) {
    int status = std::system(command.c_str());
    if (status == -1) return -1;
    // A shell ended by signal N gives 128 + N, so SIGKILL (9) reads as 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

namespace {

// The environment of a child: this process's own with the run's changes.
std::vector<std::string> child_environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
    for (const std::string& change : changes) {
        const size_t equals = change.find('=');
        // For a bare NAME, equals is npos and substr takes the whole text. The added "=" keeps a
        // change to PATH from also removing PATHS=x. Old entries go before the new one is added,
        // so a name changed twice keeps its last value.
        const std::string prefix = change.substr(0, equals) + "=";
        std::erase_if(env, [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
        if (equals != std::string::npos) env.push_back(change);
    }
    return env;
}

// The pointers lead into the given strings, which must outlive them and stay unchanged; the
// closing null is how exec finds the end of the list.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

RunResult run_program(const std::string& program, const RunOptions& run) {
    RunResult result;
    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), run.args.begin(), run.args.end());
    std::vector<std::string> env_strings = child_environment(run.env);
    std::vector<char*> argv = c_strings(argv_strings);
    std::vector<char*> envp = c_strings(env_strings);

    int in[2], out[2], err[2];
    // Close-on-exec drops the pipe ends from the new program, while the dup2 copies on 0, 1 and 2
    // stay open. Without it the child would hold the write end of its own input and never see that
    // input end.
    if (pipe2(in, O_CLOEXEC) != 0) return result;
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return result;
    }
    // Empties the stdio buffers first, or the child would inherit a copy of unwritten text that
    // could come out twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Its own process group, so that a time-out stops whatever it started.
        setpgid(0, 0);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (!run.folder.empty() && chdir(run.folder.c_str()) != 0) {
            std::fprintf(stderr, "cannot enter %s: %s\n", run.folder.c_str(), std::strerror(errno));
            _exit(127);
        }
        // Returns only on failure. The name is looked up on this process's PATH, not on one set in
        // run.env; the message below travels through the error pipe into result.err.
        execvpe(argv[0], argv.data(), envp.data());
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        _exit(127);
    }
    // Both sides set the group, because either may run first and kill(-child) needs it to exist.
    if (child > 0) setpgid(child, child);
    // The parent must give up the child's ends: while it held a write end, its own reads would
    // never reach end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (child < 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        return result;
    }

    // Feed the input and drain both outputs together, so that neither side
    // waits on a full pipe; a child that leaves its input unread must not
    // stop this process with SIGPIPE.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    // Done after the fork, since an ignored signal stays ignored across exec and would change how
    // the program behaves.
    sigaction(SIGPIPE, &ignore, &old);
    // poll promises only some room, so a blocking write of a long input could stall here while the
    // outputs fill up.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    size_t written = 0;
    int to_child = in[1];
    if (run.input.empty()) {
        close(to_child);
        to_child = -1;
    }
    int from_out = out[0], from_err = err[0];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeout_seconds);
    bool hung = false;
    // Ends when both outputs are closed, whether or not the input was all taken; a process the
    // child left behind with an output open keeps it going until the deadline.
    while (from_out >= 0 || from_err >= 0) {
        pollfd fds[3];
        int n = 0;
        if (to_child >= 0) fds[n++] = {to_child, POLLOUT, 0};
        if (from_out >= 0) fds[n++] = {from_out, POLLIN, 0};
        if (from_err >= 0) fds[n++] = {from_err, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            hung = true;
            kill(-child, SIGKILL);
            break;
        }
        if (poll(fds, n, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == to_child) {
                const ssize_t w = write(to_child, run.input.data() + written, run.input.size() - written);
                if (w > 0) written += static_cast<size_t>(w);
                // A lasting error, such as EPIPE from a child that closed its input, counts as
                // everything written, so the pipe is closed and no longer polled.
                if (w < 0 && errno != EAGAIN && errno != EINTR) written = run.input.size();
                if (written == run.input.size()) {
                    close(to_child);
                    to_child = -1;
                }
                continue;
            }
            char buffer[65536];
            const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
            if (r < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            const bool is_out = fds[i].fd == from_out;
            if (r <= 0) {
                close(fds[i].fd);
                (is_out ? from_out : from_err) = -1;
                continue;
            }
            (is_out ? result.out : result.err).append(buffer, static_cast<size_t>(r));
        }
    }
    for (int fd : {to_child, from_out, from_err})
        if (fd >= 0) close(fd);
    // Both outputs are closed; the program may still be ending.
    int status = 0;
    // waitpid has no time-out of its own, so it is asked every 2 ms until the same deadline that
    // bounded the reading.
    while (!hung) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            hung = true;
            kill(-child, SIGKILL);
        } else {
            usleep(2000);
        }
    }
    // After SIGKILL this wait is short, and it keeps the child from staying a zombie.
    if (hung) waitpid(child, &status, 0);
    sigaction(SIGPIPE, &old, nullptr);
    if (hung)
        result.status = HUNG;
    else
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}


int run_stopped(const std::string& folder, int stop_at, int& writes, const std::function<int()>& body) {
    // Shared memory, because after the fork an ordinary int would be counted up only in the
    // child's copy.
    auto* counter = static_cast<int*>(
        mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    *counter = 0;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(2);
        record_file::WriteFaultScope fault([counter, stop_at](const std::string&, int) {
            // The count starts at 1, so a stop_at of 0 never matches; the stopped write is counted
            // too, so stopping at 3 leaves writes at 3.
            if (++*counter == stop_at) _exit(STOPPED);
            return 0;
        });
        reset_game_state();
        // _exit keeps the child from returning into the test runner it was forked from. Only the
        // low 8 bits of body's result survive, and a result of 9 looks the same as STOPPED.
        _exit(body());
    }
    int status = -1;
    waitpid(child, &status, 0);
    writes = *counter;
    munmap(counter, sizeof(int));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
