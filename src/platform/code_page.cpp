// Code page 437 text as UTF-8.
#include "platform/code_page.h"

namespace code_page {

// to_utf8(text) encodes each character by its code point: ASCII as it is,
// the upper half through HIGH.
std::string to_utf8(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            out.push_back(' ');
            continue;
        }
        if (byte < 128) {
            out.push_back(c);
            continue;
        }
        const char32_t code = HIGH[byte - 128];
        if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return out;
}

}  // namespace code_page
