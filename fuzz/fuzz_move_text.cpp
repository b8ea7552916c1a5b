// Move entry on any texts: the input's lines are played one after another
// as the command loop hands them to play_move_text (the first line may set
// the position as a FEN). Whatever is refused, the board stays sound and
// the game record names only moves that were played.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "control/move_entry.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "support.h"
#include "platform/record_file.h"
#include "state/board_check.h"
#include "state/fen.h"
#include "state/game_state.h"

namespace {
constexpr int MOST_TEXTS = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static bool started = false;
    if (!started) {
        fuzz::start_like_the_program();
        started = true;
    }

    // Step 1. The position: the first line as a FEN, or the start position.
    std::istringstream lines(fuzz::text_of(data, size));
    std::string line;
    std::string error;
    std::getline(lines, line);
    bool first_is_fen = set_position_from_fen(line, error);
    if (!first_is_fen && !set_position_from_fen(START_FEN, error)) std::abort();
    const int first_half_move = half_move_count;

    // Step 2. Each further line (or the first, when it was no FEN) as a move.
    int texts = 0;
    auto play = [&](const std::string& text) {
        const int before = half_move_count;
        const int played = play_move_text(text);
        if (played != 0 && played != 1) std::abort();
        if (half_move_count != before + played || !board_is_ok() || ply > 1) std::abort();
        if (played == 1 && record_file::read_int(CH_GAME, GAME_COUNT) != half_move_count) std::abort();
    };
    if (!first_is_fen) {
        play(line);
        ++texts;
    }
    while (texts < MOST_TEXTS && std::getline(lines, line)) {
        play(line);
        ++texts;
    }
    if (half_move_count < first_half_move) std::abort();
    return 0;
}
