// Record files on numbered channels: an image of each file in memory, and
// every write passed on to the system at once, its result checked.
#include "platform/record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <utility>

#include "platform/file_system.h"

namespace record_file {

const char* const SYMLINK_REASON = "a symbolic link, not followed";

// ---- constants ----

namespace {

// A temporary file's name is its target's with this and six random
// letters or digits after it.
constexpr const char* TEMPORARY_MARK = ".tmp-";
constexpr size_t RANDOM_LETTERS = 6;

}  // namespace

// ---- types ----

namespace {

struct Channel {
    bool open = false;
    file_system::Handle file = file_system::NO_HANDLE;  // none: the image lives in memory only
    int record_length = 0;
    std::string path;
    std::string image;          // the file's bytes as the program knows them
    std::string refusal;        // why writes cannot reach the file ("" when they can)
    std::string last_error;     // the reason of the last failure
    bool failed = false;        // a write has been refused
};

// ---- variables ----

Channel channels[CHANNELS];
FailureListener failure_listener;
WriteFault write_fault;
WriteListener write_listener = nullptr;
std::set<std::string> reported_paths;  // files whose refused write has been reported

// ---- prototypes ----

Channel* channel_at(int channel);
void read_record(const Channel& c, int record, char* buffer, char fill);
bool write_record(int channel, Channel& c, int record, const char* buffer);
void report_failure(int channel, Channel& c, const std::string& reason);
std::string open_error_text(int error_number);
int fault_for(const std::string& path);
std::string random_letters();

// ---- functions ----

// channel_at(channel) is the open channel of that number, else nullptr.
Channel* channel_at(int channel) {
    if (channel < 1 || channel >= CHANNELS) return nullptr;
    Channel* c = &channels[channel];
    return c->open ? c : nullptr;
}

// read_record(c, record, buffer, fill) copies record n of the image into
// buffer; the part past the end of the image is filled.
void read_record(const Channel& c, int record, char* buffer, char fill) {
    const auto length = static_cast<size_t>(c.record_length);
    std::memset(buffer, fill, length);
    if (record < 1) return;
    const size_t offset = static_cast<size_t>(record - 1) * length;
    if (offset >= c.image.size()) return;
    std::memcpy(buffer, c.image.data() + offset, std::min(length, c.image.size() - offset));
}

// write_record(channel, c, record, buffer) puts record n into the image and
// passes it on to the system; false (reported once) when the system
// refuses it or takes only part of it.
bool write_record(int channel, Channel& c, int record, const char* buffer) {
    if (record < 1) return false;
    // Step 1. The image always takes the record (a gap reads as zeros, as a
    // hole in the file does).
    const auto length = static_cast<size_t>(c.record_length);
    const size_t offset = static_cast<size_t>(record - 1) * length;
    if (c.image.size() < offset + length) c.image.resize(offset + length, '\0');
    std::memcpy(c.image.data() + offset, buffer, length);

    // Step 2. Then the system, at once.
    if (c.file == file_system::NO_HANDLE) {
        report_failure(channel, c, c.refusal);
        return false;
    }
    int fault = write_fault ? write_fault(c.path, record) : 0;
    if (fault == 0) fault = file_system::write_at(c.file, offset, buffer, length);
    if (fault == 0) {
        if (write_listener) write_listener();
        return true;
    }
    report_failure(channel, c, file_system::reason_of(fault));
    return false;
}

// open_error_text(error_number) is the reason an open failed; a link where
// the file should be is named as such.
std::string open_error_text(int error_number) {
    return error_number == ELOOP ? SYMLINK_REASON : file_system::reason_of(error_number);
}

// fault_for(path) is the error a test's write fault puts on a whole-file
// write of path (0 for none).
int fault_for(const std::string& path) { return write_fault ? write_fault(path, 0) : 0; }

// random_letters() are RANDOM_LETTERS letters or digits for a temporary
// name, from a generator seeded by the system, not by the game's own.
std::string random_letters() {
    static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof LETTERS - 2);
    std::string letters;
    for (size_t i = 0; i < RANDOM_LETTERS; ++i) letters += LETTERS[pick(generator)];
    return letters;
}

// report_failure(channel, c, reason) notes a refused write and tells the
// listener the first time the file refuses one.
void report_failure(int channel, Channel& c, const std::string& reason) {
    c.failed = true;
    c.last_error = reason;
    if (!reported_paths.insert(c.path).second) return;
    if (failure_listener) failure_listener(channel, c.path, reason);
}

}  // namespace

