// "tarnolis load": a game or a position from other chess software becomes
// the game of the data folder, whole or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/game_record.h"

// GameToLoad is a game read and played through by the rules, ready to be
// stored: its start and its half-moves as the game record keeps them.
struct GameToLoad {
    bool set_up = false;            // it starts from a set-up position (lastpos.tnl)
    std::vector<int16_t> position;  // that position's 228 records when set_up
    int first_half_move = 0;        // half_move_count of the start position
    std::vector<StoredMove> moves;
};

// read_game_to_load(text, game_number, game, error) reads a one-line FEN (a
// position to start from, as the position editor would leave it; the
// standard start position starts a game from the standard position) or a
// PGN text, of which game game_number (from 1) is taken: its start (the FEN
// tag when SetUp is not "0") and each move of its main line, played by the
// rules. false with a reason when the text is neither, the game is missing,
// a move is refused ("move 10: Qxh7 is not legal") or the game is longer
// than the game record holds. The game state holds the position reached.
bool read_game_to_load(const std::string& text, int game_number, GameToLoad& game, std::string& error);

// game_record_of(game) is the game record file's records (record 1 first):
// the count, the start flag and three records for each half-move.
std::vector<int16_t> game_record_of(const GameToLoad& game);

// run_load_command(path, game_number, take_folder) is "tarnolis load FILE
// [--game N]" in the current folder ("-" reads standard input): the game
// becomes the folder's game, or on any fault nothing changes and the reason
// goes to standard error with status 1. The input is read and played
// through first; only then is take_folder (the run lock; status 1 when it
// answers false) asked, so that an input that keeps the program waiting
// keeps no other program out.
int run_load_command(const std::string& path, int game_number, const std::function<bool()>& take_folder = {});
