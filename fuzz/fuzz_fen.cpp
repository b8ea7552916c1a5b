// The FEN reader on any text: a refused text leaves the game state as it
// was; an accepted one gives a sound board that writes back as a FEN which
// reads in again to the same FEN, and whose moves can be generated and
// made.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/data_files.h"
#include "files/position_records.h"
#include "state/board_check.h"
#include "state/fen.h"
#include "state/game_end.h"
#include "state/game_state.h"
#include "state/perft.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string text = fuzz::text_of(data, size);
    static bool tables_loaded = false;
    if (!tables_loaded) {
        load_default_evaluation_tables();
        tables_loaded = true;
    }

    // Step 1. A refused text changes nothing.
    std::string error;
    std::string known;
    if (!set_position_from_fen(START_FEN, error)) std::abort();
    int16_t before[BOARD_CELLS];
    std::memcpy(before, board, sizeof before);
    if (!set_position_from_fen(text, error)) {
        if (error.empty() || std::memcmp(before, board, sizeof before) != 0) std::abort();
        return 0;
    }

    // Step 2. An accepted text is a sound position that writes back and
    // reads in again unchanged.
    if (!board_is_ok()) std::abort();
    const std::string written = position_fen(0);
    if (!set_position_from_fen(written, error)) std::abort();
    if (position_fen(0) != written) std::abort();

    // Step 3. Its moves, two plies deep, and its game end.
    perft(2);
    game_end({position_key()}, 0);
    if (!board_is_ok()) std::abort();
    return 0;
}
