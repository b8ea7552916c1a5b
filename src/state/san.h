// Standard algebraic notation, the move text other chess software reads
// and writes.
#pragma once

#include <string>

// san_of(index) is the notation of move_list[index], a legal move generated
// at the current depth: "e4", "Nbd2", "R1e2", "exd6", "e8=Q", "O-O",
// "O-O-O", with "+" for a check and "#" for a mate. The piece letters are
// the English ones (K Q R B N). The position is the same afterwards.
std::string san_of(int index);

// find_san_move(san, index, error) finds the move a SAN text names among
// the legal moves of the side to move at the current depth, which it
// generates: "e4", "exd5", "Nbd2", "R1e2", "Qh4xe1", "e8=Q" (or "e8Q"),
// "O-O", "0-0-0", with or without "+", "#" and a capture sign ('x' or
// ':'); a from-square may be given in full, with or without '-' ("Ng1f3",
// "e2-e4"). Piece letters are English (K Q R B N). false with "is not
// legal" or "is ambiguous" in error when no move or more than one fits.
bool find_san_move(const std::string& san, int& index, std::string& error);
