// The run lock: one program at a time in a data folder. It is an advisory
// lock held for the whole run on the folder itself, which every program and
// every user who may enter the folder can open for reading: no file of the
// folder, whose mode another user could keep closed, decides who may lock.
// The system drops it when the program ends in any way, so a killed
// program never keeps the next one out.
#pragma once

#include <string>

namespace run_lock {

enum class Result {
    taken,   // this program holds the folder now
    busy,    // another program holds it
    failed,  // the folder cannot be locked at all (note says why)
};

// take(note) takes the lock of the current folder, without waiting. A
// program that gets failed must not write its game there. A system without
// locks (the web page, which uses the browser's own) is always taken.
Result take(std::string& note);

// release() gives the folder up again (tests; the end of a run drops it).
void release();

}  // namespace run_lock
