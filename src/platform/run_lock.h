// The run lock: one program at a time in a data folder. It is an advisory
// lock held for the whole run on a file of its own, tarnolis.lock, which is
// never renamed or replaced (a lock on a data file would be lost when the
// file is replaced by a rename). The system drops it when the program ends
// in any way, so a killed program never keeps the next one out.
#pragma once

#include <string>

namespace run_lock {

constexpr const char* LOCK_FILE = "tarnolis.lock";

enum class Result {
    taken,  // this program holds the folder now
    busy,   // another program holds it
};

// take(note) takes the lock of the current folder, without waiting. The
// lock file is made when missing and opened without following a link;
// when it cannot be used (a link, a folder that takes no new file) the
// folder itself is locked instead, and note tells why. A system without
// locks (the web page, which uses the browser's own) is always taken.
Result take(std::string& note);

// release() gives the folder up again (tests; the end of a run drops it).
void release();

}  // namespace run_lock
