// The copies between the game state and the records of a position file or
// an evaluation file.
#pragma once

#include <cstdint>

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
