// The lines a UCI session reads: standard input, or a list for tests.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// ---- constants ----

// The longest line taken: far more than the longest position a game can
// count (32767 half-moves of five letters and a blank), while a sender
// that never ends a line cannot fill the memory. A longer line is refused
// whole, never cut.
constexpr size_t UCI_LONGEST_LINE = size_t{1} << 20;

// How much of a refused line is kept, so that its command can be named.
constexpr size_t UCI_REFUSED_HEAD = 80;

// ---- types ----

class UciInput {
public:
    virtual ~UciInput() = default;

    // next_line(line, wait) takes the next whole line (without its line
    // end). Without wait it returns false at once when no line is waiting;
    // with wait it returns false only when the input has ended. A line
    // longer than UCI_LONGEST_LINE is taken as one line too, but refused:
    // line then holds its first UCI_REFUSED_HEAD bytes and refused() is
    // true until the next line is taken.
    virtual bool next_line(std::string& line, bool wait) = 0;
    bool refused() const { return refused_; }

    // ended() tells that the input has ended and every line has been taken.
    virtual bool ended() const = 0;

protected:
    bool refused_ = false;
};

// The lines of standard input, read as they come.
class StandardInput : public UciInput {
public:
    bool next_line(std::string& line, bool wait) override;
    bool ended() const override { return closed_ && buffer_.empty() && !dropping_; }

private:
    bool take_line(std::string& line);
    void read_some(bool wait);
    std::string buffer_;
    size_t scanned_ = 0;      // bytes at the buffer's start known to hold no line end
    bool dropping_ = false;   // in the middle of a line too long to keep
    std::string dropped_head_;  // the first bytes of that line
    bool closed_ = false;
};

// A fixed list of lines, all waiting from the start (tests, fuzzing). As a
// GUI that waits for the answers, the input stays open after its last line
// until the session waits for another; made closed, it ends with its last
// line taken, as a GUI that has gone away.
class ListInput : public UciInput {
public:
    explicit ListInput(const std::vector<std::string>& lines, bool closed = false)
        : lines_(lines.begin(), lines.end()), closed_(closed) {}
    bool next_line(std::string& line, bool wait) override;
    bool ended() const override { return lines_.empty() && closed_; }

private:
    std::deque<std::string> lines_;
    bool closed_;
};
