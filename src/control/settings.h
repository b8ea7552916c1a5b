// The settings commands: square colours, orientation, level, printing and
// language.
#pragma once

#include <cstdint>
#include <string>

// settings_command(mode) runs one settings action: 0 the next colour of the
// dark squares (ZT), 1 of the light squares (ZS), 2 flip the board (BD),
// 3 ask for a new level and reset the clocks (TI), 4 printing on or off
// (DR), 5 the next language. Any other mode does nothing.
void settings_command(int mode);

// read_answer() reads the answer to a question at the text cursor: "? " is
// printed, the typed characters are echoed, Enter ends the answer and moves
// the text cursor to the next row. The answer comes back in capitals.
std::string read_answer();

// level_from_answer(answer) is the level an answer to the level question
// chooses, 3 x (9 x letter + digit) - 2 for A1 .. D9 (A1 = 1, B5 = 40,
// D9 = 106), or 0 when the answer names no level. The answer is taken as
// typed, so callers pass it in capitals.
int level_from_answer(const std::string& answer);

// next_dark_colour(a, b) and next_light_colour(a, b) are the colours the
// colour commands step to from light colour a and dark colour b: the dark
// squares cycle through 2..14, the light ones through 2..15, both skipping
// the grid's colour 8 and the other square colour.
int next_dark_colour(int a, int b);
int next_light_colour(int a, int b);

// level_clocks(chosen_level, seconds, moves, half_moves, white, black) sets the
// clocks after a change of level: 0 for both, except at a B level (a time
// control of seconds for moves), where each side has used the share of the
// control that its moves so far are allowed.
void level_clocks(int chosen_level, int seconds, int moves, int half_moves, int16_t& white, int16_t& black);
