// Start-up, the data files and shut-down.
#pragma once

#include <cstdint>
#include <string>

// Channels of the data files.
constexpr int CH_EVALUATION = 1;  // oceneni.tnl at start-up; the position files later
constexpr int CH_POSITION = 1;
constexpr int CH_MESSAGES = 2;    // vyst-cze.dat, vyst-ger.dat or vyst-eng.dat (24-byte records)
constexpr int CH_GAME = 3;        // aktuagam.tnl
constexpr int CH_SETTINGS = 4;    // tarnolis.ini
constexpr int CH_LEVELS = 5;      // level.dat
constexpr int CH_COORDINATES = 6; // sour-xy.dat
constexpr int CH_BOOK = 7;        // tarnolis.teo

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

// The language used when the settings name none of the three.
constexpr int16_t FALLBACK_LANGUAGE = 2;  // English

// read_setting(record) and write_setting(record, value) on the settings file.
int16_t read_setting(int record);
void write_setting(int record, int16_t value);

// write_missing_data_files() writes every data file that is missing from
// the current directory with its default contents.
void write_missing_data_files();

// restore_default_file(name) writes the built-in contents of the data file
// when it is missing from the current directory or empty; true when the
// file is there afterwards.
bool restore_default_file(const char* name);

// evaluation_records_valid(records, reason) checks the 321 records of an
// evaluation file: every value later used as an index or a step must keep
// the program on the board and within its tables. false with a reason.
bool evaluation_records_valid(const int16_t* records, std::string& reason);

// position_records_valid(records, reason) checks the 228 records of a
// position file: border cells, piece codes, board and piece lists agreeing,
// one king of each colour in slot 0, side to move, en passant square, ply,
// cursor. false with a reason.
bool position_records_valid(const int16_t* records, std::string& reason);

// level_value_valid(value) tells whether value is one of the 36 levels
// A1..D9 (1, 4, .. 106).
bool level_value_valid(int value);

// open_data_files() opens the settings, reads the language (a value other
// than 0..2 becomes English and is written back), opens its message file
// and the game record, level, coordinate and book files.
void open_data_files();

// read_play_settings() reads play_mode and level into memory; a play mode,
// level or square colour that the settings commands cannot produce is set
// to its default and written back.
void read_play_settings();

// load_evaluation_file() reads oceneni.tnl into the rule and value tables;
// a damaged file is named in a message and the built-in tables are used.
void load_evaluation_file();

// load_default_evaluation_tables() fills the rule and value tables with the
// built-in defaults (the contents of the default oceneni.tnl).
void load_default_evaluation_tables();

// start_program() brings the program up and enters the command loop.
[[noreturn]] void start_program();

// load_position(mode): 1 starts a new game from the standard position, 0
// reloads the start position of the current game and replays its moves.
void load_position(int mode);

// replay_game(count) replays the stored half-moves h0 + 1 .. count.
void replay_game(int count);

// quit_program() closes every channel and ends the program.
[[noreturn]] void quit_program();

// end_program() closes everything and ends with the given status (used by
// quit_program and by the fatal stop of a full move list).
[[noreturn]] void end_program(int status);