// open(channel, path, record_length) opens the file for reading and writing
// (read-only when the system allows no more) and reads it into the image.
bool open(int channel, const std::string& path, int record_length) {
    if (channel < 1 || channel >= CHANNELS || record_length < 1) return false;
    close(channel);
    Channel& c = channels[channel];
    c.open = true;
    c.record_length = record_length;
    c.path = path;

    // Step 1. Read and write, else read only; the reason the file cannot be
    // written is kept for the writes.
    // A link is followed by neither.
    file_system::Handle file = file_system::NO_HANDLE;
    const int write_error = file_system::open_record_file(path, true, file);
    const bool writable = write_error == 0;
    if (!writable && write_error != ELOOP && file_system::open_record_file(path, false, file) != 0)
        file = file_system::NO_HANDLE;
    if (file == file_system::NO_HANDLE) {
        c.refusal = c.last_error = open_error_text(write_error);
        return false;
    }

    // Step 2. The image.
    if (const int read_error = file_system::read_all(file, c.image)) {
        file_system::close(file);
        c.refusal = c.last_error = file_system::reason_of(read_error);
        return false;
    }
    if (writable) {
        c.file = file;
        return true;
    }
    file_system::close(file);
    c.refusal = open_error_text(write_error);
    return true;
}

// open_memory(channel, record_length, bytes) opens a channel that no file
// stands behind.
bool open_memory(int channel, int record_length, std::string_view bytes) {
    if (channel < 1 || channel >= CHANNELS || record_length < 1) return false;
    close(channel);
    Channel& c = channels[channel];
    c.open = true;
    c.record_length = record_length;
    c.image.assign(bytes.data(), bytes.size());
    c.refusal = "kept in memory only";
    return true;
}

bool sync(int channel) {
    Channel* c = channel_at(channel);
    if (!c) return false;
    if (c->file == file_system::NO_HANDLE) {
        c->last_error = c->refusal;
        return false;
    }
    int fault = write_fault ? write_fault(c->path, 0) : 0;
    if (fault == 0) fault = file_system::sync(c->file);
    if (fault == 0) return true;
    c->last_error = file_system::reason_of(fault);
    return false;
}

void keep_in_memory(int channel, std::string_view bytes, const std::string& reason) {
    Channel* c = channel_at(channel);
    if (!c) return;
    file_system::close(c->file);
    c->file = file_system::NO_HANDLE;
    c->image.assign(bytes.data(), bytes.size());
    c->refusal = reason;
}

// close(channel) closes the file and forgets its image.
void close(int channel) {
    if (channel < 1 || channel >= CHANNELS) return;
    Channel& c = channels[channel];
    file_system::close(c.file);
    c = Channel{};
}

// close_all() closes every channel; a new run reports its failures anew.
void close_all() {
    for (int i = 1; i < CHANNELS; ++i) close(i);
    reported_paths.clear();
}

bool is_open(int channel) { return channel_at(channel) != nullptr; }

std::string path(int channel) {
    Channel* c = channel_at(channel);
    return c ? c->path : std::string();
}

std::string error(int channel) {
    Channel* c = channel_at(channel);
    return c ? c->last_error : std::string();
}

bool write_failed(int channel) {
    Channel* c = channel_at(channel);
    return c && c->failed;
}

void set_image(int channel, std::string_view bytes) {
    Channel* c = channel_at(channel);
    if (c) c->image.assign(bytes.data(), bytes.size());
}

int record_count(int channel) {
    Channel* c = channel_at(channel);
    if (!c) return 0;
    return static_cast<int>(c->image.size() / static_cast<size_t>(c->record_length));
}

int16_t read_int(int channel, int record) {
    Channel* c = channel_at(channel);
    if (!c || c->record_length != 2) return 0;
    char bytes[2];
    read_record(*c, record, bytes, 0);
    auto low = static_cast<uint8_t>(bytes[0]);
    auto high = static_cast<uint8_t>(bytes[1]);
    return static_cast<int16_t>(low | (high << 8));
}

