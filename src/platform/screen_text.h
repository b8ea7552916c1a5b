// The text on the screen, read back out of the framebuffer: each 8 x 16 text
// cell whose lit pixels are of one colour and form a glyph of the font is
// that character, as print left it.
#pragma once

#include <string>

namespace screen_text {

// A cell that holds no glyph of one colour reads as this character.
constexpr char UNREADABLE = '\x7f';

// cell_code(row, column) is the code page 437 character whose glyph is in
// the cell (rows and columns from 1), 32 for a blank cell, UNREADABLE when
// the lit pixels are of more than one colour or match no glyph. Printable
// ASCII wins over the other codes of the same picture.
char cell_code(int row, int column);

// cell_colour(row, column) is the colour of the cell's lit pixels, 0 for a
// blank cell (the first lit pixel decides).
int cell_colour(int row, int column);

// text(row, first, last) reads the cells first..last of a row.
std::string text(int row, int first, int last);

// spoken(row, first, last) is the text of the cells first..last of a row as
// a screen reader is to say it: UTF-8, with the cells that hold drawings
// (no glyph, the box-drawing and block characters) as blanks, runs of
// blanks as one, none at either end.
std::string spoken(int row, int first, int last);

}  // namespace screen_text
