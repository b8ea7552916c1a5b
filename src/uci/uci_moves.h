// Moves in the long algebraic notation of UCI: e2e4, e7e8q, e1g1.
#pragma once

#include <cstdint>
#include <string>

// uci_move_text(index) is the text of move_list[index], the promotion piece
// from its detail.
std::string uci_move_text(int index);

// find_uci_move(text) is the index of the move of that text among the moves
// generated at the current depth, -1 when there is none. A promotion must
// name its piece (q, r, b, n).
int find_uci_move(const std::string& text);

// legal_line_text(first_index, line, max) plays move_list[first_index] and
// then the move codes of line (ending at 0) as far as each is a legal move,
// and takes them all back again: the text of the legal part, at most max
// moves. A promotion inside the line that the codes cannot tell is taken as
// a queen.
std::string legal_line_text(int first_index, const int16_t* line, int max);
