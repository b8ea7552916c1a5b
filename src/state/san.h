// Standard algebraic notation, the move text other chess software reads.
#pragma once

#include <string>

// san_of(index) is the notation of move_list[index], a legal move generated
// at the current depth: "e4", "Nbd2", "R1e2", "exd6", "e8=Q", "O-O",
// "O-O-O", with "+" for a check and "#" for a mate. The piece letters are
// the English ones (K Q R B N). The position is the same afterwards.
std::string san_of(int index);
