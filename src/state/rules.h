// The rules of movement: move generation, making and unmaking moves and the
// square attack test, all working on the shared arrays of game_state.h.
#pragma once

#include <cstdint>

// The detail words of the two castlings, as generation stores them and
// make and unmake read them.
constexpr int16_t DETAIL_SHORT_CASTLING = 7;
constexpr int16_t DETAIL_LONG_CASTLING = 8;

// generate_moves(mode) appends the pseudo-legal moves of the side to move at
// depth ply to move_list, from ply_first_move[ply]; mode > 0 asks for all
// moves, mode <= 0 for captures, promotions, en passant and castling only.
// It stores move_list_top in ply_first_move[ply + 1].
void generate_moves(int mode);

// full_list_stop(at_cursor) is called when generation has written the last
// record the move list can take (at_cursor: by the en passant adder); it
// must end the program. The program installs its fatal stop at start-up;
// while none is installed a full list aborts.
extern void (*full_list_stop)(bool at_cursor);

// The four adders write one record at move_list_top and advance it, with the
// detail, score and ordering bonus generate_moves gives the same move (its
// own inlined steps, which these wrap one move at a time).
void add_quiet_move(int from, int to);
void add_capture(int from, int to);
void add_promotions(int from, int to);
void add_en_passant(int from, int to, int captured_square);

// make_move(index) plays move_list[index] and opens depth ply + 1;
// unmake_move(index) takes the same move back and closes the depth.
void make_move(int index);
void unmake_move(int index);

// commit_ply() makes the position reached at depth 1 the new depth 0.
void commit_ply();

// is_square_attacked(square, by_side) returns 1 if a piece of by_side
// attacks the playing square, else 0.
int is_square_attacked(int square, int by_side);

// is_square_attacked_after_move(square, by_side, from, to) answers as
// is_square_attacked(square, by_side) for a position reached by moving one
// piece from `from` to `to` (with a capture or a promotion on `to`; not
// castling, not en passant, not the piece standing on the square), when the
// answer before the move was 0.
int is_square_attacked_after_move(int square, int by_side, int from, int to);

// is_line_attacked(square, direction, by_side) returns 1 if the first piece
// met from the square along direction_table[direction] (0..7) is a piece of
// by_side that attacks the square along that line: the same test
// is_square_attacked makes for each of its eight lines.
int is_line_attacked(int square, int direction, int by_side);

// is_line_attacked_past(square, direction, past, by_side) answers as
// is_line_attacked would with the cell past (on that line) emptied.
int is_line_attacked_past(int square, int direction, int past, int by_side);

// is_square_attacked_by_lines(square, by_side, first) answers as
// is_square_attacked and also stores in first[i] the first cell that is not
// empty from the square along direction_table[i], for each of the eight
// lines 0..7.
int is_square_attacked_by_lines(int square, int by_side, int16_t first[8]);
