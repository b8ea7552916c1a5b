// The current game for other chess software: "tarnolis pgn", and the
// reading of the stored game that "tarnolis fen" shares.
#pragma once

#include <string>
#include <vector>

// The current game as read from the data files of the current folder.
struct StoredGame {
    std::string start_fen;          // the position the game started from
    bool set_up = false;            // it is not the standard start position
    int first_half_move = 0;        // half_move_count of the start position
    std::vector<std::string> sans;  // the moves played, in notation
    std::string result = "*";       // "1-0", "0-1", "1/2-1/2" or "*"
    std::string final_fen;          // the position reached
};

// read_stored_game(game, warnings) loads the start position of the current
// game and replays its stored moves as the program does at start-up,
// reading the files without creating or changing any: a missing or damaged
// position file gives the built-in standard position, a missing game
// record no moves, a stored move that is not legal ends the replay. Each
// such fault is added to warnings. The game state holds the final position
// afterwards.
void read_stored_game(StoredGame& game, std::vector<std::string>& warnings);

// pgn_text(game) is the game in PGN: the Seven Tag Roster, SetUp and FEN
// for a set-up start, the numbered moves in lines of at most 80 characters
// and the result.
std::string pgn_text(const StoredGame& game);

// read_stored_game_told() is the stored game as read_stored_game gives it,
// its warnings told on standard error.
StoredGame read_stored_game_told();

// run_pgn_command() is "tarnolis pgn": the current game as PGN on standard
// output, warnings on standard error; status 0.
int run_pgn_command();
