// Notices about the data files: one row above the board, where neither the
// board nor the frame draws, tells the user what the data files did that
// the game cannot show otherwise: a file that is not being saved (the game
// goes on in memory), and files that were damaged or could not be read and
// were replaced by their built-in contents.
#include "control/notices.h"

#include <algorithm>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/storage_faults.h"
#include "platform/console.h"
#include "screen/layout.h"

namespace {

// ---- constants ----

constexpr int NOTICE_COLOUR = console::LIGHT_RED;
constexpr size_t NOTICE_WIDTH = 52;  // the columns above the board

// ---- variables ----

std::vector<std::string> damaged_names;     // the damaged files of this screen
std::vector<std::string> unreadable_names;  // the unreadable files of this screen
std::string shown;                          // what the row holds now
std::string game_part;                      // what became of the game record on this screen

// ---- functions ----

// add_names(names, more) adds the names not there yet: a file with two
// faults, or named again later on the same screen, is named once.
void add_names(std::vector<std::string>& names, const std::vector<std::string>& more) {
    for (const std::string& name : more)
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// names_part(heading, names) is the heading followed by the names, or ""
// without names.
std::string names_part(const char* heading, const std::vector<std::string>& names) {
    if (names.empty()) return std::string();
    std::string text = heading;
    for (const std::string& name : names) text += " " + name;
    return text;
}

}  // namespace

// show_notices(screen_cleared) composes the row and writes it when it
// differs from what is there (always after the screen was cleared).
void show_notices(bool screen_cleared) {
    // Step 1. A cleared screen shows only what is new, and the storage notice.
    if (screen_cleared) {
        damaged_names.clear();
        unreadable_names.clear();
        game_part.clear();
        shown.clear();
    }
    add_names(damaged_names, take_damaged_files());
    add_names(unreadable_names, take_unreadable_files());

    // Step 2. The game record is not replaced by built-in data: the notice
    // says what the game kept of it, or that its start was lost.
    int kept = 0;
    const GameRecordFault fault = take_game_record_fault(kept);
    if (fault == GameRecordFault::cut_short)
        game_part = std::string(GAME_FILE) + " damaged: kept the first " + std::to_string(kept) + " half-move" +
                    (kept == 1 ? "" : "s");
    if (fault == GameRecordFault::start_lost)
        game_part = std::string(SET_UP_POSITION_FILE) + " damaged: its game set aside, new game";
    const std::string damaged = names_part("Damaged, built-in data used:", damaged_names);
    const std::string unreadable = names_part("Unreadable, built-in data used:", unreadable_names);
    const std::string file_part = damaged + (!damaged.empty() && !unreadable.empty() ? "; " : "") + unreadable;

    // Step 3. The storage notice first: it lasts as long as the fault; then
    // the game record.
    std::string text = storage_notice(NOTICE_WIDTH);
    for (const std::string& part : {game_part, file_part})
        if (!part.empty()) text += (text.empty() ? "" : "; ") + part;
    if (text.size() > NOTICE_WIDTH) text.resize(NOTICE_WIDTH);
    if (text == shown) return;

    // Step 4. Write it, blanking what a longer notice left behind.
    std::string row = text;
    if (row.size() < shown.size()) row.resize(shown.size(), ' ');
    shown = text;
    const int old_colour = console::colour();
    const int old_row = console::cursor_row();
    const int old_column = console::cursor_column();
    console::locate(NOTICE_ROW, 1);
    console::set_colour(NOTICE_COLOUR);
    console::print(row);
    console::set_colour(old_colour);
    console::locate(old_row, old_column);
}
