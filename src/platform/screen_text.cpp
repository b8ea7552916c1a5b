// Reading the screen's text cells back: the cell's lit pixels against the
// font's glyphs.
#include "platform/screen_text.h"

#include <cstdint>
#include <cstring>

#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/font.h"

namespace screen_text {

namespace {

// The shades, box-drawing and block characters of code page 437.
constexpr unsigned char FIRST_DRAWING = 0xB0;
constexpr unsigned char LAST_DRAWING = 0xDF;

}  // namespace

// cell_code(row, column) gathers the cell's lit pixels as glyph rows, then
// looks for the glyph, printable ASCII first.
char cell_code(int row, int column) {
    const int top = 16 * (row - 1);
    const int left = 8 * (column - 1);
    uint8_t rows[16];
    int lit_colour = 0;
    for (int dy = 0; dy < 16; ++dy) {
        rows[dy] = 0;
        for (int dx = 0; dx < 8; ++dx) {
            const uint8_t pixel = console::framebuffer[top + dy][left + dx];
            if (pixel == 0) continue;
            if (lit_colour != 0 && pixel != lit_colour) return UNREADABLE;
            lit_colour = pixel;
            rows[dy] = static_cast<uint8_t>(rows[dy] | (0x80 >> dx));
        }
    }
    if (lit_colour == 0) return ' ';
    for (int pass = 0; pass < 2; ++pass) {
        for (int code = 0; code < 256; ++code) {
            const bool ascii = code >= 33 && code <= 126;
            if (ascii != (pass == 0)) continue;
            if (std::memcmp(rows, font_8x16[code], 16) == 0) return static_cast<char>(code);
        }
    }
    return UNREADABLE;
}

// cell_colour(row, column) finds the first lit pixel of the cell.
int cell_colour(int row, int column) {
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 8; ++dx) {
            const uint8_t pixel = console::framebuffer[16 * (row - 1) + dy][8 * (column - 1) + dx];
            if (pixel != 0) return pixel;
        }
    return 0;
}

// text(row, first, last) reads the cells one by one.
std::string text(int row, int first, int last) {
    std::string s;
    for (int column = first; column <= last; ++column) s.push_back(cell_code(row, column));
    return s;
}

// spoken(row, first, last) blanks the drawings, joins the words with one
// blank and converts the rest.
std::string spoken(int row, int first, int last) {
    std::string words;
    for (const char c : text(row, first, last)) {
        const auto code = static_cast<unsigned char>(c);
        const bool drawing = c == UNREADABLE || (code >= FIRST_DRAWING && code <= LAST_DRAWING);
        const bool blank = drawing || c == ' ';
        if (blank) {
            if (!words.empty() && words.back() != ' ') words.push_back(' ');
        } else {
            words.push_back(c);
        }
    }
    if (!words.empty() && words.back() == ' ') words.pop_back();
    return code_page::to_utf8(words);
}

}  // namespace screen_text
