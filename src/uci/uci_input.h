// The lines a UCI session reads: standard input, or a list for tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

// ---- types ----

class UciInput {
public:
    virtual ~UciInput() = default;

    // next_line(line, wait) takes the next whole line (without its line
    // end). Without wait it returns false at once when no line is waiting;
    // with wait it returns false only when the input has ended.
    virtual bool next_line(std::string& line, bool wait) = 0;

    // ended() tells that the input has ended and every line has been taken.
    virtual bool ended() const = 0;
};

// The lines of a file descriptor (standard input), read as they come.
class DescriptorInput : public UciInput {
public:
    explicit DescriptorInput(int fd) : fd_(fd) {}
    bool next_line(std::string& line, bool wait) override;
    bool ended() const override { return closed_ && buffer_.empty(); }

private:
    bool take_line(std::string& line);
    void read_some(bool wait);
    int fd_;
    std::string buffer_;
    bool closed_ = false;
};

// A fixed list of lines, all waiting from the start (tests, fuzzing).
class ListInput : public UciInput {
public:
    explicit ListInput(const std::vector<std::string>& lines) : lines_(lines.begin(), lines.end()) {}
    bool next_line(std::string& line, bool wait) override;
    bool ended() const override { return lines_.empty(); }

private:
    std::deque<std::string> lines_;
};
