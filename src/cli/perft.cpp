// The command-line tool that counts moves: "tarnolis perft" prints the
// paths below each root move.
#include "cli/perft.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/data_files.h"
#include "files/position_records.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/perft.h"
#include "state/rules.h"
#include "state/square.h"

namespace {

// The deepest perft the stacks allow: its last moves are made at ply 17.
constexpr int MAX_DEPTH = MAX_PLY - 1;

// move_text(record) is the move in coordinates, "e2e4", with the promotion
// piece in lower case ("e7e8q").
std::string move_text(const MoveRecord& record) {
    std::string text = square_name(record.code / 100) + square_name(record.code % 100);
    if (record.detail > 0 && record.detail < 100) {
        static const char LETTERS[7] = {0, 0, 'r', 'b', 'n', 'q', 0};
        const int promoted = record.detail / 10;
        if (promoted >= ROOK && promoted <= QUEEN) text += LETTERS[promoted];
    }
    return text;
}

// parse_depth(text, depth) reads a depth 1..17.
bool parse_depth(const std::string& text, int& depth) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > MAX_DEPTH) return false;
    depth = static_cast<int>(value);
    return true;
}

// set_up(fen, tool) resets the game state, fills the rule tables and sets the
// position; false with a message on standard error, naming the tool, for a
// bad FEN.
bool set_up(const std::string& fen, const char* tool) {
    reset_game_state();
    load_default_evaluation_tables();
    std::string error;
    if (!set_position_from_fen(fen, error)) {
        std::fprintf(stderr, "tarnolis %s: bad FEN \"%s\": %s\n", tool, fen.c_str(), error.c_str());
        return false;
    }
    return true;
}

// report_list_full(tool) names the one way a deep perft can fail.
int report_list_full(const char* tool) {
    std::fprintf(stderr, "tarnolis %s: the move list cannot hold that many depths of this position\n", tool);
    return 2;
}

}  // namespace

// run_perft_command(depth_text, fen) prints the count below each root move in
// generation order, then the total.
int run_perft_command(const std::string& depth_text, const std::string& fen) {
    // Step 1. A depth of 1..17 and a valid position.
    int depth = 0;
    if (!parse_depth(depth_text, depth)) {
        std::fprintf(stderr, "tarnolis perft: the depth must be a whole number from 1 to %d, not \"%s\"\n",
                     MAX_DEPTH, depth_text.c_str());
        return 2;
    }
    if (!set_up(fen, "perft")) return 2;

    // Step 2. Each legal root move with the paths below it.
    generate_moves(1);
    const int first = ply_first_move[0];
    const int last = ply_first_move[1];
    uint64_t total = 0;
    for (int i = first; i < last; ++i) {
        make_move(i);
        if (mover_king_safe()) {
            const uint64_t paths = perft(depth - 1);
            if (perft_ran_out()) {
                unmake_move(i);
                return report_list_full("perft");
            }
            std::printf("%s %llu\n", move_text(move_list[i]).c_str(), static_cast<unsigned long long>(paths));
            total += paths;
        }
        unmake_move(i);
    }

    // Step 3. The total.
    std::printf("total %llu\n", static_cast<unsigned long long>(total));
    return 0;
}
