// Move notation on the screen and the printed game record.
#pragma once

// print_move_text(index): the screen notation of move_list[index] at the text
// cursor; called before the move is made.
void print_move_text(int index);

// print_record_header(): the position header line on the printer.
void print_record_header();

// print_move_line(index): the printed record's entry of move_list[index], called
// right after the move is made.
void print_move_line(int index);

// close_record_line(): a printed line that still waits for black's move is
// ended, so that the next move starts a line of its own (after a take-back
// or a new game the record does not go on where it stood).
void close_record_line();
