// Start-up, the data files and shut-down.
#pragma once

#include <cstdint>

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

// read_setting(record) and write_setting(record, value) on the settings file.
int16_t read_setting(int record);
void write_setting(int record, int16_t value);

// write_missing_data_files() writes every data file that is missing from
// the current directory with its default contents.
void write_missing_data_files();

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
