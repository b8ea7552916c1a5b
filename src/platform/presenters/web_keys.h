// The browser's keys as the program's key codes: the page reports each key
// press with the name the browser gives it (KeyboardEvent.key: "a", "F1",
// "ArrowUp", "Enter") and whether Ctrl and Alt were held.
#pragma once

#include <string_view>

namespace web_keys {

// key_code(key, ctrl, alt) is the key code of a key press, as the window
// gives it: a printable character as typed (a letter in its case), Ctrl+A ..
// Ctrl+Z as 1 .. 26, the function, cursor and editing keys as extended
// codes; 0 for a key the program has no use for (Shift alone, Alt with a
// character, a character outside ASCII). Ctrl and Alt held together are the
// AltGr of many keyboard layouts: the character it gives counts as typed.
int key_code(std::string_view key, bool ctrl, bool alt);

}  // namespace web_keys
