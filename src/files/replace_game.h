// Replacing the stored game by another in one step: the set-up position
// (lastpos.tnl), the game record (aktuagam.tnl) and the clocks (settings
// records 8 and 9) change together or not at all.
//
// The new files are written whole under new, random names beside the old
// ones; then a small journal that names them and the clocks is written the
// same way and takes its name, tarnolis.jnl: that rename is the one moment
// at which the new game replaces the old. After it the new files take
// their names, the clocks are written and the journal is removed. A
// program stopped at any moment leaves the old game (no journal: the new
// files are left-overs, removed at the next start) or the new one (the
// journal is there: the next start finishes what it names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* JOURNAL_FILE = "tarnolis.jnl";

// The game that replaces the stored one.
struct NewGame {
    // true: the game starts from position, saved as lastpos.tnl, and the
    // game record's start flag (record 2) is 1; false: it starts from the
    // standard position, the flag is 0, and lastpos.tnl stays as it is.
    bool from_set_up = false;
    std::vector<int16_t> position;  // the 228 records of lastpos.tnl (index 0 = record 1)
    // The whole game record, index 0 = record 1: the count of half-moves,
    // the start flag (set from from_set_up whatever it holds here), then
    // three records per half-move. Records past the end are not kept.
    std::vector<int16_t> records;
    int16_t white_clock = 0;
    int16_t black_clock = 0;
};

// replace_game(game, reason) makes game the stored game. The game record's
// channel, when it is open, is opened again on the new file; the clocks go
// through the settings channel when it is open, else the settings file is
// opened for them and closed again. true once the new game is committed;
// false with the reason when the folder refused a new file before that
// (the stored game is then the old one, untouched, and nothing is left).
// Call it only while the program holds the folder (the run lock).
bool replace_game(const NewGame& game, std::string& reason);

// finish_replaced_game() is the start of a run that holds the folder: a
// journal left by a program stopped after its commit is carried out
// (files renamed, clocks written, journal removed); a journal that is not
// one the program writes is removed and reported on standard error; files
// left under temporary names by a stopped program are removed. Before the
// data files are opened.
void finish_replaced_game();

// committed_file(name) is where a reader that does not hold the folder
// (tarnolis pgn, fen) finds the committed contents of a data file: the new
// file a journal names for it while the journal is there, else name.
std::string committed_file(const char* name);
