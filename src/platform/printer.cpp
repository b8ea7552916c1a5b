// The printer: text appended to a file or device, written through at once.
#include "platform/printer.h"

#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"

namespace printer {

// ---- variables ----

namespace {

constexpr const char* DEFAULT_PATH = "tarnolis.prn";

std::string printer_path = DEFAULT_PATH;    // where the printed text goes
bool chosen_path = false;                   // the user named the printer (--printer)
file_system::Handle printer_file = file_system::NO_HANDLE;  // the open printer
bool printer_failed = false;                // the printer could not be written; ignore it
void (*write_listener)() = nullptr;         // told after each line end the printer took

// ---- prototypes ----

bool open_printer();
void fail(const char* what, int error_number);
void send(const char* bytes, size_t length);

// ---- functions ----

// fail(what, error_number) gives the one notice about an unusable printer
// and stops using it.
void fail(const char* what, int error_number) {
    std::fprintf(stderr, "tarnolis: printer %s: %s: %s; printing is ignored\n", printer_path.c_str(), what,
                 file_system::reason_of(error_number).c_str());
    file_system::close(printer_file);
    printer_file = file_system::NO_HANDLE;
    printer_failed = true;
}

// open_printer() opens the path for appending the first time it is needed.
// A device or pipe that is not ready does not block the game: the open
// does not wait, and a closed pipe gives an error rather than a signal.
bool open_printer() {
    if (printer_file != file_system::NO_HANDLE) return true;
    if (printer_failed) return false;
    file_system::ignore_broken_pipe();
    // The program's own file in its folder is never written through a
    // link; a path the user chose is theirs, a link or a device included.
    const int error_number = file_system::open_for_appending(printer_path, chosen_path, printer_file);
    if (error_number != 0) {
        printer_file = file_system::NO_HANDLE;
        fail(error_number == ELOOP ? "is a symbolic link, which is not followed" : "cannot open", error_number);
        return false;
    }
    // A file left inside a line (a run that ended before black's move) is
    // given its line end, so this run's lines do not run on from it.
    if (file_system::ends_inside_a_line(printer_file, printer_path)) {
        if (const int write_error = file_system::write_all(printer_file, "\n", 1)) {
            fail("cannot write", write_error);
            return false;
        }
    }
    return true;
}

// send(bytes, length) writes everything or gives up on the printer.
void send(const char* bytes, size_t length) {
    if (length == 0 || !open_printer()) return;
    if (const int error_number = file_system::write_all(printer_file, bytes, length)) fail("cannot write", error_number);
}

}  // namespace

// set_path(path) chooses the printer; the next write opens it afresh.
void set_path(const std::string& path) {
    file_system::close(printer_file);
    printer_file = file_system::NO_HANDLE;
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
    if (write_listener && printer_file != file_system::NO_HANDLE && !printer_failed) write_listener();
}

void set_write_listener(void (*listener)()) { write_listener = listener; }

}  // namespace printer
