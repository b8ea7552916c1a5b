// Replacing the stored game in one step, through a journal. The journal is
// a short text:
//
//   tarnolis game replacement 1
//   rename aktuagam.tnl.before-load.tmp-b8Rt1e aktuagam.tnl.before-load
//   rename lastpos.tnl.tmp-k3Xq9a lastpos.tnl
//   rename aktuagam.tnl.tmp-Pw0c2M aktuagam.tnl
//   clocks 0 0
//   end
//
// Each rename gives a new file its data file's name (or a copy of the
// game replaced its .before-load name, first); the clocks are
// settings records 8 and 9. Carrying it out twice does what carrying it
// out once does: a rename whose new file is gone was made already.
#include "files/replace_game.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/default_files.h"
#include "files/game_record.h"
#include "files/storage_faults.h"
#include "platform/file_system.h"
#include "platform/record_file.h"

namespace {

// ---- constants ----

constexpr const char* JOURNAL_HEADING = "tarnolis game replacement 1";
// A journal is a few lines; anything longer is not one.
constexpr size_t LONGEST_JOURNAL = 1024;
// The copies of a damaged game record are named .damaged, .damaged2 ..
constexpr int DAMAGED_COPIES = 99;

// ---- variables ----

// The set-up position of a game kept in memory (empty when none is).
std::vector<int16_t> held_position;

// ---- types ----

struct Rename {
    std::string from;  // the new file
    std::string to;    // the data file it becomes
};

struct Journal {
    std::vector<Rename> renames;
    int16_t white_clock = 0;
    int16_t black_clock = 0;
};

// A step of the journal that could not be done: the file it failed on,
// what could not be done to it and the system's reason.
struct StepFault {
    std::string file;
    std::string deed;  // "replaced", "written", "removed"
    std::string why;   // the system's reason

    std::string text() const { return file + " cannot be " + deed + (why.empty() ? "" : " (" + why + ")"); }
};

// ---- functions ----

// encode(record.records) is the bytes of the records, low byte first.
std::string encode(const std::vector<int16_t>& records) {
    std::string bytes;
    bytes.reserve(2 * records.size());
    for (int16_t value : records) {
        const auto bits = static_cast<uint16_t>(value);
        bytes.push_back(static_cast<char>(bits & 0xFF));
        bytes.push_back(static_cast<char>(bits >> 8));
    }
    return bytes;
}

// journal_text(journal) writes the journal as the program reads it back.
std::string journal_text(const Journal& journal) {
    std::string text = std::string(JOURNAL_HEADING) + "\n";
    for (const Rename& rename : journal.renames) text += "rename " + rename.from + " " + rename.to + "\n";
    text += "clocks " + std::to_string(journal.white_clock) + " " + std::to_string(journal.black_clock) + "\n";
    return text + "end\n";
}

// read_clock(word, clock) takes a whole number that fits a clock record.
bool read_clock(const std::string& word, int16_t& clock) {
    if (word.empty() || word.size() > 6) return false;
    size_t start = word[0] == '-' ? 1 : 0;
    if (start == word.size() || word.find_first_not_of("0123456789", start) != std::string::npos) return false;
    const long value = std::stol(word);
    if (value < -32768 || value > 32767) return false;
    clock = static_cast<int16_t>(value);
    return true;
}

// parse_journal(text, journal) reads a journal the program wrote: the
// heading, renames of a temporary file to the set-up position or the game
// record only (each data file once), the clocks, the end line; false for
// anything else.
bool parse_journal(const std::string& text, Journal& journal) {
    journal = Journal{};
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != JOURNAL_HEADING) return false;
    bool clocks = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string verb, first, second, extra;
        words >> verb >> first >> second;
        if (words >> extra) return false;
        if (verb == "end" && first.empty()) {
            std::string rest;
            if (std::getline(in, rest)) return false;  // nothing follows the end line
            return clocks && text.back() == '\n';
        }
        if (clocks) return false;  // the clocks come last
        if (verb == "rename") {
            const bool known = second == SET_UP_POSITION_FILE || second == GAME_FILE ||
                               second == std::string(SET_UP_POSITION_FILE) + KEPT_SUFFIX ||
                               second == std::string(GAME_FILE) + KEPT_SUFFIX;
            if (!known || !record_file::is_temporary_name(first, second)) return false;
            for (const Rename& done : journal.renames)
                if (done.to == second) return false;
            journal.renames.push_back(Rename{first, second});
        } else if (verb == "clocks") {
            if (!read_clock(first, journal.white_clock) || !read_clock(second, journal.black_clock)) return false;
            clocks = true;
        } else {
            return false;
        }
    }
    return false;  // no end line: not a whole journal
}

