// Start-up on a damaged data file: the input's first byte picks one of the
// data files, the rest of it becomes that file's contents (the others are
// the defaults), and the program comes up as it does at a start: settings,
// messages, evaluation tables, the current game loaded and replayed, the
// board and the frame drawn. Then the opening book is asked for a move and
// a move is played, and the game is read as "tarnolis pgn" reads it.
// Nothing may crash, and the board must be sound.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/pgn.h"
#include "control/computer_turn.h"
#include "control/move_entry.h"
#include "engine/driver.h"
#include "files/data_files.h"
#include "files/messages.h"
#include "support.h"
#include "state/board_check.h"
#include "state/game_state.h"

namespace {

// The files, in the order the first byte picks them.
const char* const FILES[] = {EVALUATION_FILE, STANDARD_POSITION_FILE, SET_UP_POSITION_FILE, GAME_FILE,
                             SETTINGS_FILE,   LEVEL_FILE,             COORDINATE_FILE,      BOOK_FILE,
                             "vyst-cze.dat",  "vyst-ger.dat",         "vyst-eng.dat"};
constexpr int FILE_COUNT = sizeof FILES / sizeof FILES[0];

// write_bytes(name, data, size) replaces a file's contents.
void write_bytes(const char* name, const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(name, "wb");
    if (!out) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
    std::fclose(out);
}

// set_language(language) writes the language into the default settings, so
// that a damaged message file is the one the program reads.
void set_language(int language) {
    std::FILE* f = std::fopen(SETTINGS_FILE, "r+b");
    if (!f) std::abort();
    const unsigned char record[2] = {static_cast<unsigned char>(language), 0};
    std::fseek(f, 2 * (SET_LANGUAGE - 1), SEEK_SET);
    std::fwrite(record, 1, 2, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 200000) return 0;
    fuzz::enter_scratch_folder();

    // Step 1. The default files (the one damaged last time, and those the
    // program writes, are put back), then the damaged one.
    static const char* last_pick = nullptr;
    for (const char* restored : {last_pick, SETTINGS_FILE, GAME_FILE})
        if (restored) std::remove(restored);
    write_missing_data_files();
    const int pick = data[0] % FILE_COUNT;
    const std::string name = FILES[pick];
    if (name.rfind("vyst-", 0) == 0) set_language(name == "vyst-cze.dat" ? 0 : name == "vyst-ger.dat" ? 1 : 2);
    write_bytes(name.c_str(), data + 1, size - 1);
    last_pick = FILES[pick];

    // Step 2. Start-up as the program does it; the board is drawn when the
    // damaged file is one its drawing reads (the settings' colours and
    // orientation, the coordinates).
    const bool with_board = name == SETTINGS_FILE || name == COORDINATE_FILE;
    fuzz::start_like_the_program(with_board);
    if (!board_is_ok()) std::abort();

    // Step 3. A move from the book, a move typed, a message shown.
    if (book_node != 0) {
        SearchListenerScope listening(game_search_listener());
        play_book_turn();
    }
    if (!board_is_ok()) std::abort();
    play_move_text(side_to_move > 0 ? "E2E4" : "E7E5");
    if (!board_is_ok()) std::abort();
    for (int n = 1; n <= MESSAGE_COUNT + 1; ++n) message_text(n);
    fuzz::stop_like_the_program();

    // Step 4. The same files as "tarnolis pgn" reads them.
    StoredGame game;
    std::vector<std::string> warnings;
    read_stored_game(game, warnings);
    if (pgn_text(game).empty() || !board_is_ok()) std::abort();
    return 0;
}
