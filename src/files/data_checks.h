// The checks that keep a damaged data file out of the game state: every
// value of an evaluation, position, level or message file that the program
// later uses as an index or a step is held to what keeps it on the board
// and within its tables.
#pragma once

#include <cstdint>
#include <string>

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

// level_records_valid(records, reason) checks the 108 records of a level
// file against what a level can mean: a depth of 1..14 for every level,
// seconds and moves never below 0, and at least 1 where the level's class
// uses them (the seconds of B, C and D levels, the moves of B levels).
// false with a reason naming the first record out of range.
bool level_records_valid(const int16_t* records, std::string& reason);

// message_file_valid(reason) checks the message file open on its channel:
// its 119 records are all there and hold only characters the font shows.
bool message_file_valid(std::string& reason);

// book_records_valid(reason) walks the opening book open on its channel
// from its root, record 1: every node (a count n of moves, then a code, a
// weight and the next node for each) lies whole in the file, and every
// next node is 0 (the end of a line) or a node in the file that is not on
// the line leading to it (no loop). false with a reason naming the record.
bool book_records_valid(std::string& reason);
