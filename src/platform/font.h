// The 256 glyphs of the 8 x 16 code page 437 font, one byte per pixel row,
// the leftmost pixel in the highest bit. The table is generated at build
// time from the console font of the system.
#pragma once

#include <cstdint>

extern const uint8_t font_8x16[256][16];
