// Record files on numbered channels, read and written with pread/pwrite so
// that nothing is buffered inside the program.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace record_file {
namespace {

struct Channel {
    int fd = -1;
    int record_length = 0;
};

Channel channels[CHANNELS];

Channel* channel_at(int channel) {
    if (channel < 1 || channel >= CHANNELS) return nullptr;
    Channel* c = &channels[channel];
    return c->fd >= 0 ? c : nullptr;
}

// Reads record n into buffer; the part past the end of the file is filled.
void read_record(const Channel& c, int record, char* buffer, char fill) {
    std::memset(buffer, fill, static_cast<size_t>(c.record_length));
    if (record < 1) return;
    off_t offset = static_cast<off_t>(record - 1) * c.record_length;
    ssize_t got = pread(c.fd, buffer, static_cast<size_t>(c.record_length), offset);
    if (got > 0 && got < c.record_length)
        std::memset(buffer + got, fill, static_cast<size_t>(c.record_length - got));
}

void write_record(const Channel& c, int record, const char* buffer) {
    if (record < 1) return;
    off_t offset = static_cast<off_t>(record - 1) * c.record_length;
    ssize_t put = pwrite(c.fd, buffer, static_cast<size_t>(c.record_length), offset);
    (void)put;
}

}  // namespace

bool open(int channel, const std::string& path, int record_length) {
    if (channel < 1 || channel >= CHANNELS || record_length < 1) return false;
    close(channel);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    channels[channel].fd = fd;
    channels[channel].record_length = record_length;
    return true;
}

void close(int channel) {
    if (channel < 1 || channel >= CHANNELS) return;
    if (channels[channel].fd >= 0) ::close(channels[channel].fd);
    channels[channel].fd = -1;
    channels[channel].record_length = 0;
}

void close_all() {
    for (int i = 1; i < CHANNELS; ++i) close(i);
}

bool is_open(int channel) { return channel_at(channel) != nullptr; }

int record_count(int channel) {
    Channel* c = channel_at(channel);
    if (!c) return 0;
    struct stat st;
    if (fstat(c->fd, &st) != 0) return 0;
    return static_cast<int>(st.st_size / c->record_length);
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

void write_int(int channel, int record, int16_t value) {
    Channel* c = channel_at(channel);
    if (!c || c->record_length != 2) return;
    auto bits = static_cast<uint16_t>(value);
    char bytes[2] = {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
    write_record(*c, record, bytes);
}

std::string read_text(int channel, int record) {
    Channel* c = channel_at(channel);
    if (!c) return std::string();
    std::string text(static_cast<size_t>(c->record_length), ' ');
    read_record(*c, record, text.data(), ' ');
    return text;
}

void write_text(int channel, int record, std::string_view text) {
    Channel* c = channel_at(channel);
    if (!c) return;
    std::string padded(static_cast<size_t>(c->record_length), ' ');
    std::memcpy(padded.data(), text.data(), std::min(text.size(), padded.size()));
    write_record(*c, record, padded.data());
}

}  // namespace record_file
