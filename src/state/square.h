// Squares of the 10 x 12 mailbox: numbers, files and ranks, names.
#pragma once

#include <string>

// square = 10 * (rank + 1) + file, files a..h = 1..8 and ranks 1..8, so
// a1 = 21, h1 = 28, a8 = 91, h8 = 98; every other cell of 0..119 is border.
constexpr int A1 = 21;
constexpr int E1 = 25;
constexpr int H1 = 28;
constexpr int H2 = 38;  // the last square of the second rank
constexpr int E2 = 35;
constexpr int A7 = 81;  // the first square of the seventh rank
constexpr int E7 = 85;
constexpr int A8 = 91;
constexpr int E8 = 95;
constexpr int H8 = 98;

// square_of(file, rank) is the square of file 1..8 and rank 1..8
// (square_of(5, 2) = 35, e2).
constexpr int square_of(int file, int rank) { return 10 * (rank + 1) + file; }

// file_of(square) is its file 1..8 and rank_of(square) its rank 1..8.
constexpr int file_of(int square) { return square % 10; }
constexpr int rank_of(int square) { return square / 10 - 1; }

// is_playing_square(cell) tells whether a cell of 0..119 (or any other
// number) is one of the 64 squares.
constexpr bool is_playing_square(int cell) {
    return cell >= A1 && cell <= H8 && file_of(cell) >= 1 && file_of(cell) <= 8;
}

// square_name(square): "a1" .. "h8", "--" for a number that is no square.
std::string square_name(int square);

// parse_square(text): the square of the first two characters, upper-case
// ("E2" gives 35), 0 unless they are A..H followed by 1..8.
int parse_square(const std::string& text);

// parse_coordinate_move(text, from, to, promotion) reads a move in lower-case
// coordinates, two square names and for a promotion the new piece's letter
// ("e2e4", "e7e8n"; q, r, b, n): true with the squares and the piece type
// (0 when no letter follows), false for any other text.
bool parse_coordinate_move(const std::string& text, int& from, int& to, int& promotion);
