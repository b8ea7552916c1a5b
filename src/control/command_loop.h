// The command loop and the keyboard routines.
#pragma once

#include <cstdint>
#include <string>

[[noreturn]] void command_loop();

// read_input() shows the prompt and collects keys until a text is
// submitted, which it returns; every empty poll draws a random number.
std::string read_input();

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

// turn_seconds(start, now) is the time from start to now, two readings of
// sys_clock::elapsed(), rounded to whole seconds with halves to even and
// held within 0..32767, what a clock can hold.
int16_t turn_seconds(double start, double now);
