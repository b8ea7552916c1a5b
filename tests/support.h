// Shared helpers of the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A fresh temporary folder that becomes the current directory for the life
// of the object; the old directory is restored afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string old_;
};

// Reads a whole file into a string ("" when missing).
std::string read_file(const std::string& path);

// Writes a whole file.
void write_file(const std::string& path, const std::string& content);

// Runs a shell command and returns its exit status.
int run_command(const std::string& command);

// ---- running a program as its user runs it ----

// What a program is started with: its arguments (after its own name), the
// text of its standard input, the folder it starts in ("" = the current
// one), changes to its environment ("NAME=value" sets a variable, "NAME"
// removes it) and the seconds after which it is taken as hung and stopped.
struct RunOptions {
    std::vector<std::string> args = {};
    std::string input = {};
    std::string folder = {};
    std::vector<std::string> env = {};
    int timeout_seconds = 120;
};

// The status given for a program stopped at its time-out.
constexpr int HUNG = 124;

// What came back: the exit status (128 + N when signal N ended the program,
// HUNG when it was stopped at its time-out, -1 when it could not be
// started), its standard output and its standard error.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// run_program(program, run) starts the program (a path, or a name looked up
// on the PATH), feeds it the input, collects both outputs and waits for it.
// run_tarnolis(run) does so with the program under test.
RunResult run_program(const std::string& program, const RunOptions& run);
RunResult run_tarnolis(const RunOptions& run);

// words(line) is a command line's arguments split at its spaces as a shell
// splits them, single quotes holding a word together ('' is an empty word).
std::vector<std::string> words(const std::string& line);

// The status of a child run stopped before one of its writes.
constexpr int STOPPED = 9;

// run_stopped(folder, stop_at, writes, body) runs body in a child process
// in the folder, with a fresh game state, stopped before write number
// stop_at reaches the system (never stopped for 0), as a kill would stop
// it; writes is the number of writes the child asked for. The child's exit
// status comes back (body's result when it ran to its end).
int run_stopped(const std::string& folder, int stop_at, int& writes, const std::function<int()>& body);

// The program under test, the source tree, and chess.js (the package
// folder that tests/js/ scripts are given to read games with).
std::string tarnolis_binary();
std::string source_dir();
std::string chess_js_folder();


// decode_records(bytes) reads a file's bytes as 16-bit records, low byte
// first (index 0 = record 1); encode_records(records, count) is the bytes
// of the first count records.
std::vector<int16_t> decode_records(const std::string& bytes);
std::string encode_records(const std::vector<int16_t>& records, size_t count = SIZE_MAX);

// records(path) is a file of 2-byte records with record 1 at index 1;
// write_records(path, values) writes the values as such a file.
std::vector<int> records(const std::string& path);
void write_records(const std::string& path, const std::vector<int>& values);

// built_in_file_records(name) is the records of the built-in data file.
std::vector<int16_t> built_in_file_records(const char* name);

// position_records() is the game state as the 228 records of a position
// file (index 0 = record 1).
std::vector<int16_t> position_records();
