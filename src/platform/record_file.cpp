// Record files on numbered channels: an image of each file in memory, and
// every write passed on to the system with pwrite at once, its result
// checked.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace record_file {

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
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    bool writable = fd >= 0;
    const int write_error = errno;
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        c.refusal = c.last_error = std::strerror(write_error);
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
    c.refusal = std::strerror(write_error);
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

}  // namespace record_file
