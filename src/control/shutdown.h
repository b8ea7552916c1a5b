// Shut-down: the end of the program and its one fatal stop.
#pragma once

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
