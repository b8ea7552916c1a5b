// Reading keys for the program's key loops.
#pragma once

#include <string>

// read_key() polls the keyboard once (key codes of keyboard.h); arrow keys
// also move the board cursor through handle_cursor_key.
int read_key();

// flush_keyboard() discards every waiting key.
void flush_keyboard();

// delete_last_char(text) removes the last character, if any.
void delete_last_char(std::string& text);
