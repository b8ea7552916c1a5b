// Reading keys for the program's key loops.
#pragma once

#include <string>

// read_key() polls the keyboard once (key codes of keyboard.h); arrow keys
// also move the board cursor through handle_cursor_key. At the command
// prompt the codes of a mouse press or release come as they are (the
// prompt's pointer_keys take them); elsewhere handle_click stands in for a
// press and a release is no key.
int read_key();

// flush_keyboard() discards every waiting key.
void flush_keyboard();

// delete_last_char(text) removes the last character, if any.
void delete_last_char(std::string& text);
