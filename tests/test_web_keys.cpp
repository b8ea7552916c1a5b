// The browser's key names as the program's key codes.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/presenters/web_keys.h"

namespace {

struct Case {
    const char* key;
    bool ctrl;
    bool alt;
    int code;
};

TEST(WebKeys, BrowserKeysGiveTheWindowsCodes) {
    const Case cases[] = {
        // characters as typed, letters in their case
        {"e", false, false, 'e'},
        {"E", false, false, 'E'},
        {"2", false, false, '2'},
        {" ", false, false, ' '},
        {"~", false, false, '~'},
        // AltGr (Ctrl and Alt together) gives the character of the layout
        {"@", true, true, '@'},
        // function keys; F11 and F12 are the browser's
        {"F1", false, false, keyboard::KEY_F1},
        {"F10", false, false, keyboard::KEY_F10},
        {"F11", false, false, 0},
        {"F1x", false, false, 0},
        // Ctrl with a letter, either case; Ctrl with anything else is nothing
        {"x", true, false, keyboard::ctrl('X')},
        {"N", true, false, keyboard::ctrl('N')},
        {"5", true, false, 0},
        // Alt alone with a character stays the browser's
        {"e", false, true, 0},
        // named keys, the old short names too
        {"Enter", false, false, keyboard::KEY_ENTER},
        {"Tab", false, false, keyboard::KEY_TAB},
        {"Escape", false, false, keyboard::KEY_ESC},
        {"Esc", false, false, keyboard::KEY_ESC},
        {"Backspace", false, false, keyboard::KEY_BACKSPACE},
        {"ArrowUp", false, false, keyboard::KEY_UP},
        {"Left", false, false, keyboard::KEY_LEFT},
        {"PageDown", false, false, keyboard::KEY_PGDN},
        {"Home", false, false, keyboard::KEY_HOME},
        {"Insert", false, false, keyboard::KEY_INS},
        {"Delete", false, false, keyboard::KEY_DEL},
        // keys the program has no use for
        {"Shift", false, false, 0},
        {"Dead", false, false, 0},
        {"\xc3\xa9", false, false, 0},
        {"", false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web_keys::key_code(c.key, c.ctrl, c.alt), c.code)
            << "key \"" << c.key << "\" ctrl " << c.ctrl << " alt " << c.alt;
}

}  // namespace
