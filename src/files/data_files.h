// The data files: channels and the opening of the channels, each on its
// file or, when the file cannot be read, on its built-in contents (their
// names and the layout of their records: files/data_formats.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/built_in_records.h"
#include "files/channels.h"
#include "files/data_formats.h"

// The language used when the settings name none of the three.
constexpr int16_t FALLBACK_LANGUAGE = 2;  // English

// read_setting(record) and write_setting(record, value) on the settings file.
int16_t read_setting(int record);
void write_setting(int record, int16_t value);

// hold_clocks(white, black) keeps the clocks in memory from now on: a game
// that the folder did not take is not saved, so its clocks must not reach
// the file beside the stored game's moves. open_data_files() ends it.
void hold_clocks(int16_t white, int16_t black);

// read_book_record(record) and read_level_record(record) read one record of
// the opening book and of the level table (0 past the end of the file).
int16_t read_book_record(int record);
// book_record_count() is the number of records in the opening book file.
int book_record_count();
int16_t read_level_record(int record);

// replace_file(name, bytes, size, reason) gives the file the new contents
// whole: they are written to a new file beside it (a random name, made
// new) that then takes its name, so a program stopped at any moment leaves
// the old contents or the new, never a part of each. false with the
// system's reason (the file as it was) when the folder refuses.
bool replace_file(const char* name, const uint8_t* bytes, size_t size, std::string& reason);

// write_position_file(name, records, reason) replaces a position file by
// the 228 records, in one piece as replace_file does.
bool write_position_file(const char* name, const int16_t* records, std::string& reason);

// restore_default_file(name) writes the built-in contents of the data file
// when it is missing from the current directory or empty; true when the
// file is there afterwards.
bool restore_default_file(const char* name);

// open_data_file(channel, name, record_length) restores a missing data file
// and opens it; when it cannot be read (it is a folder, the system refuses
// it, it is missing and cannot be created) it is noted and the channel
// works on the built-in contents in memory. True when the file was read.
bool open_data_file(int channel, const char* name, int record_length);

// write_missing_data_files() writes every data file that is missing from
// the current directory with its default contents.
void write_missing_data_files();

// The message file names by language: 0 Czech, 1 German, 2 English.
const char* message_file_name(int language);

// open_message_file(language) opens the language's file on channel 2
// (any other value falls back to English).
void open_message_file(int language);

// open_data_files() opens the settings, reads the language (a value other
// than 0..2 becomes English and is written back), opens its message file
// and the game record, level, coordinate and book files.
void open_data_files();

// read_play_settings() reads play_mode and level into memory; a play mode,
// level, square colour or clock that the program cannot produce is set to
// its default and written back.
void read_play_settings();

// load_evaluation_file() reads oceneni.tnl into the rule and value tables;
// a damaged file is noted and the built-in tables are used.
void load_evaluation_file();
