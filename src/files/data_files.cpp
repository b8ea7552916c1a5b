// The data files: the settings, the built-in contents of every file, and
// the opening of the channels (the message file of the language among
// them), each on its file or on the built-in contents standing in for it.
#include "files/data_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/data_checks.h"
#include "files/default_files.h"
#include "files/earlier_defaults.h"
#include "files/game_record.h"
#include "files/levels.h"
#include "files/position_records.h"
#include "files/storage_faults.h"
#include "platform/file_system.h"
#include "platform/record_file.h"
#include "state/game_state.h"

namespace {

// ---- variables ----

// The settings found out of their ranges (and put right) at start-up.
std::vector<std::string> mended_settings;

// The clocks are held in memory, not written (a game kept in memory).
bool clocks_held = false;

// ---- functions ----

// use_built_in(channel, file) lets the channel work on the built-in
// contents in memory; the file itself is left as it is.
void use_built_in(int channel, const DefaultFile& file) {
    record_file::set_image(channel, std::string_view(reinterpret_cast<const char*>(file.bytes), file.size));
}

// short_of_built_in(channel, name, found) is the built-in file of a data
// file whose channel holds fewer records than it, with the records found,
// reported as damaged; nullptr when the channel holds them all (or there
// is no built-in file).
const DefaultFile* short_of_built_in(int channel, const char* name, int& found) {
    const DefaultFile* file = find_default_file(name);
    if (!file) return nullptr;
    const int wanted = static_cast<int>(file->size / 2);
    found = record_file::record_count(channel);
    if (found >= wanted) return nullptr;
    note_damaged_file(name, std::to_string(found) + " of its " + std::to_string(wanted) + " records");
    return file;
}

}  // namespace

int16_t read_setting(int record) { return record_file::read_int(CH_SETTINGS, record); }

void write_setting(int record, int16_t value) {
    if (clocks_held && (record == SET_WHITE_CLOCK || record == SET_BLACK_CLOCK))
        record_file::hold_int(CH_SETTINGS, record, value);
    else
        record_file::write_int(CH_SETTINGS, record, value);
}

void hold_clocks(int16_t white, int16_t black) {
    clocks_held = true;
    record_file::hold_int(CH_SETTINGS, SET_WHITE_CLOCK, white);
    record_file::hold_int(CH_SETTINGS, SET_BLACK_CLOCK, black);
}

int16_t read_book_record(int record) { return record_file::read_int(CH_BOOK, record); }

// book_record_count() is the number of whole records in the book file.
int book_record_count() { return record_file::record_count(CH_BOOK); }

int16_t read_level_record(int record) { return record_file::read_int(CH_LEVELS, record); }

// replace_file(name, bytes, size, reason) writes a new file beside NAME
// and renames it to NAME.
bool replace_file(const char* name, const uint8_t* bytes, size_t size, std::string& reason) {
    std::string made;
    const std::string_view contents(reinterpret_cast<const char*>(bytes), size);
    if (record_file::write_new_file(name, contents, made, reason) && record_file::rename_file(made, name, reason))
        return true;
    if (!made.empty()) record_file::remove_file(made);
    return false;
}

