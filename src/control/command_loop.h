// The command loop and the keyboard routines.
#pragma once

#include <cstdint>
#include <string>

[[noreturn]] void command_loop();

// read_input(turn_start) shows the prompt and collects keys until a text is
// submitted, which it returns; every empty poll draws a random number. The
// turn's start time is moved back a day when midnight has passed since it.
std::string read_input(float& turn_start);

// read_key() polls the keyboard once (key codes of keyboard.h); arrow keys
// also move the board cursor through handle_cursor_key.
int read_key();

// flush_keyboard() discards every waiting key.
void flush_keyboard();

// delete_last_char(text) removes the last character, if any.
void delete_last_char(std::string& text);

// prompt_key(key, text) acts on one key of the command prompt's key table
// (letters and digits, Backspace and Esc, Enter, the function and control
// keys); true when the text is to be submitted.
bool prompt_key(int key, std::string& text);

// turn_seconds(start, now) is the time from start to now on the clock of
// seconds since midnight, across midnight too, rounded to whole seconds
// with halves to even.
int16_t turn_seconds(float start, float now);
