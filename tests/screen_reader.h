// A screen text reader for the screen tests: it reads the characters back
// out of the framebuffer by comparing each 8 x 16 cell with the glyphs of
// the font, and a small set of data files in a temporary folder that the
// screen routines read (settings, messages, levels, game record, board
// coordinates).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "platform/console.h"
#include "platform/font.h"
#include "platform/record_file.h"

namespace screen_reader {

// A cell that holds no glyph of one colour reads as this character.
constexpr char UNREADABLE = '\x7f';

// cell_code(row, column) is the code page 437 character whose glyph is in
// the cell (rows and columns from 1), 32 for a blank cell, UNREADABLE when
// the lit pixels are of more than one colour or match no glyph. Printable
// ASCII wins over the other codes of the same picture.
inline char cell_code(int row, int column) {
    int top = 16 * (row - 1);
    int left = 8 * (column - 1);
    uint8_t rows[16];
    int lit_colour = 0;
    for (int dy = 0; dy < 16; ++dy) {
        rows[dy] = 0;
        for (int dx = 0; dx < 8; ++dx) {
            uint8_t pixel = console::framebuffer[top + dy][left + dx];
            if (pixel == 0) continue;
            if (lit_colour != 0 && pixel != lit_colour) return UNREADABLE;
            lit_colour = pixel;
            rows[dy] = static_cast<uint8_t>(rows[dy] | (0x80 >> dx));
        }
    }
    if (lit_colour == 0) return ' ';
    for (int pass = 0; pass < 2; ++pass) {
        for (int code = 0; code < 256; ++code) {
            bool ascii = code >= 33 && code <= 126;
            if (ascii != (pass == 0)) continue;
            if (std::memcmp(rows, font_8x16[code], 16) == 0) return static_cast<char>(code);
        }
    }
    return UNREADABLE;
}

// cell_colour(row, column) is the colour of the cell's lit pixels, 0 for a
// blank cell (the first lit pixel decides).
inline int cell_colour(int row, int column) {
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 8; ++dx) {
            uint8_t pixel = console::framebuffer[16 * (row - 1) + dy][8 * (column - 1) + dx];
            if (pixel != 0) return pixel;
        }
    return 0;
}

// text(row, first, last) reads the cells first..last of a row.
inline std::string text(int row, int first, int last) {
    std::string s;
    for (int column = first; column <= last; ++column) s.push_back(cell_code(row, column));
    return s;
}

// A copy of the whole framebuffer, to compare before and after.
using Picture = std::vector<uint8_t>;
inline Picture picture() {
    const uint8_t* first = &console::framebuffer[0][0];
    return Picture(first, first + console::WIDTH * console::HEIGHT);
}

// count_colour(colour, x1, y1, x2, y2) counts the pixels of a colour in a
// rectangle (corners included).
inline int count_colour(int colour, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += console::framebuffer[y][x] == colour;
    return n;
}

// open_screen_files() opens, in the current (temporary) folder, the
// channels the screen reads: settings with the given square colours and
// language, a message file where message n reads "M<n>" and the piece
// letters are P R B N Q K, an empty level file and game record, and the
// coordinate file with its sixteen centres.
inline void open_screen_files(int colour_a = 11, int colour_b = 2, int language = 2) {
    record_file::open(CH_SETTINGS, "tarnolis.ini", 2);
    for (int r = 1; r <= 9; ++r) record_file::write_int(CH_SETTINGS, r, 0);
    record_file::write_int(CH_SETTINGS, SET_COLOUR_A, static_cast<int16_t>(colour_a));
    record_file::write_int(CH_SETTINGS, SET_COLOUR_B, static_cast<int16_t>(colour_b));
    record_file::write_int(CH_SETTINGS, SET_LANGUAGE, static_cast<int16_t>(language));
    record_file::open(CH_MESSAGES, "messages.dat", 24);
    for (int n = 1; n <= 112; ++n) record_file::write_text(CH_MESSAGES, n, "M" + std::to_string(n));
    const char* letters[7] = {"", "P", "R", "B", "N", "Q", "K"};
    for (int c = 0; c <= 6; ++c) record_file::write_text(CH_MESSAGES, 113 + c, letters[c]);
    record_file::open(CH_LEVELS, "level.dat", 2);
    record_file::open(CH_GAME, "aktuagam.tnl", 2);
    record_file::open(CH_COORDINATES, "sour-xy.dat", 2);
    for (int r = 1; r <= 8; ++r) record_file::write_int(CH_COORDINATES, r, static_cast<int16_t>(472 - 48 * r));
    for (int f = 1; f <= 8; ++f) record_file::write_int(CH_COORDINATES, 8 + f, static_cast<int16_t>(48 * f - 4));
}

// box_line(left, fill, right, inside) builds a line of code page 437 box
// characters: a border, inside copies of fill, a border.
inline std::string box_line(int left, int fill, int right, int inside) {
    std::string s(1, static_cast<char>(left));
    s.append(static_cast<size_t>(inside), static_cast<char>(fill));
    s.push_back(static_cast<char>(right));
    return s;
}

}  // namespace screen_reader
