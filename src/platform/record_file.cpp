// Record files on numbered channels: an image of each file in memory, and
// every write passed on to the system with pwrite at once, its result
// checked.
#include "platform/record_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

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
    int fd = -1;                // -1: the image lives in memory only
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
bool read_whole_file(int fd, std::string& image, int& error_number);
void read_record(const Channel& c, int record, char* buffer, char fill);
bool write_record(int channel, Channel& c, int record, const char* buffer);
void report_failure(int channel, Channel& c, const std::string& reason);
std::string open_error_text(int error_number);
int fault_for(const std::string& path);

// ---- functions ----

// channel_at(channel) is the open channel of that number, else nullptr.
Channel* channel_at(int channel) {
    if (channel < 1 || channel >= CHANNELS) return nullptr;
    Channel* c = &channels[channel];
    return c->open ? c : nullptr;
}

// read_whole_file(fd, image, error_number) reads the file from its start;
// false with the error number when the system refuses (a folder, say).
bool read_whole_file(int fd, std::string& image, int& error_number) {
    image.clear();
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            error_number = errno;
            image.clear();
            return false;
        }
        if (got == 0) return true;
        image.append(buffer, static_cast<size_t>(got));
        offset += got;
    }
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
    if (c.fd < 0) {
        report_failure(channel, c, c.refusal);
        return false;
    }
    int fault = write_fault ? write_fault(c.path, record) : 0;
    if (fault == 0) {
        ssize_t put = -1;
        do {
            put = pwrite(c.fd, buffer, length, static_cast<off_t>(offset));
        } while (put < 0 && errno == EINTR);
        if (put == static_cast<ssize_t>(length)) {
            if (write_listener) write_listener();
            return true;
        }
        fault = put < 0 ? errno : ENOSPC;  // a short write means the disk is full
    }
    report_failure(channel, c, std::strerror(fault));
    return false;
}

// open_error_text(error_number) is the reason an open failed; a link where
// the file should be is named as such.
std::string open_error_text(int error_number) {
    return error_number == ELOOP ? SYMLINK_REASON : std::strerror(error_number);
}

// fault_for(path) is the error a test's write fault puts on a whole-file
// write of path (0 for none).
int fault_for(const std::string& path) { return write_fault ? write_fault(path, 0) : 0; }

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
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool writable = fd >= 0;
    const int write_error = errno;
    if (fd < 0 && write_error != ELOOP) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        c.refusal = c.last_error = open_error_text(write_error);
        return false;
    }

    // Step 2. The image.
    int read_error = 0;
    if (!read_whole_file(fd, c.image, read_error)) {
        ::close(fd);
        c.refusal = c.last_error = std::strerror(read_error);
        return false;
    }
    if (writable) {
        c.fd = fd;
        return true;
    }
    ::close(fd);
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

// close(channel) closes the file and forgets its image.
void close(int channel) {
    if (channel < 1 || channel >= CHANNELS) return;
    Channel& c = channels[channel];
    if (c.fd >= 0) ::close(c.fd);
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

void set_write_fault(WriteFault fault) { write_fault = std::move(fault); }

void set_write_listener(WriteListener listener) { write_listener = listener; }

// write_new_file(target, bytes, made, reason, flush) makes the file with
// mkostemp, which creates it exclusively under a name of random letters,
// gives it the mode an ordinary new file gets, writes it whole and, when
// asked, flushes it to the disk.
bool write_new_file(const std::string& target, std::string_view bytes, std::string& made, std::string& reason,
                    bool flush) {
    made.clear();
    if (const int fault = fault_for(target)) {
        reason = std::strerror(fault);
        return false;
    }
    std::string name = target + TEMPORARY_MARK + std::string(RANDOM_LETTERS, 'X');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    size_t done = 0;
    int error_number = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            error_number = put < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(put);
    }
    if (flush && error_number == 0 && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error_number = errno;
    if (::close(fd) != 0 && error_number == 0) error_number = errno;
    if (error_number != 0) {
        ::unlink(name.c_str());
        reason = std::strerror(error_number);
        return false;
    }
    made = name;
    return true;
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
        reason = std::strerror(fault);
        return false;
    }
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        if (write_listener) write_listener();
        return true;
    }
    reason = std::strerror(errno);
    return false;
}

bool remove_file(const std::string& path) {
    if (fault_for(path) != 0 || ::unlink(path.c_str()) != 0) return false;
    if (write_listener) write_listener();
    return true;
}

// sync_folder() flushes the folder itself, where the names live.
void sync_folder() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

bool read_regular_file(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    int error_number = 0;
    const bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && read_whole_file(fd, bytes, error_number);
    ::close(fd);
    return read;
}

int read_file(const std::string& path, size_t most, std::string& bytes, std::string& reason) {
    bytes.clear();
    reason.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return 0;
        reason = open_error_text(errno);
        return -1;
    }
    char buffer[4096];
    for (;;) {
        const size_t want = std::min(sizeof buffer, most - bytes.size());
        if (want == 0) break;
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = std::strerror(errno);
            ::close(fd);
            bytes.clear();
            return -1;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return 1;
}

bool is_symbolic_link(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// remove_temporary_files(targets) walks the folder once.
void remove_temporary_files(const std::vector<std::string>& targets) {
    DIR* folder = opendir(".");
    if (!folder) return;
    std::vector<std::string> left;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        for (const std::string& target : targets)
            if (is_temporary_name(name, target)) left.push_back(name);
    }
    closedir(folder);
    for (const std::string& name : left) ::unlink(name.c_str());
}

}  // namespace record_file