// read_journal(journal, found) reads the journal of the folder; found tells
// whether anything stands under its name at all.
bool read_journal(Journal& journal, bool& found) {
    const file_system::Entry entry = file_system::look_up(JOURNAL_FILE);
    found = entry.kind != file_system::Kind::none;
    if (entry.kind != file_system::Kind::regular || entry.size == 0 || entry.size > LONGEST_JOURNAL) return false;
    std::string text;
    return record_file::read_regular_file(JOURNAL_FILE, text) && parse_journal(text, journal);
}

// exists(name) tells whether a regular file stands under the name.
bool exists(const std::string& name) {
    return file_system::look_up(name).kind == file_system::Kind::regular;
}

// write_clocks(journal, fault) writes the clocks through the settings
// channel, or through the settings file opened for them when the channel
// is closed, and puts them on the disk; false with the fault when the
// settings file refuses them.
bool write_clocks(const Journal& journal, StepFault& fault) {
    const bool was_open = record_file::is_open(CH_SETTINGS);
    if (!was_open) {
        restore_default_file(SETTINGS_FILE);  // never records 8 and 9 alone in a new file
        record_file::open(CH_SETTINGS, SETTINGS_FILE, 2);
    }
    const bool written = record_file::write_int(CH_SETTINGS, SET_WHITE_CLOCK, journal.white_clock) &&
                         record_file::write_int(CH_SETTINGS, SET_BLACK_CLOCK, journal.black_clock) &&
                         record_file::sync(CH_SETTINGS);
    if (!written) fault = StepFault{SETTINGS_FILE, "written", record_file::error(CH_SETTINGS)};
    if (!was_open) record_file::close(CH_SETTINGS);
    return written;
}

// rename_new_files(journal, fault) gives the new files their names; one
// whose new file is gone was given its name already.
bool rename_new_files(const Journal& journal, StepFault& fault) {
    for (const Rename& rename : journal.renames) {
        if (!exists(rename.from)) continue;
        std::string why;
        if (!record_file::rename_file(rename.from, rename.to, why)) {
            fault = StepFault{rename.to, "replaced", why};
            return false;
        }
    }
    record_file::sync_folder();
    return true;
}

// remove_journal(fault) ends a replacement that has been carried out.
bool remove_journal(StepFault& fault) {
    if (!record_file::remove_file(JOURNAL_FILE)) {
        fault = StepFault{JOURNAL_FILE, "removed", ""};
        return false;
    }
    record_file::sync_folder();
    return true;
}

// carry_out(journal, fault) gives the new files their names, opens the
// game record's channel again on its new file, writes the clocks and
// removes the journal, each step only once the one before it is done; the
// journal stays (false, with the step that failed) until all are.
bool carry_out(const Journal& journal, StepFault& fault) {
    if (!rename_new_files(journal, fault)) return false;
    reopen_game_record();
    return write_clocks(journal, fault) && remove_journal(fault);
}

// keep_game_in_memory(game, record, journal, file, why) lets a running game
// go on with the new game in memory when the folder did not take it: the
// game record's channel holds it without writing, the clocks are held, and
// the storage notice names the file the folder refused, with the system's
// reason.
void keep_game_in_memory(const NewGame& game, const GameRecord& record, const Journal& journal,
                         const std::string& file, const std::string& why) {
    if (!record_file::is_open(CH_GAME)) return;
    held_position = game.from_set_up ? game.position : std::vector<int16_t>{};
    record_file::keep_in_memory(CH_GAME, encode(record.records), why);
    hold_clocks(journal.white_clock, journal.black_clock);
    note_unwritable_file(file, why);
}

// left_over_targets() is every name a temporary file of the program can be
// made for.
std::vector<std::string> left_over_targets() {
    std::vector<std::string> targets{JOURNAL_FILE, GAME_FILE, SETTINGS_FILE, SET_UP_POSITION_FILE,
                                     std::string(GAME_FILE) + KEPT_SUFFIX,
                                     std::string(SET_UP_POSITION_FILE) + KEPT_SUFFIX};
    for (int i = 0; i < default_file_count; ++i) targets.push_back(default_files[i].name);
    for (int n = 1; n <= DAMAGED_COPIES; ++n)
        targets.push_back(std::string(GAME_FILE) + ".damaged" + (n == 1 ? "" : std::to_string(n)));
    return targets;
}

}  // namespace

