// The data files: channels, file names, the layout of their records, the
// checks that keep a damaged file out of the game state, and the moves
// between the game state and the records of a position or evaluation file.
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

// evaluation_records_valid(records, reason) checks the 321 records of an
// evaluation file: every value later used as an index or a step must keep
// the program on the board and within its tables. false with a reason.
bool evaluation_records_valid(const int16_t* records, std::string& reason);

// position_records_valid(records, reason) checks the 228 records of a
// position file: border cells, piece codes, board and piece lists agreeing,
// one king of each colour in slot 0, side to move, en passant square, ply,
// cursor. false with a reason.
bool position_records_valid(const int16_t* records, std::string& reason);

// mend_en_passant_square(records, note) clears the en passant square of a
// position file when it lies on its rank (the sixth for white to move, the
// third for black) but no enemy pawn stands just beyond it, where the
// capture would take it: older versions of the position editor could save
// such a square. true with a note of what was cleared.
bool mend_en_passant_square(int16_t* records, std::string& note);

// level_value_valid(value) tells whether value is one of the 36 levels
// A1..D9 (1, 4, .. 106).
bool level_value_valid(int value);

// level_records_valid(records, reason) checks the 108 records of a level
// file against what a level can mean: a depth of 1..14 for every level,
// seconds and moves never below 0, and at least 1 where the level's class
// uses them (the seconds of B, C and D levels, the moves of B levels).
// false with a reason naming the first record out of range.
bool level_records_valid(const int16_t* records, std::string& reason);

// position_from_records(records) copies the 228 records of a position file
// into the board, the piece lists and the depth-0 entries of the game
// state; position_to_records(records) writes the same parts back out.
void position_from_records(const int16_t* records);
void position_to_records(int16_t* records);

// load_standard_position() sets the standard position as a new game begins
// it, from the built-in contents of the standard position file, whatever
// the current folder holds; false when those contents are missing.
bool load_standard_position();

// evaluation_from_records(records) copies the 321 records of an evaluation
// file into the rule and value tables.
void evaluation_from_records(const int16_t* records);

// load_default_evaluation_tables() fills the rule and value tables with the
// built-in defaults (the contents of the default oceneni.tnl).
void load_default_evaluation_tables();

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

// damaged_game_text(reason, kept) is what is said of a damaged game record
// of which the game keeps the first kept half-moves: "aktuagam.tnl is
// damaged (reason); the game keeps the first 3 half-moves".
std::string damaged_game_text(const std::string& reason, int kept);

// keep_damaged_game_record(reason) reports the game record as damaged (on
// standard error and in the notice), with the half-moves the game kept of
// it (those replayed so far: half_move_count - start_half_move_count), and
// keeps a copy of it beside it as aktuagam.tnl.damaged, so that the next
// move does not destroy the only record of the game. Once per load: a
// second fault found in the same record is not reported again.
void keep_damaged_game_record(const std::string& reason);

// set_aside_game_of_lost_start(reason, moves) reports a game that started
// from a set-up position which is lost (lastpos.tnl missing, damaged or not
// readable: the reason): its moves cannot be played on any other position.
// The record is kept aside as a damaged game record is when it holds moves.
void set_aside_game_of_lost_start(const std::string& reason, bool moves);

// What the last load found wrong with the game record.
enum class GameRecordFault {
    none,
    cut_short,   // a damaged record: the game kept its first kept half-moves
    start_lost,  // its set-up start position is lost: a new game began
};

// take_game_record_fault(kept) hands over the fault noted since the last
// call (and forgets it), with the half-moves kept.
GameRecordFault take_game_record_fault(int& kept);

// note_damaged_file(name, reason) reports a damaged data file on standard
// error at once and keeps its name until take_damaged_files() hands the
// names kept so far over (and forgets them).
void note_damaged_file(const char* name, const std::string& reason);
std::vector<std::string> take_damaged_files();

// unreadable_text(name, reason) is how a data file that cannot be read is
// described, by the game and by the commands that read the folder.
std::string unreadable_text(const char* name, const std::string& reason);

// damaged_text(name, reason), linked_text(name) and lost_start_text(reason)
// describe a damaged data file, a link in place of one and a lost start
// position of a set-up game, by the game and by the commands that read the
// folder alike.
std::string damaged_text(const char* name, const std::string& reason);
std::string linked_text(const std::string& name);
std::string lost_start_text(const std::string& reason);

// note_unreadable_file(name, reason) reports a data file that is there but
// cannot be read (on standard error at once) and keeps its name until
// take_unreadable_files() hands it over.
void note_unreadable_file(const char* name, const std::string& reason);
std::vector<std::string> take_unreadable_files();

// note_linked_file(name) reports, once per file, a symbolic link where a
// data file should be: it is not followed, the built-in contents stand in
// for the file and nothing is written to it; storage_notice() names it.
void note_linked_file(const std::string& name);

// note_unwritable_file(name, reason) reports on standard error, once per
// file, that the system refused to write a data file (or to create it); the
// game goes on in memory. open_data_files() has every refused write of the
// record files noted this way. storage_notice(width) is the one-line notice
// for the screen ("Not saved: aktuagam.tnl (No space left on device)"; with
// several files "Not saved: the game and 10 other files (Permission
// denied)", in fewer words when that does not fit the width), "" when
// every file takes its writes.
void note_unwritable_file(const std::string& name, const std::string& reason);
std::string storage_notice(size_t width);

// forget_storage_faults() forgets every damaged, unreadable and unwritable
// file noted so far (tests start each run afresh).
void forget_storage_faults();

// load_evaluation_file() reads oceneni.tnl into the rule and value tables;
// a damaged file is noted and the built-in tables are used.
void load_evaluation_file();
