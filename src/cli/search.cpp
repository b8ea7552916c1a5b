// "tarnolis search": one position set up, the given moves played as typed
// moves are played, and the game's own search to a fixed depth, printing
// each iteration. The search starts from a fresh game state (killers, lines
// and mobility cleared) without the opening book, so the same input always
// prints the same lines; "tarnolis bench" sets up its positions the same
// way.
#include "cli/search.h"

#include <cstdio>
#include <cstdlib>

#include "control/play_by_rules.h"
#include "engine/driver.h"
#include "engine/evaluate.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "files/position_records.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

// ---- constants ----

namespace {

// ---- types ----

// The listener of "tarnolis search": one line per iteration.
class IterationPrinter : public SearchListener {
public:
    void iteration_ends(int depth, int score) override;
};

// ---- prototypes ----

std::string code_text(int code);
bool play_move(const std::string& text, std::string& error);

// ---- functions ----

// code_text(code) is a move code in coordinates, "e2e4".
std::string code_text(int code) { return square_name(code / 100) + square_name(code % 100); }

// iteration_ends(d, v) prints the iteration: the best move (index 0), its
// score, the nodes of the search so far and the expected line.
// A score at or below that of a move losing the king means no legal move
// has been found: "move none" and an empty line.
void IterationPrinter::iteration_ends(int depth, int score) {
    const bool found = score > -31999;
    std::string line = "depth " + std::to_string(depth) + " move " + (found ? coordinate_move_text(move_list[0]) : "none") +
                       " score " + std::to_string(score) + " nodes " + std::to_string(search_nodes) + " pv";
    if (found) line += " " + coordinate_move_text(move_list[0]);
    for (int k = 1; found && k < MAX_PLY && pv[0][k] != 0; ++k) line += " " + code_text(pv[0][k]);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// play_move(text, error) plays a move in coordinates ("e2e4", "e7e8n"; the
// queen when a promotion names no piece) as a typed move is played: it
// must be one of the generated moves and leave the mover's king safe.
bool play_move(const std::string& text, std::string& error) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    int from = 0, to = 0, promotion = 0;
    if (!parse_coordinate_move(lower, from, to, promotion)) {
        error = "\"" + text + "\" is no move in coordinates";
        return false;
    }
    MovePlay played = play_move_by_rules(from, to, promotion);
    if (played == MovePlay::needs_promotion) played = play_move_by_rules(from, to, QUEEN);
    if (played == MovePlay::no_such_move) {
        error = "\"" + text + "\" is not a move of this position";
        return false;
    }
    if (played == MovePlay::illegal) {
        error = "\"" + text + "\" leaves the king attacked";
        return false;
    }
    return true;
}

}  // namespace

// parse_search_depth(text, depth) reads an iteration depth.
bool parse_search_depth(const std::string& text, int& depth) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > DEEPEST_SEARCH_DEPTH) return false;
    depth = static_cast<int>(value);
    return true;
}

// coordinate_move_text(record) is the move in coordinates with the promotion piece in
// lower case, "e7e8q".
std::string coordinate_move_text(const MoveRecord& record) {
    std::string text = code_text(record.code);
    if (record.detail > 0 && record.detail < 100) {
        static const char LETTERS[7] = {0, 0, 'r', 'b', 'n', 'q', 0};
        const int promoted = (record.detail % 100) / 10;
        if (promoted >= ROOK && promoted <= QUEEN) text += LETTERS[promoted];
    }
    return text;
}

// set_up_search_position(where, error) starts from a fresh game state: "startpos"
// is the standard position as a new game begins it; a FEN is set up as the
// position editor leaves a position (every list entry counted as moved,
// empty ones too, except a king and a corner rook that keep a castling
// right; nobody castled; the game's first half-move for the side to move).
// No opening book.
bool set_up_search_position(const std::string& where, std::string& error) {
    reset_game_state();
    load_default_evaluation_tables();
    if (where == "startpos") {
        if (!load_standard_position()) {
            error = "the standard position is missing";
            return false;
        }
    } else {
        if (!set_position_from_fen(where, error)) return false;
        half_move_count = side_to_move == BLACK ? 1 : 0;
        mark_empty_entries_moved();
    }
    book_node = 0;
    ply = 0;
    if (evaluate(-32000, 32000, side_to_move) == 32000) {
        error = "the side to move can take the enemy king";
        return false;
    }
    return true;
}

// no_move_text() is the last line when the search found no move.
std::string no_move_text() { return in_check == 1 ? "no move: checkmate" : "no move: stalemate"; }

// run_search_command(arguments) analyses one position to a fixed depth.
int run_search_command(const std::vector<std::string>& arguments) {
    // Step 1. The depth, the position and the moves.
    int depth = 0;
    if (arguments.empty() || !parse_search_depth(arguments[0], depth)) {
        std::fprintf(stderr, "tarnolis search: the depth must be a whole number from 1 to %d, not \"%s\"\n",
                     DEEPEST_SEARCH_DEPTH, arguments.empty() ? "" : arguments[0].c_str());
        return 2;
    }
    size_t next = 1;
    std::string where = "startpos";
    // The position: startpos, or a FEN as one argument or as its fields.
    if (next < arguments.size() && arguments[next] == "startpos") {
        ++next;
    } else if (next < arguments.size() && arguments[next] != "moves") {
        where.clear();
        for (; next < arguments.size() && arguments[next] != "moves"; ++next)
            where += (where.empty() ? "" : " ") + arguments[next];
    }
    std::string error;
    if (!set_up_search_position(where, error)) {
        std::fprintf(stderr, "tarnolis search: bad position \"%s\": %s\n", where.c_str(), error.c_str());
        return 2;
    }
    if (next < arguments.size()) {
        if (arguments[next] != "moves") {
            std::fprintf(stderr, "tarnolis search: expected \"moves\", not \"%s\"\n", arguments[next].c_str());
            return 2;
        }
        for (++next; next < arguments.size(); ++next) {
            if (half_move_count >= GAME_LAST_HALF_MOVE) error = "the game is too long";
            if (!error.empty() || !play_move(arguments[next], error)) {
                std::fprintf(stderr, "tarnolis search: %s\n", error.c_str());
                return 2;
            }
        }
        commit_ply();
        if (evaluate(-32000, 32000, side_to_move) == 32000) {
            std::fprintf(stderr, "tarnolis search: the side to move can take the enemy king\n");
            return 2;
        }
    }

    // Step 2. The search, one line per iteration.
    IterationPrinter printer;
    RootResult found;
    {
        SearchListenerScope listening(&printer);
        RootLimits limits;
        limits.depth = static_cast<int16_t>(depth);
        found = search_root(limits);
    }

    // Step 3. The result.
    if (found.has_move) {
        std::printf("bestmove %s\n", coordinate_move_text(move_list[0]).c_str());
    } else {
        evaluate(-32000, 32000, side_to_move);
        std::printf("%s\n", no_move_text().c_str());
    }
    return 0;
}
