// Start-up.
#pragma once

// The stages of the program's bring-up, in their order; each includes the
// ones before it.
//   data_files: a clean game state, graphics, the full move list's stop, a
//               game replacement that a stopped program committed finished,
//               missing data files written, every channel open;
//   game:       the random generator seeded from the time of day, the rule
//               and value tables, the piece letters, play mode and level,
//               the current game's start position and its moves replayed;
//   screen:     the board, the frame with its panels and the clocks, and a
//               game that has ended saying so again.
enum class BringUp { data_files, game, screen };

// bring_up(through, with_board) brings the program up as a start does, as
// far as the stage through; with_board false leaves the board's squares
// undrawn (filling them is most of a start's work and none of its
// decisions). The program, its tests and its fuzzers all come up this way.
void bring_up(BringUp through = BringUp::screen, bool with_board = true);

// start_program() brings the program up and enters the command loop.
[[noreturn]] void start_program();
