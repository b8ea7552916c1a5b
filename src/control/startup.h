// Start-up and shut-down.
#pragma once

// start_program() brings the program up and enters the command loop.
[[noreturn]] void start_program();

// load_position(mode): 1 starts a new game from the standard position, 0
// reloads the start position of the current game and replays its moves.
void load_position(int mode);

// replay_game(count) replays the stored half-moves h0 + 1 .. count.
void replay_game(int count);

// stop_on_full_list(at_cursor) is the one fatal stop of the program, the
// move list's full_list_stop: message 77 in colour 7 at row 27, column 55
// (or where the cursor stands, for the en passant adder), a wait for a key,
// and the end with status 1, nothing saved.
[[noreturn]] void stop_on_full_list(bool at_cursor);

// quit_program() closes every channel and ends the program.
[[noreturn]] void quit_program();

// end_program() closes everything and ends with the given status (used by
// quit_program and by the fatal stop of a full move list).
[[noreturn]] void end_program(int status);
