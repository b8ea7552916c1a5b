// The data formats: the names of the data files and the layout of their
// records, as the program, its builder of the default files (make_data)
// and the tuning tool all read them. Constants only: nothing to link.
#pragma once

#include <cstdint>

// Message files hold this many records of this many bytes; one a language,
// by its number in the settings (0 Czech, 1 German, 2 English).
constexpr int MESSAGE_COUNT = 119;
constexpr int MESSAGE_LENGTH = 24;
constexpr const char* MESSAGE_FILE_NAMES[3] = {"vyst-cze.dat", "vyst-ger.dat", "vyst-eng.dat"};

// File names (the message files by language: MESSAGE_FILE_NAMES).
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
constexpr int COORDINATE_RECORDS = 16;   // sour-xy.dat: the ranks' y, then the files' x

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
