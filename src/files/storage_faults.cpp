// The storage faults of the data files and their notice.
#include "files/storage_faults.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "files/data_formats.h"
#include "files/game_record.h"
#include "platform/file_system.h"
#include "platform/record_file.h"
#include "state/game_state.h"

namespace {

// ---- variables ----

// Names of the data files found damaged, and of those that could not be
// read, since they were last handed over.
std::vector<std::string> damaged_files;
std::vector<std::string> unreadable_files;
std::vector<std::string> unreadable_ever;  // every file found unreadable in this run

// What was found wrong with the game record in the last load, and how
// many half-moves the game kept of it.
GameRecordFault game_fault = GameRecordFault::none;
int game_fault_kept = 0;

// The data files found to be symbolic links, which are not followed.
std::vector<std::string> linked_files;

// The files whose writes the system refused, with the first reason.
std::vector<std::string> unwritable_files;
std::string unwritable_reason;

}  // namespace

// keep_damaged_game_record(reason) reports the game record as damaged and
// keeps a copy of it beside it, aktuagam.tnl.damaged (or .damaged2, ... when
// an older, different copy has that name; an identical copy is not made
// twice), so that the next move, which overwrites the record, does not
// destroy the only record of the game.
// keep_game_record_copy(bytes) keeps a copy of the game record's bytes
// beside it and tells where ("a copy is kept as aktuagam.tnl.damaged").
std::string keep_game_record_copy(const std::string& bytes) {
    // A name is free when nothing stands there, not even a link; a copy
    // is made new under it and never written through an existing name.
    std::string copy, where;
    for (int n = 1; n <= 99 && copy.empty() && where.empty(); ++n) {
        const std::string name = std::string(GAME_FILE) + ".damaged" + (n == 1 ? "" : std::to_string(n));
        const file_system::Kind kind = file_system::look_up(name).kind;
        if (kind == file_system::Kind::none) {
            copy = name;
            break;
        }
        std::string held;
        if (kind == file_system::Kind::regular && record_file::read_regular_file(name, held) && held == bytes)
            where = "a copy is kept already";
    }
    if (where.empty() && copy.empty()) where = "no copy could be kept (every name for one is taken)";
    if (!copy.empty()) {
        std::string made, why;
        if (record_file::write_new_file(copy, bytes, made, why) && record_file::rename_file(made, copy, why)) {
            where = "a copy is kept as " + copy;
        } else {
            if (!made.empty()) record_file::remove_file(made);
            where = "no copy could be kept (" + why + ")";
        }
    }
    return where;
}

// keep_damaged_game_record(reason) reports the game record once per load,
// with the half-moves the game kept (those replayed so far).
void keep_damaged_game_record(const std::string& reason) { keep_damaged_game_bytes(reason, game_record_bytes()); }

void keep_damaged_game_bytes(const std::string& reason, const std::string& bytes) {
    if (game_fault != GameRecordFault::none) return;  // reported already
    const int kept = half_move_count - start_half_move_count;
    const std::string where = keep_game_record_copy(bytes);
    std::fprintf(stderr, "tarnolis: %s, and %s\n", damaged_game_text(reason, kept).c_str(), where.c_str());
    game_fault = GameRecordFault::cut_short;
    game_fault_kept = kept;
}

// set_aside_game_of_lost_start(reason, moves) reports a set-up game whose
// start position is lost and keeps its record aside when it holds moves.
void set_aside_game_of_lost_start(const std::string& reason, bool moves) {
    const std::string where = moves ? "its record is set aside: " + keep_game_record_copy(game_record_bytes()) : "it held no moves";
    std::fprintf(stderr, "tarnolis: %s, %s; a new game begins from the standard position\n",
                 lost_start_text(reason).c_str(), where.c_str());
    game_fault = GameRecordFault::start_lost;
    game_fault_kept = 0;
}

GameRecordFault take_game_record_fault(int& kept) {
    const GameRecordFault fault = game_fault;
    kept = game_fault_kept;
    game_fault = GameRecordFault::none;
    game_fault_kept = 0;
    return fault;
}

std::string damaged_game_text(const std::string& reason, int kept) {
    return std::string(GAME_FILE) + " is damaged (" + reason + "); the game keeps the first " + std::to_string(kept) +
           " half-move" + (kept == 1 ? "" : "s");
}

std::string shorter_than_a_record_reason(uint64_t size) {
    return "it holds " + std::to_string(size) + (size == 1 ? " byte" : " bytes") + ", less than one record";
}

std::string damaged_text(const char* name, const std::string& reason) {
    return std::string(name) + " is damaged (" + reason + "); the built-in contents are used instead";
}

