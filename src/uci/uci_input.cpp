// The lines a UCI session reads.
#include "uci/uci_input.h"

#include "platform/file_system.h"

// ---- functions ----

// take_line(line) moves the first whole line of the buffer into line; a
// line end is "\n" with or without "\r" before it. At the end of the input
// the unended rest is a line too. A line past the longest is not kept
// while it comes: only its head is, and it is handed over refused once its
// end (or the input's) is there.
bool StandardInput::take_line(std::string& line) {
    size_t end = buffer_.find('\n', scanned_);
    if (dropping_) {
        if (end == std::string::npos && !closed_) {
            buffer_.clear();
            scanned_ = 0;
            return false;
        }
        buffer_.erase(0, end == std::string::npos ? buffer_.size() : end + 1);
        scanned_ = 0;
        dropping_ = false;
        line = dropped_head_;
        refused_ = true;
        return true;
    }
    size_t skip = 1;
    if (end == std::string::npos) {
        if (buffer_.size() > UCI_LONGEST_LINE + 1) {
            // Longer than any line taken, even with its "\r".
            dropped_head_.assign(buffer_, 0, UCI_REFUSED_HEAD);
            dropping_ = true;
            buffer_.clear();
            scanned_ = 0;
            return take_line(line);
        }
        if (closed_ && !buffer_.empty()) {
            end = buffer_.size();
            skip = 0;
        } else {
            scanned_ = buffer_.size();
            return false;
        }
    }
    size_t length = end;
    if (length > 0 && buffer_[length - 1] == '\r') --length;
    refused_ = length > UCI_LONGEST_LINE;
    line.assign(buffer_, 0, refused_ ? UCI_REFUSED_HEAD : length);
    buffer_.erase(0, end + skip);
    scanned_ = 0;
    return true;
}

// read_some(wait) reads what standard input has; with wait it blocks until
// something comes or the input ends.
void StandardInput::read_some(bool wait) {
    if (closed_) return;
    char chunk[65536];
    const long got = file_system::read_input(chunk, sizeof chunk, wait);
    if (got < 0) {
        closed_ = true;
        return;
    }
    buffer_.append(chunk, static_cast<size_t>(got));
}

// next_line(line, wait) takes a waiting line, reading more as needed.
bool StandardInput::next_line(std::string& line, bool wait) {
    refused_ = false;
    for (;;) {
        if (take_line(line)) return true;
        if (closed_) return false;
        const size_t before = buffer_.size();
        const bool was_dropping = dropping_;
        read_some(wait);
        if (!wait && buffer_.size() == before && dropping_ == was_dropping && !closed_) return false;
    }
}

// next_line(line, wait) takes the next line of the list; one past the
// longest is refused as standard input refuses it.
bool ListInput::next_line(std::string& line, bool wait) {
    refused_ = false;
    if (lines_.empty()) {
        if (wait) closed_ = true;
        return false;
    }
    line = lines_.front();
    lines_.pop_front();
    if (line.size() > UCI_LONGEST_LINE) {
        line.resize(UCI_REFUSED_HEAD);
        refused_ = true;
    }
    return true;
}