// replace_game(game, reason) writes the new files, commits the journal and
// carries it out.
Replacement replace_game(const NewGame& game, std::string& reason) {
    // Step 1. The new game record, its start flag set from its start.
    GameRecord record{game.records};
    record.set_start(game.from_set_up);
    Journal journal;
    journal.white_clock = game.white_clock;
    journal.black_clock = game.black_clock;
    auto refuse = [&](const std::string& made) {
        for (const Rename& rename : journal.renames) record_file::remove_file(rename.from);
        if (!made.empty()) record_file::remove_file(made);
        keep_game_in_memory(game, record, journal, GAME_FILE, reason);
        return Replacement::refused;
    };

    // Step 2. A link where a data file should be is not replaced (nor
    // followed): it is named, and the stored game stays.
    for (const char* name : {SET_UP_POSITION_FILE, GAME_FILE, SETTINGS_FILE}) {
        if ((name != SET_UP_POSITION_FILE || game.from_set_up) && record_file::is_symbolic_link(name)) {
            note_linked_file(name);
            reason = std::string(name) + " is " + record_file::SYMLINK_REASON;
            return refuse("");
        }
    }

    // Step 3. The copies of the game replaced, then the new files, under
    // temporary names; a refusal removes what was made and leaves the
    // stored game as it was, earlier copies included. A file to keep that
    // is there but cannot be read refuses the replacement: its game would
    // be lost without a copy.
    std::string made;
    for (const std::string& name : game.keep) {
        std::string bytes, why;
        const int found = record_file::read_file(name, SIZE_MAX, bytes, why);
        if (found < 0) {
            reason = "cannot keep the game it replaces: " + name + " cannot be read (" + why + ")";
            return refuse("");
        }
        if (found == 0) continue;
        if (!record_file::write_new_file(name + KEPT_SUFFIX, bytes, made, why, true)) {
            reason = "cannot keep the game it replaces (" + name + KEPT_SUFFIX + "): " + why;
            return refuse("");
        }
        journal.renames.push_back(Rename{made, name + KEPT_SUFFIX});
    }
    if (game.from_set_up) {
        if (game.position.size() != POSITION_RECORDS) {
            reason = "the position has " + std::to_string(game.position.size()) + " records";
            return refuse("");
        }
        if (!record_file::write_new_file(SET_UP_POSITION_FILE, encode(game.position), made, reason, true))
            return refuse("");
        journal.renames.push_back(Rename{made, SET_UP_POSITION_FILE});
    }
    if (!record_file::write_new_file(GAME_FILE, encode(record.records), made, reason, true)) return refuse("");
    journal.renames.push_back(Rename{made, GAME_FILE});

    // Step 4. The journal, and the commit: its rename to its own name.
    if (!record_file::write_new_file(JOURNAL_FILE, journal_text(journal), made, reason, true)) return refuse("");
    if (!record_file::rename_file(made, JOURNAL_FILE, reason)) return refuse(made);
    record_file::sync_folder();

    // Step 5. What the journal names; a step that cannot be done leaves the
    // journal for the next start, and the running game goes on in memory.
    StepFault fault;
    if (carry_out(journal, fault)) {
        held_position.clear();
        return Replacement::done;
    }
    reason = fault.text();
    keep_game_in_memory(game, record, journal, fault.file, fault.why.empty() ? "cannot be " + fault.deed : fault.why);
    return Replacement::unfinished;
}

// finish_replaced_game(reason) carries out a committed journal and, once
// none is left, removes what a stopped program left under temporary names
// (while a journal stands, its new files are kept for it).
bool finish_replaced_game(std::string& reason) {
    held_position.clear();
    Journal journal;
    bool found = false;
    if (read_journal(journal, found)) {
        StepFault fault;
        if (!carry_out(journal, fault)) {
            reason = fault.text();
            return false;
        }
    } else if (found) {
        std::fprintf(stderr, "tarnolis: %s is not a whole game replacement; it is removed and the stored game kept\n",
                     JOURNAL_FILE);
        record_file::remove_file(JOURNAL_FILE);
    }
    record_file::remove_temporary_files(left_over_targets());
    return true;
}

std::string unfinished_game_text(const std::string& reason) {
    return "the new game of this folder is not stored whole: " + reason +
           "; it is not played until the file can be replaced";
}

bool open_held_set_up_position(int channel) {
    if (held_position.empty()) return false;
    const std::string bytes = encode(held_position);
    return record_file::open_memory(channel, 2, bytes);
}

// committed_file(name) reads the journal without changing anything.
std::string committed_file(const char* name) {
    Journal journal;
    bool found = false;
    if (!read_journal(journal, found)) return name;
    for (const Rename& rename : journal.renames)
        if (rename.to == name && exists(rename.from)) return rename.from;
    return name;
}
