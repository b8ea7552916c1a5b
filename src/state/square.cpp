// Square names: the two characters "a1" .. "h8" of a mailbox square.
#include "state/square.h"

std::string square_name(int square) {
    if (!is_playing_square(square)) return "--";
    std::string name(2, ' ');
    name[0] = static_cast<char>('a' + file_of(square) - 1);
    name[1] = static_cast<char>('1' + rank_of(square) - 1);
    return name;
}

int parse_square(const std::string& text) {
    char file = text.size() > 0 ? text[0] : '\0';
    char rank = text.size() > 1 ? text[1] : '\0';
    if (file < 'A' || file > 'H' || rank < '1' || rank > '8') return 0;
    return square_of(file - 'A' + 1, rank - '1' + 1);
}
