// The UCI front: the protocol that graphical interfaces and match runners
// speak with an engine, over standard input and output. The search is the
// game's own; this front is a second listener of it that writes nothing to
// the current folder and needs nothing there.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "state/hook_scope.h"
#include "uci/uci_input.h"
#include "uci/uci_time.h"

// ---- types ----

class UciSession {
public:
    // Every line the session answers goes through the output, one line at a
    // time, with no line end; the caller writes and flushes it.
    using Output = std::function<void(const std::string&)>;

    // UciSession(input, output) sets the engine up on its built-in tables,
    // levels and book: nothing is read from or written to the folder.
    UciSession(UciInput& input, Output output);
    ~UciSession();
    UciSession(const UciSession&) = delete;
    UciSession& operator=(const UciSession&) = delete;

    // handle_line(line) carries out one command line; false once the
    // session is to end ("quit", or the input ended during a search).
    bool handle_line(const std::string& line);

    // run() reads and carries out lines until "quit" or the input's end.
    void run();

    // The parts of the protocol that the search calls back while it runs:
    // poll_input() takes the lines waiting during a search and tells
    // whether the search is to stop ("stop", "quit", "ponderhit", the
    // input's end); "isready" is answered at once, other lines wait.
    bool poll_input();
    void say(const std::string& line) { output_(line); }

private:
    struct Position {
        std::string fen;                 // "" for the start position
        std::vector<std::string> moves;  // long algebraic
    };

    void command_uci();
    void command_setoption(const std::vector<std::string>& words);
    void command_position(const std::vector<std::string>& words);
    void command_go(const std::vector<std::string>& words);
    void command_new_game();
    bool set_position(const Position& position, std::string& error);
    void load_book(const std::string& path);
    void info_string(const std::string& text);
    void take_input_line(const std::string& line, bool refused);
    void refuse_line(const std::string& head);
    void refuse_position(const std::string& reason);
    void answer_without_search(const std::string& reason, bool wait);
    void wait_for_stop();

    // A line of the input: a command, or the head of one too long to take.
    struct InputLine {
        std::string text;
        bool refused = false;
    };

    UciInput& input_;
    Output output_;
    std::deque<InputLine> waiting_;  // lines that came during a search
    bool has_position_ = false;
    bool position_refused_ = false;  // the last position command was refused
    Position position_;
    DrawHistory history_;  // the positions of the game set up last
    bool own_book_ = true;
    bool book_usable_ = true;
    int level_value_ = 0;      // 0: the GUI's limits
    int used_seconds_[2] = {0, 0};  // the game levels' clocks: white, black
    bool searching_ = false;
    bool stop_ = false;
    bool quit_ = false;
    // A full move list ends the search in hand, not the program, while the
    // session lasts.
    HookScope<void (*)(bool)> full_list_stop_;
};

// ---- functions ----

// run_uci_command() is "tarnolis uci" on standard input and output; its
// exit status.
int run_uci_command();

// uci_level_name(value) is "A1" .. "D9" for a level value, "GUI" for 0;
// uci_level_value(name) the reverse, -1 for an unknown name.
std::string uci_level_name(int value);
int uci_level_value(const std::string& name);
