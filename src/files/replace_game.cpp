// Replacing the stored game in one step, through a journal. The journal is
// a short text:
//
//   tarnolis game replacement 1
//   rename lastpos.tnl.tmp-k3Xq9a lastpos.tnl
//   rename aktuagam.tnl.tmp-Pw0c2M aktuagam.tnl
//   clocks 0 0
//   end
//
// Each rename gives a new file its data file's name; the clocks are
// settings records 8 and 9. Carrying it out twice does what carrying it
// out once does: a rename whose new file is gone was made already.
#include "files/replace_game.h"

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
            const bool known = second == SET_UP_POSITION_FILE || second == GAME_FILE;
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

// write_clocks(journal) writes the clocks through the settings channel, or
// through the settings file opened for them when the channel is closed.
void write_clocks(const Journal& journal) {
    const bool was_open = record_file::is_open(CH_SETTINGS);
    if (!was_open) {
        restore_default_file(SETTINGS_FILE);  // never records 8 and 9 alone in a new file
        record_file::open(CH_SETTINGS, SETTINGS_FILE, 2);
    }
    record_file::write_int(CH_SETTINGS, SET_WHITE_CLOCK, journal.white_clock);
    record_file::write_int(CH_SETTINGS, SET_BLACK_CLOCK, journal.black_clock);
    if (!was_open) record_file::close(CH_SETTINGS);
}

// carry_out(journal) gives the new files their names, opens the game
// record's channel again on its new file, writes the clocks and removes
// the journal.
void carry_out(const Journal& journal) {
    // Step 1. The renames; one whose new file is gone was made already.
    std::string reason;
    for (const Rename& rename : journal.renames) {
        if (!exists(rename.from)) continue;
        if (!record_file::rename_file(rename.from, rename.to, reason))
            std::fprintf(stderr, "tarnolis: %s cannot be replaced (%s)\n", rename.to.c_str(), reason.c_str());
    }
    record_file::sync_folder();

    // Step 2. The channel of the game record reads the new file.
    reopen_game_record();

    // Step 3. The clocks, then the journal has been carried out.
    write_clocks(journal);
    record_file::remove_file(JOURNAL_FILE);
    record_file::sync_folder();
}

// left_over_targets() is every name a temporary file of the program can be
// made for.
std::vector<std::string> left_over_targets() {
    std::vector<std::string> targets{JOURNAL_FILE, GAME_FILE, SETTINGS_FILE, SET_UP_POSITION_FILE};
    for (int i = 0; i < default_file_count; ++i) targets.push_back(default_files[i].name);
    for (int n = 1; n <= DAMAGED_COPIES; ++n)
        targets.push_back(std::string(GAME_FILE) + ".damaged" + (n == 1 ? "" : std::to_string(n)));
    return targets;
}

}  // namespace

// replace_game(game, reason) writes the new files, commits the journal and
// carries it out.
bool replace_game(const NewGame& game, std::string& reason) {
    // Step 1. The new game record, its start flag set from its start.
    GameRecord record{game.records};
    record.set_start(game.from_set_up);

    // Step 2. A link where a data file should be is not replaced (nor
    // followed): it is named, and the stored game stays.
    for (const char* name : {SET_UP_POSITION_FILE, GAME_FILE, SETTINGS_FILE}) {
        if ((name != SET_UP_POSITION_FILE || game.from_set_up) && record_file::is_symbolic_link(name)) {
            note_linked_file(name);
            reason = std::string(name) + " is " + record_file::SYMLINK_REASON;
            return false;
        }
    }

    // Step 3. The new files under temporary names; a refusal removes what
    // was made and leaves the stored game as it was.
    Journal journal;
    journal.white_clock = game.white_clock;
    journal.black_clock = game.black_clock;
    auto give_up = [&journal](const std::string& made) {
        for (const Rename& rename : journal.renames) record_file::remove_file(rename.from);
        if (!made.empty()) record_file::remove_file(made);
        return false;
    };
    std::string made;
    if (game.from_set_up) {
        if (game.position.size() != POSITION_RECORDS) {
            reason = "the position has " + std::to_string(game.position.size()) + " records";
            return false;
        }
        if (!record_file::write_new_file(SET_UP_POSITION_FILE, encode(game.position), made, reason, true))
            return give_up("");
        journal.renames.push_back(Rename{made, SET_UP_POSITION_FILE});
    }
    if (!record_file::write_new_file(GAME_FILE, encode(record.records), made, reason, true)) return give_up("");
    journal.renames.push_back(Rename{made, GAME_FILE});

    // Step 4. The journal, and the commit: its rename to its own name.
    if (!record_file::write_new_file(JOURNAL_FILE, journal_text(journal), made, reason, true)) return give_up("");
    if (!record_file::rename_file(made, JOURNAL_FILE, reason)) return give_up(made);
    record_file::sync_folder();

    // Step 5. What the journal names.
    carry_out(journal);
    return true;
}

// finish_replaced_game() carries out a committed journal and removes what
// a stopped program left under temporary names.
void finish_replaced_game() {
    Journal journal;
    bool found = false;
    if (read_journal(journal, found)) {
        carry_out(journal);
    } else if (found) {
        std::fprintf(stderr, "tarnolis: %s is not a whole game replacement; it is removed and the stored game kept\n",
                     JOURNAL_FILE);
        record_file::remove_file(JOURNAL_FILE);
    }
    record_file::remove_temporary_files(left_over_targets());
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
