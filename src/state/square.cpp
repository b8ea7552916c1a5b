// Square names: the two characters "a1" .. "h8" of a mailbox square.
#include "state/square.h"

std::string square_name(int square) {
    // Border cells and out-of-range numbers stop here, since file_of and rank_of would still
    // compute something for them; 35 passes and gives file 5, rank 2, "e2".
    if (!is_playing_square(square)) return "--";
    std::string name(2, ' ');
    name[0] = static_cast<char>('a' + file_of(square) - 1);
    name[1] = static_cast<char>('1' + rank_of(square) - 1);
    return name;
}

int parse_square(const std::string& text) {
    // A missing character becomes '\0', which fails the range test below, so short text gives 0.
    char file = text.size() > 0 ? text[0] : '\0';
    char rank = text.size() > 1 ? text[1] : '\0';
    if (file < 'A' || file > 'H' || rank < '1' || rank > '8') return 0;
    return square_of(file - 'A' + 1, rank - '1' + 1);
}

bool parse_coordinate_move(const std::string& text, int& from, int& to, int& promotion) {
    if (text.size() != 4 && text.size() != 5) return false;
    for (int i = 0; i < 4; i += 2) {
        if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return false;
    }
    from = square_of(text[0] - 'a' + 1, text[1] - '1' + 1);
    to = square_of(text[2] - 'a' + 1, text[3] - '1' + 1);
    promotion = 0;
    if (text.size() == 5) {
        // Types 2 rook, 3 bishop, 4 knight, 5 queen.
        static const std::string LETTERS = "rbnq";
        const size_t type = LETTERS.find(text[4]);
        // from, to and promotion are already overwritten here, so their values count only when the
        // result is true.
        if (type == std::string::npos) return false;
        // The letter's index plus 2 is the piece type: 'n' at index 2 gives 4.
        promotion = static_cast<int>(type) + 2;
    }
    return true;
}
