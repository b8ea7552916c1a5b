// The command loop, the program's main loop.
#pragma once

#include <cstdint>
#include <string>

[[noreturn]] void command_loop();

// read_input() shows the prompt and collects keys until a text is
// submitted, which it returns; every empty poll draws a random number.
std::string read_input();

// prompt_key(key, text) acts on one key of the command prompt's key table
// (letters and digits, Backspace and Esc, Enter, the function and control
// keys); true when the text is to be submitted.
bool prompt_key(int key, std::string& text);

// turn_seconds(start, now) is the time from start to now, two readings of
// sys_clock::elapsed(), rounded to whole seconds with halves to even and
// held within 0..32767, what a clock can hold.
int16_t turn_seconds(double start, double now);
