// The data files: channels, file names, the layout of their records, and
// the opening of the channels, each on its file or, when the file cannot be
// read, on its built-in contents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Channels of the data files.
constexpr int CH_EVALUATION = 1;  // oceneni.tnl at start-up; the position files later
constexpr int CH_POSITION = 1;
constexpr int CH_MESSAGES = 2;    // vyst-cze.dat, vyst-ger.dat or vyst-eng.dat (24-byte records)
constexpr int CH_GAME = 3;        // aktuagam.tnl
constexpr int CH_SETTINGS = 4;    // tarnolis.ini
constexpr int CH_LEVELS = 5;      // level.dat
constexpr int CH_COORDINATES = 6; // sour-xy.dat
constexpr int CH_BOOK = 7;        // tarnolis.teo

// Message files hold this many records of this many bytes.
constexpr int MESSAGE_COUNT = 119;
constexpr int MESSAGE_LENGTH = 24;

// File names (the message files by message_file_name, below).
constexpr const char* EVALUATION_FILE = "oceneni.tnl";
constexpr const char* STANDARD_POSITION_FILE = "zaklpos.tnl";
constexpr const char* SET_UP_POSITION_FILE = "lastpos.tnl";
constexpr const char* GAME_FILE = "aktuagam.tnl";
constexpr const char* SETTINGS_FILE = "tarnolis.ini";
constexpr const char* LEVEL_FILE = "level.dat";
constexpr const char* COORDINATE_FILE = "sour-xy.dat";
constexpr const char* BOOK_FILE = "tarnolis.teo";

// Records of the settings file.
constexpr int SET_BOARD_FLIPPED = 1;
constexpr int SET_COLOUR_A = 2;   // light squares
constexpr int SET_COLOUR_B = 3;   // dark squares
constexpr int SET_LEVEL = 4;
constexpr int SET_PRINT = 5;
constexpr int SET_PLAY_MODE = 6;
constexpr int SET_LANGUAGE = 7;
constexpr int SET_WHITE_CLOCK = 8;
constexpr int SET_BLACK_CLOCK = 9;

// Record counts of the data files the program reads as a whole.
constexpr int EVALUATION_RECORDS = 321;  // oceneni.tnl
constexpr int POSITION_RECORDS = 228;    // zaklpos.tnl and lastpos.tnl
constexpr int SETTINGS_RECORDS = 9;      // tarnolis.ini
constexpr int LEVEL_RECORDS = 108;       // level.dat

// Where the tables lie in the evaluation file, as indices into its records
// read from 0 (index i is record i + 1).
constexpr int EV_SQUARE_TABLE = 0;
constexpr int EV_WHITE_PAWNS = 99;
constexpr int EV_BLACK_PAWNS = 188;
constexpr int EV_PIECE_VALUE = 277;
constexpr int EV_DIRECTIONS = 284;
constexpr int EV_MOVE_RULES = 300;  // first direction, last direction, slides per type

// Where the parts lie in a position file, as indices into its records read
// from 0: the 120 cells of the board come first.
constexpr int POS_HALF_MOVES = 120;
constexpr int POS_CASTLED = 121;  // black, unused entry, white
constexpr int POS_EP_SQUARE = 124;
constexpr int POS_NON_PAWN = 125;
constexpr int POS_MATERIAL = 126;
constexpr int POS_FIRST_MOVE = 127;
constexpr int POS_PLY = 128;
constexpr int POS_SIDE = 129;
constexpr int POS_STOP = 130;
constexpr int POS_CURSOR = 131;
constexpr int POS_WHITE_LIST = 132;  // code, square, move count per slot
constexpr int POS_BLACK_LIST = 180;
constexpr int POS_FIRST_LIST_RECORD = 133;  // records 1..132 come before the lists

// pos_list_entry(side, slot) is the index of a piece-list entry's code; its
// square and its move count follow it.
constexpr int POS_ENTRY_CODE = 0;
constexpr int POS_ENTRY_SQUARE = 1;
constexpr int POS_ENTRY_MOVES = 2;
constexpr int pos_list_entry(int side, int slot) { return (side > 0 ? POS_WHITE_LIST : POS_BLACK_LIST) + 3 * slot; }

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

// built_in_records(name, records, count) fills records with the first count
// records of the built-in file; false when it is missing or short.
bool built_in_records(const char* name, int16_t* records, int count);

// built_in_record(name, record) is record 1.. of a built-in file (0 when
// there is none).
int16_t built_in_record(const char* name, int record);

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
