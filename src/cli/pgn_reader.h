// Reading games written by other chess software: PGN text split into games
// and the moves of their main lines (state/san finds each move among the
// legal moves of its position).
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
