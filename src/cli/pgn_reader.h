// Reading games written by other chess software: PGN text split into games
// and their moves, and a move in standard algebraic notation found among
// the legal moves of the position.
#pragma once

#include <string>
#include <utility>
#include <vector>

// One game of a PGN file: its tag pairs in the order written, the moves of
// its main line as written (annotations, comments and variations left out)
// and its result ("*" when it gives none).
struct PgnGame {
    std::vector<std::pair<std::string, std::string>> tags;
    std::vector<std::string> moves;
    std::string result = "*";

    // tag(name) is the value of a tag pair, "" when the game has none.
    std::string tag(const std::string& name) const;
};

// read_pgn(text, games, error) splits PGN text into its games. It reads a
// byte-order mark, CRLF or LF line ends, '%' escape lines, tag pairs with
// their escapes (bytes of any encoding in their values), comments in braces
// and after ';', variations in parentheses however deep, NAGs ($2), the
// suffixes ! and ?, move numbers with one or three dots, "e.p." after a
// capture, and the four results. false with a reason naming the line when
// the text is no PGN (an unclosed tag, comment or variation, a character
// that has no place in it) or holds no game.
bool read_pgn(const std::string& text, std::vector<PgnGame>& games, std::string& error);

// find_san_move(san, index, error) finds the move a SAN text names among
// the legal moves of the side to move at the current depth, which it
// generates: "e4", "exd5", "Nbd2", "R1e2", "Qh4xe1", "e8=Q" (or "e8Q"),
// "O-O", "0-0-0", with or without "+", "#" and a capture sign ('x' or
// ':'); a from-square may be given in full, with or without '-' ("Ng1f3",
// "e2-e4"). Piece letters are English (K Q R B N). false with "is not
// legal" or "is ambiguous" in error when no move or more than one fits.
bool find_san_move(const std::string& san, int& index, std::string& error);
