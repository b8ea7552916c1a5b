// A test helper of the Windows build: the program itself, ended by
// TerminateProcess just before its write number TARNOLIS_STOP_AT reaches
// the system, as a kill at that moment would end it. With
// TARNOLIS_STOP_AT=0 it runs to its end and says on standard error how
// many writes it made ("writes N"). windows/test_windows.sh stops a load
// at each of its writes and checks that the folder then holds the old
// game or the new one, never a mixture.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/record_file.h"

int tarnolis_main(int argc, char** argv);

namespace {

int stop_at = 0;  // the write that is not made
int writes = 0;   // the writes asked for so far

void say_writes() { std::fprintf(stderr, "writes %d\n", writes); }

}  // namespace

int main(int argc, char** argv) {
    const char* value = std::getenv("TARNOLIS_STOP_AT");
    stop_at = value ? std::atoi(value) : 0;
    static record_file::WriteFaultScope stop([](const std::string&, int) {
        if (++writes == stop_at) TerminateProcess(GetCurrentProcess(), 9);
        return 0;
    });
    std::atexit(say_writes);
    return tarnolis_main(argc, argv);
}
