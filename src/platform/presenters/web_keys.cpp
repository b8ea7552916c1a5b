// The browser's key names turned into the program's key codes.
#include "platform/presenters/web_keys.h"

#include "platform/key_codes.h"

namespace web_keys {

// ---- constants ----

namespace {

struct NamedKey {
    std::string_view name;
    int code;
};

// The keys that have a name rather than a character. The keypad's keys
// with Num Lock off come under the names of the keys they stand for.
constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", keyboard::KEY_ENTER},     {"Backspace", keyboard::KEY_BACKSPACE},
    {"Tab", keyboard::KEY_TAB},         {"Escape", keyboard::KEY_ESC},
    {"Esc", keyboard::KEY_ESC},         {"Home", keyboard::KEY_HOME},
    {"ArrowUp", keyboard::KEY_UP},      {"Up", keyboard::KEY_UP},
    {"PageUp", keyboard::KEY_PGUP},     {"ArrowLeft", keyboard::KEY_LEFT},
    {"Left", keyboard::KEY_LEFT},       {"ArrowRight", keyboard::KEY_RIGHT},
    {"Right", keyboard::KEY_RIGHT},     {"End", keyboard::KEY_END},
    {"ArrowDown", keyboard::KEY_DOWN},  {"Down", keyboard::KEY_DOWN},
    {"PageDown", keyboard::KEY_PGDN},   {"Insert", keyboard::KEY_INS},
    {"Delete", keyboard::KEY_DEL},      {"Del", keyboard::KEY_DEL},
};

}  // namespace

// ---- functions ----

// key_code(key, ctrl, alt) looks the key up: F1..F10, the named keys, then
// a single printable character.
int key_code(std::string_view key, bool ctrl, bool alt) {
    // Step 1. Function keys F1..F10 (F11 and F12 stay the browser's).
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
        const int n = key.size() == 2 ? key[1] - '0' : (key[1] - '0') * 10 + (key[2] - '0');
        if (key.size() == 3 && (key[2] < '0' || key[2] > '9')) return 0;
        return n >= 1 && n <= 10 ? keyboard::KEY_F1 + n - 1 : 0;
    }
    // Step 2. The named keys.
    for (const NamedKey& named : NAMED_KEYS)
        if (named.name == key) return named.code;
    // Step 3. One character: Ctrl with a letter, or the character typed
    // (with Alt alone it is the browser's).
    if (key.size() != 1) return 0;
    const auto c = static_cast<unsigned char>(key[0]);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const int capital = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    if (ctrl && !alt) return letter ? keyboard::ctrl(static_cast<char>(capital)) : 0;
    if (alt && !ctrl) return 0;
    if (c < 32 || c > 126) return 0;
    return c;
}

}  // namespace web_keys
