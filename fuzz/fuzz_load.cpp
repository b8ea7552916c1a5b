// The game loader on any text: a PGN or FEN is read and played through by
// the rules, or refused with a reason; a game read whole gives a game
// record that starts where its position starts and holds each move once.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/load.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "state/board_check.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    const std::string text = fuzz::text_of(data, size);
    for (int number : {1, 2}) {
        GameToLoad game;
        std::string error;
        if (!read_game_to_load(text, number, game, error)) {
            if (error.empty()) std::abort();
            continue;
        }
        if (!board_is_ok()) std::abort();
        const std::vector<int16_t> records = game_record_of(game);
        const size_t count = static_cast<size_t>(game.first_half_move) + game.moves.size();
        if (records.size() != 2 + 3 * count || records[0] != static_cast<int16_t>(count)) std::abort();
        if (count > static_cast<size_t>(GAME_LAST_HALF_MOVE)) std::abort();
        if (game.set_up != (records[1] == 1) || (game.set_up && game.position.size() != POSITION_RECORDS))
            std::abort();
    }
    return 0;
}