std::string linked_text(const std::string& name) {
    return name + " is a symbolic link, which is not followed; the built-in contents are used and nothing is "
                  "saved to it";
}

std::string lost_start_text(const std::string& reason) {
    return std::string(SET_UP_POSITION_FILE) + ", the start position of the stored game, is damaged (" + reason +
           "); the game cannot be played on from it";
}

void note_damaged_file(const char* name, const std::string& reason) {
    std::fprintf(stderr, "tarnolis: %s\n", damaged_text(name, reason).c_str());
    damaged_files.push_back(name);
}

std::vector<std::string> take_damaged_files() {
    std::vector<std::string> names;
    names.swap(damaged_files);
    return names;
}

// note_unreadable_file(name, reason) reports a data file that is there but
// cannot be read, and keeps its name for the notice on the screen.
std::string unreadable_text(const char* name, const std::string& reason) {
    return std::string(name) + " cannot be read (" + reason + "); the built-in contents are used instead";
}

void note_unreadable_file(const char* name, const std::string& reason) {
    std::fprintf(stderr, "tarnolis: %s\n", unreadable_text(name, reason).c_str());
    unreadable_files.push_back(name);
    unreadable_ever.push_back(name);
}

// take_unreadable_files() hands over the names noted since the last call.
std::vector<std::string> take_unreadable_files() {
    std::vector<std::string> names;
    names.swap(unreadable_files);
    return names;
}

// note_unwritable_file(name, reason) reports, once per file, that the
// system refused to write it; a file already reported as unreadable needs
// no second report.
void note_unwritable_file(const std::string& name, const std::string& reason) {
    for (const std::string& known : linked_files)
        if (known == name) return;
    for (const std::string& known : unwritable_files)
        if (known == name) return;
    for (const std::string& known : unreadable_ever)
        if (known == name) return;
    std::fprintf(stderr, "tarnolis: %s cannot be written (%s); the game goes on in memory and will not be saved\n",
                 name.c_str(), reason.c_str());
    if (unwritable_files.empty()) unwritable_reason = reason;
    unwritable_files.push_back(name);
}

// note_linked_file(name) names the link once; it counts as a file that is
// not saved.
void note_linked_file(const std::string& name) {
    for (const std::string& known : linked_files)
        if (known == name) return;
    std::fprintf(stderr, "tarnolis: %s\n", linked_text(name).c_str());
    linked_files.push_back(name);
}

// storage_notice(width) is the text that tells which file is not being
// saved and why: the links not followed first, then the refused file, or,
// when several were refused, the game (if its record is one of them) and
// how many files besides, in the longest words whose row fits the width.
std::string storage_notice(size_t width) {
    std::string links;
    if (!linked_files.empty()) {
        links = "Symbolic link, not used:";
        for (const std::string& name : linked_files) links += " " + name;
    }
    if (unwritable_files.empty()) return links;
    if (!links.empty()) links += "; ";
    const std::string reason = " (" + unwritable_reason + ")";
    const size_t count = unwritable_files.size();
    if (count == 1) return links + "Not saved: " + unwritable_files.front() + reason;
    const bool game = std::find(unwritable_files.begin(), unwritable_files.end(), GAME_FILE) != unwritable_files.end();
    const std::string others = std::to_string(count - 1) + (count == 2 ? " file" : " files");
    std::vector<std::string> words;
    if (game)
        words = {"the game and " + std::to_string(count - 1) + (count == 2 ? " other file" : " other files"),
                 "the game and " + others, "game and " + others, "game, " + others};
    else
        words = {std::to_string(count) + " files"};
    std::string text;
    for (const std::string& what : words) {
        text = "Not saved: " + what + reason;
        if (text.size() <= width) break;
    }
    return links + text;
}

void note_mended_settings(const std::vector<std::string>& what) {
    std::string text;
    for (const std::string& item : what) text += (text.empty() ? "" : ", ") + item;
    std::fprintf(stderr, "tarnolis: %s is damaged (%s); those settings are set to their defaults\n", SETTINGS_FILE,
                 text.c_str());
    damaged_files.push_back(SETTINGS_FILE);
}

void note_damaged_book(const std::string& reason) {
    std::fprintf(stderr, "tarnolis: %s is damaged (%s); the game is played without the opening book\n", BOOK_FILE,
                 reason.c_str());
    damaged_files.push_back(BOOK_FILE);
}

// forget_storage_faults() starts a run with no file noted (tests).
void forget_storage_faults() {
    damaged_files.clear();
    game_fault = GameRecordFault::none;
    game_fault_kept = 0;
    linked_files.clear();
    unreadable_files.clear();
    unreadable_ever.clear();
    unwritable_files.clear();
    unwritable_reason.clear();
}
