// The channels on which the data files are open, one number a file (the
// position files share the evaluation file's channel after start-up).
#pragma once

constexpr int CH_EVALUATION = 1;  // oceneni.tnl at start-up; the position files later
constexpr int CH_POSITION = 1;
constexpr int CH_MESSAGES = 2;    // vyst-cze.dat, vyst-ger.dat or vyst-eng.dat (24-byte records)
constexpr int CH_GAME = 3;        // aktuagam.tnl
constexpr int CH_SETTINGS = 4;    // tarnolis.ini
constexpr int CH_LEVELS = 5;      // level.dat
constexpr int CH_COORDINATES = 6; // sour-xy.dat
constexpr int CH_BOOK = 7;        // tarnolis.teo
