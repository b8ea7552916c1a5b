// The playing levels and their classes. A level is named by a letter, its
// class, and a digit: A1 .. A9, B1 .. B9, C1 .. C9, D1 .. D9 are the values
// 1, 4, .. 106, and level L keeps its seconds, moves and depth in records
// L, L + 1 and L + 2 of the level file.
#pragma once

#include <string>

// The classes, in the order of their letters A .. D.
enum class LevelClass {
    fixed_depth,  // A: a fixed search depth, no time limit
    period,       // B: level_seconds for every level_moves moves
    whole_game,   // C: level_seconds for the whole game
    per_move,     // D: level_seconds for each move
};

// Levels to a class (the digits 1 .. 9).
constexpr int LEVELS_PER_CLASS = 9;

// level_value(letter, digit) is the value of the level with the letter
// 0 .. 3 (A .. D) and the digit 1 .. 9.
constexpr int level_value(int letter, int digit) { return 3 * (LEVELS_PER_CLASS * letter + digit) - 2; }

// is_level(value) tells whether value is one of the 36 levels.
constexpr bool is_level(int value) {
    return value >= level_value(0, 1) && value <= level_value(3, 9) && (value - 1) % 3 == 0;
}

// level_class(value) is the class of a level value: fixed depth up to A9
// (25), a control period below C1 (55), the whole game below D1 (82), time
// per move from D1 on. Of the values between two levels, which no level
// holds, 26 and 27 fall to the periods and 80 and 81 to the whole game.
constexpr LevelClass level_class(int value) {
    if (value <= level_value(0, 9)) return LevelClass::fixed_depth;
    if (value < level_value(2, 1)) return LevelClass::period;
    if (value < level_value(3, 1)) return LevelClass::whole_game;
    return LevelClass::per_move;
}

// level_letter(value) is the letter of a level's class, 'A' .. 'D'.
constexpr char level_letter(int value) { return static_cast<char>('A' + static_cast<int>(level_class(value))); }

// level_digit(value) is the digit of a level, 1 .. 9.
constexpr int level_digit(int value) { return (value - 1) / 3 % LEVELS_PER_CLASS + 1; }

// level_name(value) is a level's name, "A1" .. "D9".
inline std::string level_name(int value) {
    return std::string(1, level_letter(value)) + static_cast<char>('0' + level_digit(value));
}
