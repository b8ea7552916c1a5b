// The command-line tools that run the game's own search. "tarnolis search"
// sets up one position, plays the given moves as typed moves are played and
// searches to a fixed depth, printing each iteration; "tarnolis bench"
// searches a fixed set of positions and reports the speed. Both start from
// a fresh game state (killers, lines and mobility cleared) without the
// opening book, so the same input always prints the same lines.
#include "cli/search.h"

#include <chrono>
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

// The deepest iteration the search's stacks allow.
constexpr int DEEPEST = MAX_PLY - 4;

// The positions of the bench: openings, middlegames, endgames, tactics,
// promotions, mates to find and positions without a move.
const std::vector<std::string> BENCH_POSITIONS = {
    // Openings.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqkb1r/ppp1pppp/5n2/3p4/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 1 3",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 6 5",
    // Middlegames.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
    "2rq1rk1/pp1bppbp/2np1np1/8/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 11",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - - 0 13",
    "r2q1rk1/ppp2ppp/2n1bn2/2b1p3/3pP3/3P1NPP/PPP1NPB1/R1BQ1RK1 b - - 0 9",
    // Tactics.
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 1",
    "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
    "3k4/8/3K4/8/8/8/8/7Q w - - 0 1",
    // Promotions.
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "8/P7/8/8/8/8/7p/K6k w - - 0 1",
    "4k3/1P6/8/8/8/8/6p1/4K3 b - - 0 1",
    // Endgames.
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/8/1k6/8/8/8/6K1/3R4 w - - 0 1",
    "8/5pk1/6p1/8/5P2/6P1/6K1/8 w - - 0 1",
    "8/8/4k3/8/2R5/8/3K4/5r2 w - - 0 1",
    "knb5/pb1p4/p1p5/P1PP4/8/8/8/QR5K w - - 0 1",
    // No move: checkmated, stalemated, every piece blocked.
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "knb5/pb1p4/p1pP4/P1P5/8/8/8/7K b - - 0 1",
};

// ---- types ----

// The listener of "tarnolis search": one line per iteration.
class IterationPrinter : public SearchListener {
public:
    void iteration_ends(int depth, int score) override;
};

// ---- prototypes ----

bool parse_depth(const std::string& text, int& depth);
std::string move_text(const MoveRecord& record);
std::string code_text(int code);
bool set_up_position(const std::string& where, std::string& error);
bool play_move(const std::string& text, std::string& error);
std::string outcome_text();

// ---- functions ----

// parse_depth(text, depth) reads an iteration depth 1..14.
bool parse_depth(const std::string& text, int& depth) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > DEEPEST) return false;
    depth = static_cast<int>(value);
    return true;
}

// code_text(code) is a move code in coordinates, "e2e4".
std::string code_text(int code) { return square_name(code / 100) + square_name(code % 100); }

// move_text(record) is the move in coordinates with the promotion piece in
// lower case, "e7e8q".
std::string move_text(const MoveRecord& record) {
    std::string text = code_text(record.code);
    if (record.detail > 0 && record.detail < 100) {
        static const char LETTERS[7] = {0, 0, 'r', 'b', 'n', 'q', 0};
        const int promoted = (record.detail % 100) / 10;
        if (promoted >= ROOK && promoted <= QUEEN) text += LETTERS[promoted];
    }
    return text;
}

// iteration_ends(d, v) prints the iteration: the best move (index 0), its
// score, the nodes of the search so far and the expected line.
// A score at or below that of a move losing the king means no legal move
// has been found: "move none" and an empty line.
void IterationPrinter::iteration_ends(int depth, int score) {
    const bool found = score > -31999;
    std::string line = "depth " + std::to_string(depth) + " move " + (found ? move_text(move_list[0]) : "none") +
                       " score " + std::to_string(score) + " nodes " + std::to_string(search_nodes) + " pv";
    if (found) line += " " + move_text(move_list[0]);
    for (int k = 1; found && k < MAX_PLY && pv[0][k] != 0; ++k) line += " " + code_text(pv[0][k]);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// set_up_position(where, error) starts from a fresh game state: "startpos"
// is the standard position as a new game begins it; a FEN is set up as the
// position editor leaves a position (every list entry counted as moved,
// empty ones too, except a king and a corner rook that keep a castling
// right; nobody castled; the game's first half-move for the side to move).
// No opening book.
bool set_up_position(const std::string& where, std::string& error) {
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

// outcome_text() is the last line when the search found no move.
std::string outcome_text() { return in_check == 1 ? "no move: checkmate" : "no move: stalemate"; }

}  // namespace

const std::vector<std::string>& bench_positions() { return BENCH_POSITIONS; }

// run_search_command(arguments) analyses one position to a fixed depth.
int run_search_command(const std::vector<std::string>& arguments) {
    // Step 1. The depth, the position and the moves.
    int depth = 0;
    if (arguments.empty() || !parse_depth(arguments[0], depth)) {
        std::fprintf(stderr, "tarnolis search: the depth must be a whole number from 1 to %d, not \"%s\"\n",
                     DEEPEST, arguments.empty() ? "" : arguments[0].c_str());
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
    if (!set_up_position(where, error)) {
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
        std::printf("bestmove %s\n", move_text(move_list[0]).c_str());
    } else {
        evaluate(-32000, 32000, side_to_move);
        std::printf("%s\n", outcome_text().c_str());
    }
    return 0;
}

// run_bench_command(depth_text) searches every bench position to the depth.
int run_bench_command(const std::string& depth_text) {
    int depth = BENCH_DEFAULT_DEPTH;
    if (!depth_text.empty() && !parse_depth(depth_text, depth)) {
        std::fprintf(stderr, "tarnolis bench: the depth must be a whole number from 1 to %d, not \"%s\"\n", DEEPEST,
                     depth_text.c_str());
        return 2;
    }
    uint64_t nodes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& fen : BENCH_POSITIONS) {
        std::string error;
        if (!set_up_position(fen, error)) {
            std::fprintf(stderr, "tarnolis bench: bad position \"%s\": %s\n", fen.c_str(), error.c_str());
            return 2;
        }
        SearchListenerScope silent(nullptr);
        RootLimits limits;
        limits.depth = static_cast<int16_t>(depth);
        const RootResult found = search_root(limits);
        std::string result;
        if (found.has_move) {
            result = "move " + move_text(move_list[0]) + " score " + std::to_string(found.score);
        } else {
            evaluate(-32000, 32000, side_to_move);
            result = outcome_text();
        }
        std::printf("%s: %s nodes %llu\n", fen.c_str(), result.c_str(), static_cast<unsigned long long>(search_nodes));
        std::fflush(stdout);
        nodes += search_nodes;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double nps = seconds > 0 ? static_cast<double>(nodes) / seconds : 0.0;
    std::printf("nodes %llu time %.3f nps %.0f\n", static_cast<unsigned long long>(nodes), seconds, nps);
    return 0;
}
