// Starting a game: the start position of the current game or of a new one,
// and the replay of its stored moves.
#pragma once

// load_position(mode): 1 starts a new game from the standard position, 0
// reloads the start position of the current game and replays its moves.
void load_position(int mode);

// replay_game(count) replays the stored half-moves h0 + 1 .. count.
void replay_game(int count);
