// The shared parts of the fuzz targets.
#include "support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "control/startup.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "platform/sys_clock.h"
#include "state/rules.h"

namespace fuzz {

namespace {

// Process-wide, so later calls return early and files written for one input are still there for
// the next unless a target replaces them.
bool entered = false;

// abort_on_full_list(at_cursor) stands for the program's fatal stop, which
// ends the process: here that is a finding.
[[noreturn]] void abort_on_full_list(bool) {
    std::fprintf(stderr, "fuzz: the move list ran full\n");
    std::abort();
}

}  // namespace

void enter_scratch_folder() {
    if (entered) return;
    // A writable array, not a pointer to a literal, because mkdtemp overwrites the six X's in
    // place with the name it creates.
    char pattern[] = "/tmp/tarnolis-fuzz-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder || chdir(folder) != 0) {
        std::perror("fuzz: no scratch folder");
        std::abort();
    }
    entered = true;
}

void start_like_the_program(bool with_board) {
    enter_scratch_folder();
    sys_clock::use_real_time(false);
    keyboard::reset();
    bring_up(BringUp::screen, with_board);
    full_list_stop = abort_on_full_list;
}

void stop_like_the_program() { record_file::close_all(); }

}  // namespace fuzz
