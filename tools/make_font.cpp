// Build tool: turns the 8 x 16 console font (PSF 1 or 2, gzip-compressed)
// into a C++ source with the 256 glyphs of code page 437, found through the
// font's Unicode table so that every code gets its proper glyph.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

// Unicode code points of code page 437, codes 0..255.
static const unsigned cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// read_gz(path) is the whole uncompressed content of a gzip file (empty when
// it cannot be read).
static std::vector<unsigned char> read_gz(const char* path) {
    std::vector<unsigned char> data;
    gzFile f = gzopen(path, "rb");
    if (!f) return data;
    unsigned char buffer[4096];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
    gzclose(f);
    return data;
}

// main(FONT, OUT) writes the glyph table: Step 1 reads the PSF header,
// Step 2 maps Unicode code points to glyphs through the font's table,
// Step 3 writes the glyph of every code page 437 code.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_font FONT.psf.gz OUT.cpp\n");
        return 2;
    }
    std::vector<unsigned char> d = read_gz(argv[1]);
    if (d.size() < 4) {
        std::fprintf(stderr, "make_font: cannot read %s (install the console-data package)\n", argv[1]);
        return 1;
    }
    size_t glyphs = 0, height = 0, header = 0;
    bool has_table = false, psf2 = false;
    if (d[0] == 0x36 && d[1] == 0x04) {
        glyphs = (d[2] & 1) ? 512 : 256;
        has_table = (d[2] & 2) != 0;
        height = d[3];
        header = 4;
    } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xb5 && d[2] == 0x4a && d[3] == 0x86) {
        auto u32 = [&](size_t o) { return d[o] | (d[o + 1] << 8) | (d[o + 2] << 16) | (static_cast<unsigned>(d[o + 3]) << 24); };
        header = u32(8);
        has_table = (u32(12) & 1) != 0;
        glyphs = u32(16);
        height = u32(24);
        psf2 = true;
        if (u32(20) != 16 || u32(28) != 8) height = 0;
    }
    if (height != 16 || d.size() < header + glyphs * 16) {
        std::fprintf(stderr, "make_font: %s is no 8x16 PSF font\n", argv[1]);
        return 1;
    }
    std::map<unsigned, size_t> glyph_of;
    if (has_table) {
        size_t p = header + glyphs * 16;
        for (size_t g = 0; g < glyphs && p < d.size(); ++g) {
            if (!psf2) {
                while (p + 1 < d.size()) {
                    unsigned u = d[p] | (d[p + 1] << 8);
                    p += 2;
                    if (u == 0xFFFF) break;
                    if (u != 0xFFFE) glyph_of.emplace(u, g);
                }
            } else {
                while (p < d.size() && d[p] != 0xFF) {
                    unsigned c = d[p];
                    unsigned u = 0;
                    int more = 0;
                    if (c < 0x80) u = c;
                    else if ((c & 0xE0) == 0xC0) u = c & 0x1F, more = 1;
                    else if ((c & 0xF0) == 0xE0) u = c & 0x0F, more = 2;
                    else if ((c & 0xF8) == 0xF0) u = c & 0x07, more = 3;
                    else { ++p; continue; }
                    ++p;
                    for (int k = 0; k < more && p < d.size(); ++k) u = (u << 6) | (d[p++] & 0x3F);
                    glyph_of.emplace(u, g);
                }
                ++p;
            }
        }
    }
    FILE* out = std::fopen(argv[2], "w");
    if (!out) return 1;
    std::fprintf(out, "// Generated by make_font from %s; do not edit.\n#include \"platform/font.h\"\n\n", argv[1]);
    std::fprintf(out, "const uint8_t font_8x16[256][16] = {\n");
    for (unsigned code = 0; code < 256; ++code) {
        size_t g = code;
        auto it = glyph_of.find(cp437[code]);
        if (it != glyph_of.end()) g = it->second;
        if (code == 0) g = glyph_of.count(0x20) ? glyph_of[0x20] : 0;  // code 0 prints as a blank
        std::fprintf(out, "    {");
        for (int r = 0; r < 16; ++r) std::fprintf(out, "0x%02X%s", d[header + g * 16 + r], r < 15 ? ", " : "");
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n");
    std::fclose(out);
    return 0;
}
