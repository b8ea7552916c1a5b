// The tests' helpers that any system runs; those that start processes are
// in support_process.cpp (POSIX) and support_process_win32.cpp (Windows).
#include "support.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "files/data_files.h"
#include "files/default_files.h"
#include "files/position_records.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "state/game_state.h"

// TempDir() makes a folder of a random name in the system's temporary
// folder, made new (never one that was there).
TempDir::TempDir() {
    // One generator serves the whole process and is seeded once, so each new folder takes the next
    // number of a single sequence.
    static std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::filesystem::path made;
    for (int tries = 0; tries < 100; ++tries) {
        made = base / ("tarnolis-test-" + std::to_string(random() % 1000000000));
        std::error_code error;
        // create_directory returns false for a name that already exists, so a collision leads to
        // another draw and only a newly made folder ends the loop early.
        if (std::filesystem::create_directory(made, error)) break;
    }
    path_ = made.string();
    // Saved before the change of directory, since the destructor goes back to it; nested TempDirs
    // must therefore end in reverse order.
    old_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    // Leaves the folder before removing it, because Windows will not delete a process's current
    // directory; the error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    // in_word is kept apart from word being empty, so that '' still counts: "a 'b c' ''" gives a,
    // b c and an empty word, while a run of spaces adds nothing.
    bool in_word = false, quoted = false;
    for (const char c : line) {
        if (c == '\'') {
            quoted = !quoted;
            in_word = true;
        } else if (c == ' ' && !quoted) {
            if (in_word) out.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) out.push_back(word);
    return out;
}

std::string tarnolis_binary() { return TARNOLIS_BINARY; }
RunResult run_tarnolis(const RunOptions& run) { return run_program(tarnolis_binary(), run); }
std::string source_dir() { return TARNOLIS_SOURCE_DIR; }
std::string chess_js_folder() { return source_dir() + "/tools/node_modules/chess.js"; }

std::vector<int16_t> decode_records(const std::string& bytes) {
    std::vector<int16_t> records;
    // An odd last byte has no partner and is dropped. The bytes 2C 01 give 0x2C + 0x100 = 300, and
    // FE FF gives -2; the step through uint8_t stops a negative char from spreading its sign over
    // the high byte.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        records.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    return records;
}

std::string encode_records(const std::vector<int16_t>& records, size_t count) {
    std::string bytes;
    for (size_t i = 0; i < records.size() && i < count; ++i) {
        auto bits = static_cast<uint16_t>(records[i]);
        bytes.push_back(static_cast<char>(bits & 0xFF));
        bytes.push_back(static_cast<char>(bits >> 8));
    }
    return bytes;
}

std::vector<int16_t> built_in_file_records(const char* name) {
    const DefaultFile* file = find_default_file(name);
    if (!file) return {};
    return decode_records(std::string(reinterpret_cast<const char*>(file->bytes), file->size));
}

std::vector<int> records(const std::string& path) {
    const std::vector<int16_t> stored = decode_records(read_file(path));
    // The leading 0 is filler that moves record 1 to index 1.
    std::vector<int> out(1, 0);
    out.insert(out.end(), stored.begin(), stored.end());
    return out;
}

void write_records(const std::string& path, const std::vector<int>& values) {
    // No filler is skipped here: values[0] becomes record 1, so a list from records() must lose
    // its first element before it is written back.
    write_file(path, encode_records(std::vector<int16_t>(values.begin(), values.end())));
}

std::vector<int16_t> position_records() {
    std::vector<int16_t> r(POSITION_RECORDS, 0);
    position_to_records(r.data());
    return r;
}