// write_position_file(name, records) encodes the records, low byte first.
bool write_position_file(const char* name, const int16_t* records, std::string& reason) {
    uint8_t bytes[2 * POSITION_RECORDS];
    for (int i = 0; i < POSITION_RECORDS; ++i) {
        const auto value = static_cast<uint16_t>(records[i]);
        bytes[2 * i] = static_cast<uint8_t>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    return replace_file(name, bytes, sizeof bytes, reason);
}

namespace {

// holds_earlier_default(name, file) tells whether the data file on disk is
// byte for byte a built-in default of an earlier version and not the
// present one: nobody has changed it, so the present default replaces it.
bool holds_earlier_default(const char* name, const DefaultFile& file) {
    std::FILE* in = file_system::open_stream(name, "rb");
    if (!in) return false;
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(in);
    const bool present = bytes.size() == file.size && std::memcmp(bytes.data(), file.bytes, file.size) == 0;
    if (present || !is_earlier_default(name, bytes.data(), bytes.size())) return false;
    std::fprintf(stderr, "tarnolis: %s holds the built-in contents of an earlier version; the present ones replace them\n",
                 name);
    return true;
}

}  // namespace

// restore_default_file(name) writes the built-in contents of a data file
// that is missing or empty (an empty file holds nothing that could be
// lost), or that still holds an earlier version's default.
// The file appears whole or not at all, so a start stopped half-way never
// leaves a part of a file that the next start would take for the file.
bool restore_default_file(const char* name) {
    const DefaultFile* file = find_default_file(name);
    const file_system::Entry entry = file_system::look_up(name);
    if (entry.kind != file_system::Kind::none) {
        if (entry.kind == file_system::Kind::link) return false;  // not followed; named when it is opened
        if (entry.kind != file_system::Kind::regular) return true;
        if (entry.size > 0 && !(file && holds_earlier_default(name, *file))) return true;
    }
    if (!file) return false;
    std::string reason;
    const bool written = replace_file(name, file->bytes, file->size, reason);
    if (!written) note_unwritable_file(name, reason);
    return written;
}

// note_shorter_than_a_record(name) names a data file that holds some bytes
// but not one whole record, for which its built-in contents stand in; of
// the game record a copy is kept, as of any damaged game record.
void note_shorter_than_a_record(const char* name) {
    const uint64_t size = file_system::look_up(name).size;
    if (size == 0) return;  // empty: nothing is lost
    const std::string reason = shorter_than_a_record_reason(size);
    std::string bytes;
    if (std::strcmp(name, GAME_FILE) == 0 && record_file::read_regular_file(name, bytes))
        keep_damaged_game_bytes(reason, bytes);
    else
        note_damaged_file(name, reason);
}

// open_data_file(channel, name, record_length) opens a data file whose
// built-in contents stand in for it when it cannot be read: a file that is
// there but cannot be read is noted as unreadable; one that is missing and
// cannot be created is noted as unwritable; either way the channel works
// on the built-in contents in memory.
bool open_data_file(int channel, const char* name, int record_length) {
    restore_default_file(name);
    const DefaultFile* file = find_default_file(name);
    const bool read = record_file::open(channel, name, record_length);
    if (read && (record_file::record_count(channel) > 0 || !file)) return true;
    if (read) note_shorter_than_a_record(name);
    if (!read && record_file::error(channel) == record_file::SYMLINK_REASON)
        note_linked_file(name);
    else if (!read && file_system::look_up(name).kind != file_system::Kind::none)
        note_unreadable_file(name, record_file::error(channel));
    if (file) use_built_in(channel, *file);
    return read;
}

// open_table_file(channel, name) opens a table of fixed length (levels,
// board coordinates): one with fewer records than its built-in contents
// cannot answer every lookup, so it is reported as damaged and the built-in
// table is used in memory; the file itself is left as it is.
void open_table_file(int channel, const char* name) {
    if (!open_data_file(channel, name, 2)) return;
    int found = 0;
    if (const DefaultFile* file = short_of_built_in(channel, name, found)) use_built_in(channel, *file);
}

// check_level_table() reads the level table as it stands (the file, or the
// built-in table standing in for it) and names it as damaged when a record
// is out of range: the built-in table is then used in memory, the file
// itself left as it is.
void check_level_table() {
    int16_t records[LEVEL_RECORDS];
    for (int i = 0; i < LEVEL_RECORDS; ++i) records[i] = read_level_record(i + 1);
    std::string reason;
    if (level_records_valid(records, reason)) return;
    const DefaultFile* file = find_default_file(LEVEL_FILE);
    if (!file) return;
    note_damaged_file(LEVEL_FILE, reason);
    use_built_in(CH_LEVELS, *file);
}

// check_book() walks the opening book as it stands (the file, or the
// built-in book standing in for it); a tree that points outside itself or
// back into a line it is on is named, and the game is played without a
// book: a root that knows no move stands in for it in memory.
void check_book() {
    std::string reason;
    if (book_records_valid(reason)) return;
    note_damaged_book(reason);
    record_file::set_image(CH_BOOK, std::string(2, '\0'));
}

// complete_short_file(channel, name) gives a file that is written to (the
// settings) and was cut short its missing records from the built-in file,
// so a lost setting never reads as 0; the file is reported as damaged.
void complete_short_file(int channel, const char* name) {
    int found = 0;
    const DefaultFile* file = short_of_built_in(channel, name, found);
    if (!file) return;
    const int wanted = static_cast<int>(file->size / 2);
    for (int record = found + 1; record <= wanted; ++record)
        record_file::write_int(channel, record, default_record(*file, record - 1));
}

// write_missing_data_files() gives every data file that is missing (or
// empty) its built-in contents, before any of them is opened.
void write_missing_data_files() {
    const bool set_up = stored_game_is_set_up();
    for (int i = 0; i < default_file_count; ++i) {
        // The start of a set-up game is never made up: a missing lastpos.tnl
        // is the game's lost start, not a file to restore.
        if (set_up && std::strcmp(default_files[i].name, SET_UP_POSITION_FILE) == 0) continue;
        restore_default_file(default_files[i].name);
    }
}

// message_file_name(language) names the message file of a language: 0
// Czech, 1 German, 2 English; any other value names the English file.
const char* message_file_name(int language) {
    return MESSAGE_FILE_NAMES[language == 0 || language == 1 ? language : 2];
}

// open_message_file(language) opens the language's message file on channel
// 2 (English for a value outside 0..2); a file that is missing or empty
// gets its built-in texts first, and a damaged one is named and replaced
// in memory by the built-in English texts.
void open_message_file(int language) {
    const char* name = message_file_name(language);
    open_data_file(CH_MESSAGES, name, MESSAGE_LENGTH);
    std::string reason;
    if (message_file_valid(reason)) return;
    note_damaged_file(name, reason);
    const DefaultFile* english = find_default_file(message_file_name(2));
    if (english) use_built_in(CH_MESSAGES, *english);
}

// open_data_files() opens the settings file and, by its language, the
// message file, then the game record, level, coordinate and book files.
void open_data_files() {
    // Step 0. Every write the system refuses from now on is noted.
    record_file::set_failure_listener([](int, const std::string& path, const std::string& reason) {
        if (reason == record_file::SYMLINK_REASON)
            note_linked_file(path);
        else
            note_unwritable_file(path, reason);
    });

    // Step 1. The settings, and the language they name.
    clocks_held = false;
    open_data_file(CH_SETTINGS, SETTINGS_FILE, 2);
    complete_short_file(CH_SETTINGS, SETTINGS_FILE);
    int16_t language = read_setting(SET_LANGUAGE);
    if (language < 0 || language > 2) {
        mended_settings.push_back("the language is " + std::to_string(language));
        language = FALLBACK_LANGUAGE;
        write_setting(SET_LANGUAGE, language);
    }

    // Step 2. The message file of that language.
    open_message_file(language);

    // Step 3. The files that stay open for the whole run.
    open_data_file(CH_GAME, GAME_FILE, 2);
    open_table_file(CH_LEVELS, LEVEL_FILE);
    check_level_table();
    open_table_file(CH_COORDINATES, COORDINATE_FILE);
    open_data_file(CH_BOOK, BOOK_FILE, 2);
    check_book();
}

// read_play_settings() brings play_mode and level into memory and mends
// the settings the program uses as indices.
void read_play_settings() {
    // Step 1. The play mode names one of three message texts.
    play_mode = read_setting(SET_PLAY_MODE);
    if (play_mode < 0 || play_mode > 2) {
        mended_settings.push_back("the play mode is " + std::to_string(play_mode));
        play_mode = built_in_record(SETTINGS_FILE, SET_PLAY_MODE);
        write_setting(SET_PLAY_MODE, play_mode);
    }

    // Step 2. The level is a record number of the level file.
    level = read_setting(SET_LEVEL);
    if (!is_level(level)) {
        mended_settings.push_back("the level is " + std::to_string(level));
        level = built_in_record(SETTINGS_FILE, SET_LEVEL);
        write_setting(SET_LEVEL, level);
    }

    // Step 3. The square colours are palette entries that the board's flood
    // fill can draw: not the outlines (0), the cursor hatch (1) nor the
    // grid (8), which bound the fill. Two equal colours, or a dark colour
    // the commands would not choose, are drawn as the file says.
    const int a = read_setting(SET_COLOUR_A);
    const int b = read_setting(SET_COLOUR_B);
    auto drawable = [](int colour) { return colour >= 2 && colour <= 15 && colour != 8; };
    if (!drawable(a) || !drawable(b)) {
        mended_settings.push_back("the square colours are " + std::to_string(a) + " and " + std::to_string(b));
        write_setting(SET_COLOUR_A, built_in_record(SETTINGS_FILE, SET_COLOUR_A));
        write_setting(SET_COLOUR_B, built_in_record(SETTINGS_FILE, SET_COLOUR_B));
    }

    // Step 4. A clock holds the seconds a side has used, 0..32767; on a level
    // with periods (B) it may lie below 0 by up to a period, the time a side
    // kept back from the period before.
    const int lowest = level_class(level) == LevelClass::period ? -std::abs(static_cast<int>(read_level_record(level))) : 0;
    for (int record : {SET_WHITE_CLOCK, SET_BLACK_CLOCK}) {
        const int clock = read_setting(record);
        if (clock >= lowest) continue;
        mended_settings.push_back(std::string(record == SET_WHITE_CLOCK ? "white" : "black") + "'s clock is " +
                                  std::to_string(clock));
        write_setting(record, 0);
    }

    // Step 5. Values the program never writes mean a damaged file: it is
    // named, with what was put right.
    if (!mended_settings.empty()) note_mended_settings(mended_settings);
    mended_settings.clear();
}

// load_evaluation_file() reads the evaluation file on channel 1 and closes
// it again; a short or damaged file is reported and the built-in tables
// take its place.
void load_evaluation_file() {
    int16_t records[EVALUATION_RECORDS];
    open_data_file(CH_EVALUATION, EVALUATION_FILE, 2);
    int count = record_file::record_count(CH_EVALUATION);
    for (int i = 0; i < EVALUATION_RECORDS; ++i) records[i] = record_file::read_int(CH_EVALUATION, i + 1);
    record_file::close(CH_EVALUATION);

    std::string reason;
    if (count < EVALUATION_RECORDS) {
        reason = "it holds " + std::to_string(count) + " of its " + std::to_string(EVALUATION_RECORDS) + " records";
    } else if (evaluation_records_valid(records, reason)) {
        evaluation_from_records(records);
        return;
    }
    note_damaged_file(EVALUATION_FILE, reason);
    load_default_evaluation_tables();
}
