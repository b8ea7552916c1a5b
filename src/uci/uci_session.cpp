// The UCI front: the commands of the protocol, the position the GUI names,
// the options, and the answers, one flushed line each.
#include "uci/uci_session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "control/play_by_rules.h"
#include "engine/book.h"
#include "engine/driver.h"
#include "files/data_files.h"
#include "files/default_files.h"
#include "files/levels.h"
#include "files/position_records.h"
#include "platform/file_system.h"
#include "platform/random.h"
#include "platform/record_file.h"
#include "platform/sys_clock.h"
#include "state/fen.h"
#include "state/game_end.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"
#include "uci/uci_moves.h"
#include "uci/uci_search.h"

// ---- constants ----

namespace {

constexpr const char* ENGINE_NAME = "tarnolis 0.9";
constexpr const char* ENGINE_AUTHOR = "the tarnolis developers";

// The level letters, A .. D by their class.
constexpr const char* LEVEL_LETTERS = "ABCD";

// The book's root node.
constexpr int16_t BOOK_ROOT = 1;

// The longest book: 32767 records of 2 bytes, the most a 16-bit record
// number reaches.
constexpr size_t BOOK_LONGEST = 2 * 32767;

// ---- types ----

// A full move list in the middle of a search: the game ends the program
// there; this front gives up the search instead.
struct FullMoveList : std::runtime_error {
    FullMoveList() : std::runtime_error("the move list is full") {}
};

// ---- prototypes ----

std::vector<std::string> split_words(const std::string& line);
std::string lower(std::string text);
[[noreturn]] void throw_full_list(bool);
bool king_can_be_taken();
bool is_start_position(const std::string& fen);
bool read_book_file(const std::string& path, std::string& bytes, std::string& reason);
int quiet_half_moves_of(const std::string& fen);
void open_built_in(int channel, const char* name);

// ---- functions ----

// split_words(line) is the line's words, split at blanks and tabs.
std::vector<std::string> split_words(const std::string& line) {
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

[[noreturn]] void throw_full_list(bool) { throw FullMoveList(); }

// king_can_be_taken() tells whether the side to move attacks the enemy
// king: a position the rules refuse.
bool king_can_be_taken() {
    return is_square_attacked(pieces_of(-side_to_move)[0].square, side_to_move) != 0;
}

// is_start_position(fen) tells whether the FEN is the standard start
// position (whatever its move counters say).
bool is_start_position(const std::string& fen) {
    const std::vector<std::string> a = split_words(fen), b = split_words(START_FEN);
    if (a.size() < 4) return false;
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// read_book_file(path, bytes, reason) reads a book file whole into bytes.
// A book's records are numbered in 16 bits, so no book is longer than
// BOOK_LONGEST bytes: the file is read that far and one byte more, which
// tells a file too large (or endless, as a device can be) from a book.
// false with a reason for a file that cannot be opened or read, a folder,
// one too large, or one too short to hold the root node's count.
bool read_book_file(const std::string& path, std::string& bytes, std::string& reason) {
    // Nothing may hold the session: not the open of a FIFO without a
    // writer, nor a read of a pipe or a terminal with nothing to read
    // (that read fails at once, and the file is refused).
    const int error_number = file_system::read_file(path, BOOK_LONGEST + 1, true, bytes);
    if (error_number != 0) {
        reason = error_number == EISDIR   ? "it is a folder"
                 : error_number == EAGAIN ? "nothing to read at once"
                                          : file_system::reason_of(error_number);
        return false;
    }
    const size_t got = bytes.size();
    if (got > BOOK_LONGEST) {
        reason = "more than the " + std::to_string(BOOK_LONGEST) + " bytes a book can have";
        return false;
    }
    if (got < 2) {
        reason = got == 0 ? "it is empty" : "it holds no whole record";
        return false;
    }
    return true;
}

// quiet_half_moves_of(fen) is the FEN's half-move clock, 0 when it has
// none that reads as a number.
int quiet_half_moves_of(const std::string& fen) {
    const std::vector<std::string> fields = split_words(fen);
    if (fields.size() < 5) return 0;
    char* end = nullptr;
    const long value = std::strtol(fields[4].c_str(), &end, 10);
    return *end == '\0' && value > 0 && value < 10000 ? static_cast<int>(value) : 0;
}

// open_built_in(channel, name) opens the channel on the built-in contents
// of a data file, in memory only.
void open_built_in(int channel, const char* name) {
    const DefaultFile* file = find_default_file(name);
    const std::string_view bytes =
        file ? std::string_view(reinterpret_cast<const char*>(file->bytes), file->size) : std::string_view();
    record_file::open_memory(channel, 2, bytes);
}

}  // namespace

// uci_level_name(value): "A1" .. "D9", or "GUI".
std::string uci_level_name(int value) {
    return is_level(value) ? level_name(value) : "GUI";
}

// uci_level_value(name): the level value of "A1" .. "D9" (either case), 0
// for "GUI", -1 for anything else.
int uci_level_value(const std::string& name) {
    if (lower(name) == "gui") return 0;
    if (name.size() != 2) return -1;
    const char* letter = std::strchr(LEVEL_LETTERS, name[0] & ~0x20);
    if (letter == nullptr || *letter == '\0' || name[1] < '1' || name[1] > '9') return -1;
    return level_value(static_cast<int>(letter - LEVEL_LETTERS), name[1] - '0');
}

// UciSession(input, output): the game state on the built-in evaluation
// tables, levels and book, the clock in real time.
UciSession::UciSession(UciInput& input, Output output)
    : input_(input), output_(std::move(output)), full_list_stop_(full_list_stop, throw_full_list) {
    reset_game_state();
    load_default_evaluation_tables();
    open_built_in(CH_LEVELS, LEVEL_FILE);
    open_built_in(CH_BOOK, BOOK_FILE);
    book_usable_ = book_node_sound(BOOK_ROOT);
    sys_clock::use_real_time(true);
    random_gen::seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    play_mode = 1;
}

UciSession::~UciSession() {
    record_file::close(CH_LEVELS);
    record_file::close(CH_BOOK);
}

void UciSession::info_string(const std::string& text) { output_("info string " + text); }

// handle_line(line) carries out one command.
bool UciSession::handle_line(const std::string& line) {
    const std::vector<std::string> words = split_words(line);
    if (words.empty()) return !quit_;
    const std::string& command = words[0];
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (command == "uci") {
        command_uci();
    } else if (command == "isready") {
        output_("readyok");
    } else if (command == "ucinewgame") {
        command_new_game();
    } else if (command == "position") {
        command_position(rest);
    } else if (command == "go") {
        command_go(rest);
    } else if (command == "setoption") {
        command_setoption(rest);
    } else if (command == "quit") {
        quit_ = true;
    } else if (command == "stop" || command == "ponderhit" || command == "debug" || command == "register") {
        // Nothing is searching: nothing to stop; debug output and
        // registration are not kept.
    } else {
        info_string("unknown command: " + command);
    }
    return !quit_;
}

// run() carries out the lines that came during a search first, then the
// input's, until "quit" or the input's end.
void UciSession::run() {
    while (!quit_) {
        InputLine next;
        if (!waiting_.empty()) {
            next = waiting_.front();
            waiting_.pop_front();
        } else if (input_.next_line(next.text, true)) {
            next.refused = input_.refused();
        } else {
            break;
        }
        if (next.refused) {
            refuse_line(next.text);
        } else {
            handle_line(next.text);
        }
    }
}

// refuse_line(head) answers a line too long to take, of which head is the
// start: it is not carried out, not even in part. A refused position
// leaves no position to search, as any refused position does; a refused
// go is answered, since the GUI waits for its answer.
void UciSession::refuse_line(const std::string& head) {
    const size_t start = head.find_first_not_of(" \t\n\v\f\r");
    const size_t end = start == std::string::npos ? start : head.find_first_of(" \t\n\v\f\r", start);
    const std::string command = end == std::string::npos ? "" : head.substr(start, end - start);
    const std::string what = "a line longer than " + std::to_string(UCI_LONGEST_LINE) + " bytes";
    if (command == "position") {
        refuse_position(what);
    } else if (command == "go") {
        info_string("go refused: " + what + "; bestmove 0000");
        output_("bestmove 0000");
    } else {
        info_string("line refused: " + what + (command.empty() ? "" : ", a " + command + " command") +
                    "; nothing of it is done");
    }
}

// refuse_position(reason) answers a position command that is not taken:
// until the next position is taken, a go answers "bestmove 0000" rather
// than search a position the GUI no longer means.
void UciSession::refuse_position(const std::string& reason) {
    info_string("position refused: " + reason + "; go answers bestmove 0000 until a position is taken");
    has_position_ = false;
    position_refused_ = true;
}

// command_uci(): who the engine is, its options, and uciok.
void UciSession::command_uci() {
    output_(std::string("id name ") + ENGINE_NAME);
    output_(std::string("id author ") + ENGINE_AUTHOR);
    output_("option name OwnBook type check default true");
    output_("option name BookFile type string default <empty>");
    std::string levels = "option name Level type combo default GUI var GUI";
    for (int l = 0; l < 4; ++l)
        for (int d = 1; d <= LEVELS_PER_CLASS; ++d) levels += " var " + level_name(level_value(l, d));
    output_(levels);
    output_("uciok");
}

// command_new_game(): the levels' clocks start again; the killers and the
// principal variation of the last game are forgotten.
void UciSession::command_new_game() {
    used_seconds_[0] = used_seconds_[1] = 0;
    for (auto& row : pv)
        for (auto& code : row) code = 0;
    for (auto& row : killers)
        for (auto& code : row) code = 0;
}

// command_setoption(words): "name N [value V]", the name and the value may
// hold blanks.
void UciSession::command_setoption(const std::vector<std::string>& words) {
    if (words.empty() || words[0] != "name") {
        info_string("setoption needs: setoption name NAME [value VALUE]");
        return;
    }
    std::string name, value;
    bool in_value = false;
    for (size_t i = 1; i < words.size(); ++i) {
        if (!in_value && words[i] == "value") {
            in_value = true;
            continue;
        }
        std::string& part = in_value ? value : name;
        if (!part.empty()) part += ' ';
        part += words[i];
    }
    const std::string key = lower(name);
    if (key == "ownbook") {
        if (lower(value) == "true" || lower(value) == "false") {
            own_book_ = lower(value) == "true";
        } else {
            info_string("OwnBook needs true or false, not " + value);
        }
    } else if (key == "bookfile") {
        load_book(value);
    } else if (key == "level") {
        const int v = uci_level_value(value);
        if (v < 0) {
            info_string("Level needs GUI or one of A1 .. D9, not " + value);
        } else {
            level_value_ = v;
        }
    } else {
        info_string("unknown option: " + name);
    }
}

// load_book(path) puts the book file of that path in the place of the
// built-in book; "" or "<empty>" takes the built-in book again. The file is
// only read. One that cannot be read or is no book leaves the book as it was.
void UciSession::load_book(const std::string& path) {
    if (path.empty() || path == "<empty>") {
        open_built_in(CH_BOOK, BOOK_FILE);
        book_usable_ = book_node_sound(BOOK_ROOT);
        return;
    }
    std::string bytes, reason;
    if (!read_book_file(path, bytes, reason)) {
        info_string("BookFile: cannot read " + path + " (" + reason + "); the book stays as it was");
        return;
    }
    record_file::open_memory(CH_BOOK, 2, bytes);
    if (!book_node_sound(BOOK_ROOT)) {
        info_string("BookFile: " + path + " is no book; the built-in book is used");
        open_built_in(CH_BOOK, BOOK_FILE);
    }
    book_usable_ = book_node_sound(BOOK_ROOT);
}

// set_position(position, error) sets the game state to the position: the
// FEN (or the start position), then each move by the rules, walking the
// book along them from the start position. false with a reason, and the
// state undefined, when the rules refuse the FEN or a move.
bool UciSession::set_position(const Position& position, std::string& error) {
    // The start position is the game's own new game; any other position is
    // set up as the position editor leaves one.
    const std::string fen = position.fen.empty() ? std::string(START_FEN) : position.fen;
    if (position.fen.empty()) {
        if (!load_standard_position()) {
            error = "the standard position is missing";
            return false;
        }
    } else {
        if (!set_position_from_fen(fen, error)) return false;
        mark_empty_entries_moved();
    }
    if (king_can_be_taken()) {
        error = "the side to move could take the enemy king";
        return false;
    }
    book_node = own_book_ && book_usable_ && is_start_position(fen) ? BOOK_ROOT : 0;
    history_.keys.assign(1, position_key());
    history_.quiet_half_moves = quiet_half_moves_of(fen);
    for (const std::string& text : position.moves) {
        int from = 0, to = 0, promotion = 0;
        if (!parse_coordinate_move(text, from, to, promotion) ||
            play_move_by_rules(from, to, promotion) != MovePlay::played) {
            error = "illegal move " + text;
            return false;
        }
        // The key is taken where the game takes it, just after the move.
        const int detail = move_list[last_move_index].detail;
        history_.keys.push_back(position_key());
        history_.quiet_half_moves = resets_fifty_move_count(detail) ? 0 : history_.quiet_half_moves + 1;
    }
    commit_ply();
    return true;
}

// command_position(words): "startpos" or "fen F", then "moves M ...". A
// position that cannot be read or that the rules refuse is not taken, and
// the one before it is given up too: the GUI means neither any more.
void UciSession::command_position(const std::vector<std::string>& words) {
    Position next;
    size_t i = 0;
    if (!words.empty() && words[0] == "startpos") {
        i = 1;
    } else if (!words.empty() && words[0] == "fen") {
        for (i = 1; i < words.size() && words[i] != "moves"; ++i) next.fen += (next.fen.empty() ? "" : " ") + words[i];
        // The move counters may be left out.
        const size_t fields = split_words(next.fen).size();
        if (fields == 4) next.fen += " 0 1";
        if (fields == 5) next.fen += " 1";
    } else {
        refuse_position("it needs startpos or fen");
        return;
    }
    if (!words.empty() && words[0] == "fen" && next.fen.empty()) {
        refuse_position("fen names no position");
        return;
    }
    if (i < words.size()) {
        if (words[i] != "moves") {
            refuse_position("unexpected " + words[i]);
            return;
        }
        next.moves.assign(words.begin() + static_cast<long>(i) + 1, words.end());
    }
    // The game counts its half-moves in 16 bits.
    const std::string too_many = "more half-moves than a game can count (" + std::to_string(INT16_MAX) + ")";
    if (next.moves.size() > static_cast<size_t>(INT16_MAX)) {
        refuse_position(too_many);
        return;
    }
    std::string error;
    if (!set_position(next, error)) {
        refuse_position(error);
        return;
    }
    if (half_move_count < 0) {
        refuse_position(too_many);
        return;
    }
    position_ = next;
    has_position_ = true;
    position_refused_ = false;
}

// answer_without_search(reason, wait) answers a go that has no position to
// search, or that cannot be read: "bestmove 0000", after "stop" when the
// go asked for an infinite search or a ponder search.
void UciSession::answer_without_search(const std::string& reason, bool wait) {
    info_string(reason + "; bestmove 0000");
    if (wait) {
        searching_ = true;
        stop_ = false;
        wait_for_stop();
        searching_ = false;
    }
    output_("bestmove 0000");
}

// wait_for_stop() takes the input's lines until "stop", "ponderhit",
// "quit" or the input's end.
void UciSession::wait_for_stop() {
    std::string line;
    while (!stop_) {
        if (!input_.next_line(line, true)) break;
        take_input_line(line, input_.refused());
    }
}

// command_go(words): one search of the position, answered with bestmove.
void UciSession::command_go(const std::vector<std::string>& words) {
    // Step 1. Limits that make sense and a position to search; a go that
    // has neither is answered all the same, as the GUI waits for it.
    GoRequest request;
    std::string error;
    if (!parse_go(words, request, error)) {
        answer_without_search(error, false);
        return;
    }
    const bool infinite = request.infinite || request.ponder;
    if (!has_position_) {
        answer_without_search(position_refused_ ? "go: the last position was refused" : "go: no position yet",
                              infinite);
        return;
    }
    if (!request.ignored.empty()) info_string("go: not kept: " + request.ignored + "; every move is searched");
    if (!set_position(position_, error)) {
        answer_without_search("go: " + error, infinite);
        return;
    }

    // Step 2. The limits: the GUI's, or the chosen level's with the time
    // this side has used in the game so far.
    const bool white = side_to_move == WHITE;
    LevelEntry entry;
    if (level_value_ > 0) {
        entry.value = level_value_;
        entry.seconds = read_level_record(level_value_);
        entry.moves = read_level_record(level_value_ + 1);
        entry.depth = read_level_record(level_value_ + 2);
    }
    const int done = white ? (half_move_count + 1) / 2 : half_move_count / 2;
    const SearchPlan plan = plan_search(request, white, entry, used_seconds_[white ? 0 : 1], done);

    // Step 3. The search; "stop" and "quit" come through poll_input.
    searching_ = true;
    stop_ = false;
    UciSearch search(plan, [this] { return poll_input(); }, output_);
    search.set_draw_history(&history_);
    UciAnswer answer;
    try {
        answer = search.run(own_book_ && book_usable_ && !plan.wait_for_stop);
    } catch (const FullMoveList&) {
        // The best move shown so far, or else the first legal one.
        info_string("the move list is full; the search ends here");
        set_position(position_, error);
        answer.bestmove = search.best_so_far();
        generate_moves(1);
        for (int i = 0; answer.bestmove.empty() && i < ply_first_move[1]; ++i) {
            const int16_t saved = last_move_index;
            if (make_legal_move(i) == 0) continue;
            unmake_move(i);
            last_move_index = saved;
            answer.bestmove = uci_move_text(i);
        }
        if (answer.bestmove.empty()) answer.bestmove = "0000";
    }

    // Step 4. An infinite search answers only when told to stop.
    if (plan.wait_for_stop) wait_for_stop();
    searching_ = false;

    // Step 5. The answer; a level's clock is charged as the game charges it.
    output_("bestmove " + answer.bestmove + (answer.ponder.empty() ? "" : " ponder " + answer.ponder));
    if (level_value_ > 0 && !answer.from_book) {
        int seconds = round_half_even(answer.seconds);
        if (seconds == 0) seconds = 1;
        used_seconds_[white ? 0 : 1] += seconds;
    }
    set_position(position_, error);
}

// take_input_line(line, refused) deals with a line that came during a
// search; a refused one waits to be answered in its turn.
void UciSession::take_input_line(const std::string& line, bool refused) {
    if (refused) {
        waiting_.push_back({line, true});
        return;
    }
    const std::vector<std::string> words = split_words(line);
    if (words.empty()) return;
    if (words[0] == "stop" || words[0] == "ponderhit") {
        stop_ = true;
    } else if (words[0] == "quit") {
        stop_ = quit_ = true;
    } else if (words[0] == "isready") {
        output_("readyok");
    } else {
        waiting_.push_back({line, false});
    }
}

// poll_input() takes what the input has waiting; true when the search is to
// stop.
bool UciSession::poll_input() {
    std::string line;
    while (!stop_ && input_.next_line(line, false)) take_input_line(line, input_.refused());
    // The input's end stops every search, as "stop" does: no one is left
    // to wait for its answer, which is given all the same, and then the
    // session ends.
    if (input_.ended()) stop_ = true;
    return stop_;
}

// run_uci_command() speaks UCI on standard input and output.
// A reader of standard output that has gone away ends the program, even in
// the middle of a search, instead of a signal.
int run_uci_command() {
    file_system::ignore_broken_pipe();
    StandardInput input;
    UciSession session(input, [](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        if (std::fflush(stdout) != 0) std::_Exit(1);
    });
    session.run();
    return 0;
}