bool write_int(int channel, int record, int16_t value) {
    Channel* c = channel_at(channel);
    if (!c || c->record_length != 2) return false;
    auto bits = static_cast<uint16_t>(value);
    char bytes[2] = {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
    return write_record(channel, *c, record, bytes);
}

void hold_int(int channel, int record, int16_t value) {
    Channel* c = channel_at(channel);
    if (!c || c->record_length != 2 || record < 1) return;
    const size_t offset = static_cast<size_t>(record - 1) * 2;
    if (c->image.size() < offset + 2) c->image.resize(offset + 2, '\0');
    const auto bits = static_cast<uint16_t>(value);
    c->image[offset] = static_cast<char>(bits & 0xFF);
    c->image[offset + 1] = static_cast<char>(bits >> 8);
}

std::string read_text(int channel, int record) {
    Channel* c = channel_at(channel);
    if (!c) return std::string();
    std::string text(static_cast<size_t>(c->record_length), ' ');
    read_record(*c, record, text.data(), ' ');
    return text;
}

bool write_text(int channel, int record, std::string_view text) {
    Channel* c = channel_at(channel);
    if (!c) return false;
    std::string padded(static_cast<size_t>(c->record_length), ' ');
    std::memcpy(padded.data(), text.data(), std::min(text.size(), padded.size()));
    return write_record(channel, *c, record, padded.data());
}

void set_failure_listener(FailureListener listener) { failure_listener = std::move(listener); }

FailureListenerScope::FailureListenerScope(FailureListener listener) : saved_(std::move(failure_listener)) {
    failure_listener = std::move(listener);
}

FailureListenerScope::~FailureListenerScope() { failure_listener = std::move(saved_); }

WriteFaultScope::WriteFaultScope(WriteFault fault) : saved_(std::move(write_fault)) { write_fault = std::move(fault); }

WriteFaultScope::~WriteFaultScope() { write_fault = std::move(saved_); }

void set_write_listener(WriteListener listener) { write_listener = listener; }

// write_new_file(target, bytes, made, reason, flush) makes the file under
// a name of random letters that nothing had, exclusively: a name taken
// meanwhile is tried again with other letters.
bool write_new_file(const std::string& target, std::string_view bytes, std::string& made, std::string& reason,
                    bool flush) {
    made.clear();
    if (const int fault = fault_for(target)) {
        reason = file_system::reason_of(fault);
        return false;
    }
    int error_number = EEXIST;
    for (int tries = 0; tries < 100 && error_number == EEXIST; ++tries) {
        const std::string name = target + TEMPORARY_MARK + random_letters();
        error_number = file_system::make_new_file(name, bytes, flush);
        if (error_number == 0) {
            made = name;
            return true;
        }
    }
    reason = file_system::reason_of(error_number);
    return false;
}

// is_temporary_name(name, target): target, the mark, six letters or digits.
bool is_temporary_name(const std::string& name, const std::string& target) {
    const std::string head = target + TEMPORARY_MARK;
    if (name.size() != head.size() + RANDOM_LETTERS || name.compare(0, head.size(), head) != 0) return false;
    for (size_t i = head.size(); i < name.size(); ++i) {
        const char ch = name[i];
        const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!letter) return false;
    }
    return true;
}

bool rename_file(const std::string& from, const std::string& to, std::string& reason) {
    if (const int fault = fault_for(to)) {
        reason = file_system::reason_of(fault);
        return false;
    }
    // Step 1. A channel open on the target lets go of its file (Windows
    // renames nothing over a file that is open).
    std::vector<int> holding;
    for (int i = 1; i < CHANNELS; ++i) {
        Channel& c = channels[i];
        if (!c.open || c.file == file_system::NO_HANDLE || c.path != to) continue;
        file_system::close(c.file);
        c.file = file_system::NO_HANDLE;
        holding.push_back(i);
    }
    // Step 2. The rename; then those channels open the file under the name
    // again: the new one, whose records they now read, or the old one when
    // the rename failed.
    const int error_number = file_system::rename(from, to);
    for (int i : holding) {
        Channel& c = channels[i];
        std::string bytes;
        if (file_system::open_record_file(c.path, true, c.file) != 0) {
            c.file = file_system::NO_HANDLE;
            c.refusal = c.last_error = "the file under its name could not be opened again";
        } else if (error_number == 0 && file_system::read_all(c.file, bytes) == 0) {
            c.image = bytes;
        }
    }
    if (error_number != 0) {
        reason = file_system::reason_of(error_number);
        return false;
    }
    if (write_listener) write_listener();
    return true;
}

bool remove_file(const std::string& path) {
    if (fault_for(path) != 0 || file_system::remove(path) != 0) return false;
    if (write_listener) write_listener();
    return true;
}

void sync_folder() { file_system::sync_folder(); }

bool read_regular_file(const std::string& path, std::string& bytes) {
    bytes.clear();
    if (file_system::look_up(path).kind != file_system::Kind::regular) return false;
    return file_system::read_file(path, SIZE_MAX, false, bytes) == 0;
}

int read_file(const std::string& path, size_t most, std::string& bytes, std::string& reason) {
    reason.clear();
    const int error_number = file_system::read_file(path, most, false, bytes);
    if (error_number == 0) return 1;
    if (error_number == ENOENT) return 0;
    reason = open_error_text(error_number);
    return -1;
}

bool is_symbolic_link(const std::string& path) { return file_system::look_up(path).kind == file_system::Kind::link; }

// remove_temporary_files(targets) walks the folder once.
void remove_temporary_files(const std::vector<std::string>& targets) {
    std::vector<std::string> left;
    for (const std::string& name : file_system::folder_names())
        for (const std::string& target : targets)
            if (is_temporary_name(name, target)) left.push_back(name);
    for (const std::string& name : left) file_system::remove(name);
}

}  // namespace record_file
