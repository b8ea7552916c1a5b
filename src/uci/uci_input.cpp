// The lines a UCI session reads.
#include "uci/uci_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

// ---- constants ----

namespace {

// A line longer than this is cut there (its rest starts the next line), so
// a sender that never ends a line cannot fill the memory.
constexpr size_t LONGEST_LINE = 1 << 16;

}  // namespace

// ---- functions ----

// take_line(line) moves the first whole line of the buffer into line; a
// line end is "\n" with or without "\r" before it. At the end of the input
// the unended rest is a line too.
bool DescriptorInput::take_line(std::string& line) {
    size_t end = buffer_.find('\n');
    size_t skip = 1;
    if (end == std::string::npos) {
        if (buffer_.size() >= LONGEST_LINE) {
            end = LONGEST_LINE;
            skip = 0;
        } else if (closed_ && !buffer_.empty()) {
            end = buffer_.size();
            skip = 0;
        } else {
            return false;
        }
    }
    line.assign(buffer_, 0, end);
    buffer_.erase(0, end + skip);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// read_some(wait) reads what the descriptor has; with wait it blocks until
// something comes or the input ends.
void DescriptorInput::read_some(bool wait) {
    if (closed_) return;
    pollfd p{fd_, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&p, 1, wait ? -1 : 0);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        closed_ = true;
        return;
    }
    if (ready == 0) return;
    char chunk[4096];
    ssize_t got = 0;
    do {
        got = ::read(fd_, chunk, sizeof chunk);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        closed_ = true;
        return;
    }
    buffer_.append(chunk, static_cast<size_t>(got));
}

// next_line(line, wait) takes a waiting line, reading more as needed.
bool DescriptorInput::next_line(std::string& line, bool wait) {
    for (;;) {
        if (take_line(line)) return true;
        if (closed_) return false;
        const size_t before = buffer_.size();
        read_some(wait);
        if (!wait && buffer_.size() == before && !closed_) return false;
    }
}

// next_line(line, wait) takes the next line of the list.
bool ListInput::next_line(std::string& line, bool) {
    if (lines_.empty()) return false;
    line = lines_.front();
    lines_.pop_front();
    return true;
}
