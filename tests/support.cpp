/*
 * Gives tests a throwaway working folder, whole-file and shell access, conversion between record
 * files and vectors, and a forked run cut off at a chosen write. Relative paths resolve in the
 * folder a TempDir makes current, so that object must exist before data files are opened. The
 * record helpers share one decoder and one encoder, which fix the byte order as low byte first on
 * every host.
 */
#include "support.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/data_files.h"
#include "files/default_files.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "state/game_state.h"

TempDir::TempDir() {
    // mkdtemp overwrites the six X in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/tarnolis-test-XXXXXX";
    char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
    old_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    std::filesystem::current_path(old_);
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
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

int run_command(const std::string& command) {
    int status = std::system(command.c_str());
    if (status == -1) return -1;
    // A command killed by signal 9 gives 137, distinct from the -1 of a shell that could not be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string tarnolis_binary() { return TARNOLIS_BINARY; }
std::string source_dir() { return TARNOLIS_SOURCE_DIR; }

void open_default_data_files() {
    reset_game_state();
    console::set_graphics_mode();
    write_missing_data_files();
    open_data_files();
}

std::vector<int16_t> decode_records(const std::string& bytes) {
    std::vector<int16_t> records;
    // An odd last byte is dropped: 3 bytes give 1 record.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        records.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    return records;
}

std::string encode_records(const std::vector<int16_t>& records, size_t count) {
    std::string bytes;
    for (size_t i = 0; i < records.size() && i < count; ++i) {
        // Unsigned bits keep the shift free of sign: -2 is 0xFFFE, stored as FE, FF.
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
    // The leading 0 fills index 0, so a missing file gives a vector of size 1.
    std::vector<int> out(1, 0);
    out.insert(out.end(), stored.begin(), stored.end());
    return out;
}

void write_records(const std::string& path, const std::vector<int>& values) {
    write_file(path, encode_records(std::vector<int16_t>(values.begin(), values.end())));
}

std::vector<int16_t> position_records() {
    std::vector<int16_t> r(POSITION_RECORDS, 0);
    position_to_records(r.data());
    return r;
}

int run_stopped(const std::string& folder, int stop_at, int& writes, const std::function<int()>& body) {
    // Ordinary memory is copied by fork; the shared mapping lets the parent read the child's
    // count.
    auto* counter = static_cast<int*>(
        mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    *counter = 0;
    // Flushing first keeps pending output from being printed by both processes.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(2);
        record_file::set_write_fault([counter, stop_at](const std::string&, int) {
            // With stop_at 3, writes 1 and 2 pass and the third is counted but not made; 0 never
            // matches, as counting starts at 1.
            if (++*counter == stop_at) _exit(STOPPED);
            return 0;
        });
        reset_game_state();
        _exit(body());
    }
    int status = -1;
    waitpid(child, &status, 0);
    writes = *counter;
    munmap(counter, sizeof(int));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
