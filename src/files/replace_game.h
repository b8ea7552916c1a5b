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

// A copy of a data file that a replacement keeps is named NAME.before-load.
constexpr const char* KEPT_SUFFIX = ".before-load";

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
    // The data files (the set-up position, the game record) whose present
    // contents are kept beside them as NAME.before-load, in the same step:
    // the copies take their names with the new game, not before it.
    std::vector<std::string> keep;
};

// What became of a replacement.
enum class Replacement {
    refused,     // the folder refused a new file before the commit: the stored game is the old one
    unfinished,  // committed, but a step after it failed: the journal stays for the next start
    done,        // the new game is the stored game, every step done
};

// replace_game(game, reason) makes game the stored game. The game record's
// channel, when it is open, is opened again on the new file; the clocks go
// through the settings channel when it is open, else the settings file is
// opened for them and closed again, and they are on the disk before the
// journal goes. refused or unfinished come with the reason (the file and
// why); a running game (its channel open) then goes on with the new game in
// memory, its clocks held, and the storage notice names the file the
// folder refused (the game record when nothing was committed) with the
// system's reason.
// Call it only while the program holds the folder (the run lock).
Replacement replace_game(const NewGame& game, std::string& reason);

// finish_replaced_game(reason) is the start of a run that holds the
// folder: a journal left by a program stopped after its commit is carried
// out (files renamed, clocks written, journal removed); a journal that is
// not one the program writes is removed and reported on standard error;
// files left under temporary names by a stopped program are removed. false
// with the reason (the file and why) while a journal cannot be carried
// out: its game is committed but not whole on the disk, so the folder's
// game must not be played or replaced. Before the data files are opened.
bool finish_replaced_game(std::string& reason);

// open_held_set_up_position(channel) opens the channel in memory on the
// set-up position of a game kept in memory (replace_game refused it or
// could not finish); false when no game is kept so.
bool open_held_set_up_position(int channel);

// unfinished_game_text(reason) is what a program says when it cannot
// finish the folder's committed new game and so does not start the game.
std::string unfinished_game_text(const std::string& reason);

// committed_file(name) is where a reader that does not hold the folder
// (tarnolis pgn, fen) finds the committed contents of a data file: the new
// file a journal names for it while the journal is there, else name.
std::string committed_file(const char* name);
