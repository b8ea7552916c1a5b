// A screen text reader for the screen tests: the characters read back out
// of the framebuffer (platform/screen_text), and a small set of data files
// in a temporary folder that the screen routines read (settings, messages,
// levels, game record, board coordinates).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "platform/screen_text.h"

namespace screen_reader {

// The cells' characters and colours, as the program reads them back.
using screen_text::UNREADABLE;
using screen_text::cell_code;
using screen_text::cell_colour;
using screen_text::text;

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
