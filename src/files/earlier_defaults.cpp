// The earlier built-in defaults of the data files, known by their size and
// checksum. tools/tune and the data builder change the evaluation tables,
// the opening book and the start position (its non-pawn material follows
// the piece values); each time they change, the checksums of the defaults
// the program shipped until then are added here.
#include "files/earlier_defaults.h"

#include <cstring>

namespace {

// ---- types ----

struct EarlierDefault {
    const char* name;
    size_t size;
    uint64_t checksum;
};

// ---- variables ----

// The defaults shipped before, newest last.
constexpr EarlierDefault EARLIER_DEFAULTS[] = {
    // The first evaluation tables: centralisation by the distance from the
    // edge, bishop 350, rook 500, queen 900; the start position (and the
    // editor's first position, a copy of it) with their non-pawn material.
    {"oceneni.tnl", 642, 0xd383bd0b03165f49ULL},
    {"zaklpos.tnl", 456, 0x79364fafac0e396cULL},
    {"lastpos.tnl", 456, 0x79364fafac0e396cULL},
    // The first book of a few main lines, then the book of about 3,800
    // named lines weighted by the lines through each move.
    {"tarnolis.teo", 3838, 0x705dfc1b2de73c1fULL},
    {"tarnolis.teo", 56306, 0xb3b6d4e33af0b204ULL},
    // The first fitted tables, square_table fitted too (rook 531, queen
    // 966), and the start position with their non-pawn material of 6856.
    {"oceneni.tnl", 642, 0xb26db3a04c19448bULL},
    {"zaklpos.tnl", 456, 0x984a8ffec1c0827dULL},
    {"lastpos.tnl", 456, 0x984a8ffec1c0827dULL},
};

}  // namespace

uint64_t contents_checksum(const uint8_t* bytes, size_t size) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

bool is_earlier_default(const char* name, const uint8_t* bytes, size_t size) {
    for (const EarlierDefault& earlier : EARLIER_DEFAULTS)
        if (std::strcmp(earlier.name, name) == 0 && earlier.size == size &&
            earlier.checksum == contents_checksum(bytes, size))
            return true;
    return false;
}
