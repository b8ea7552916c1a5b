// The printer: text appended to a file or device, written through at once.
#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace printer {

// ---- variables ----

namespace {

constexpr const char* DEFAULT_PATH = "tarnolis.prn";

std::string printer_path = DEFAULT_PATH;    // where the printed text goes
bool chosen_path = false;                   // the user named the printer (--printer)
int printer_fd = -1;                        // open descriptor, -1 when not open
bool printer_failed = false;                // the printer could not be written; ignore it
void (*write_listener)() = nullptr;         // told after each line end the printer took

// ---- prototypes ----

bool open_printer();
bool ends_inside_a_line(int fd);
void fail(const char* what);
void send(const char* bytes, size_t length);

// ---- functions ----

// fail(what) gives the one notice about an unusable printer and stops using it.
void fail(const char* what) {
    std::fprintf(stderr, "tarnolis: printer %s: %s: %s; printing is ignored\n", printer_path.c_str(), what,
                 std::strerror(errno));
    if (printer_fd >= 0) ::close(printer_fd);
    printer_fd = -1;
    printer_failed = true;
}

// open_printer() opens the path for appending the first time it is needed.
// A device or pipe that is not ready does not block the game: the open
// does not wait, and a closed pipe gives an error rather than a signal.
bool open_printer() {
    if (printer_fd >= 0) return true;
    if (printer_failed) return false;
    std::signal(SIGPIPE, SIG_IGN);
    // The program's own file in its folder is never written through a
    // link; a path the user chose is theirs, a link or a device included.
    const int own_file = chosen_path ? 0 : O_NOFOLLOW;
    printer_fd = ::open(printer_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | own_file, 0644);
    if (printer_fd < 0) {
        fail(errno == ELOOP ? "is a symbolic link, which is not followed" : "cannot open");
        return false;
    }
    const int flags = ::fcntl(printer_fd, F_GETFL);
    if (flags >= 0) ::fcntl(printer_fd, F_SETFL, flags & ~O_NONBLOCK);
    // A file left inside a line (a run that ended before black's move) is
    // given its line end, so this run's lines do not run on from it.
    if (ends_inside_a_line(printer_fd) && ::write(printer_fd, "\n", 1) != 1) {
        fail("cannot write");
        return false;
    }
    return true;
}

// ends_inside_a_line(fd) tells whether the printer is a file whose last
// character is not a line feed.
bool ends_inside_a_line(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return false;
    const int reader = ::open(printer_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0) return false;
    char last = '\n';
    const bool read = ::pread(reader, &last, 1, info.st_size - 1) == 1;
    ::close(reader);
    return read && last != '\n';
}

// send(bytes, length) writes everything or gives up on the printer.
void send(const char* bytes, size_t length) {
    if (length == 0 || !open_printer()) return;
    while (length > 0) {
        const ssize_t put = ::write(printer_fd, bytes, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            fail("cannot write");
            return;
        }
        bytes += put;
        length -= static_cast<size_t>(put);
    }
}

}  // namespace

// set_path(path) chooses the printer; the next write opens it afresh.
void set_path(const std::string& path) {
    if (printer_fd >= 0) ::close(printer_fd);
    printer_fd = -1;
    printer_failed = false;
    printer_path = path;
    chosen_path = path != DEFAULT_PATH;
}

// write(text) prints the text as it is.
void write(std::string_view text) { send(text.data(), text.size()); }

// end_line() ends the printed line with a line feed, the line end of a
// text file on this system.
void end_line() {
    send("\n", 1);
    if (write_listener && printer_fd >= 0 && !printer_failed) write_listener();
}

void set_write_listener(void (*listener)()) { write_listener = listener; }

}  // namespace printer
