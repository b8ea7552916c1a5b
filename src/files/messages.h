// The messages: numbered texts of 24 bytes in the language's message file.
#pragma once

#include <string>

#include "files/data_files.h"  // the message file's channel and size

// The messages whose first characters are the piece letters of types 0..6.
constexpr int FIRST_PIECE_LETTER_MESSAGE = 113;

// message_text(n) is message n with trailing blanks removed.
std::string message_text(int n);

// show_message(n) prints message n at the text cursor in the current colour.
void show_message(int n);

// load_piece_letters() fills piece_letter and notation_letter from
// messages 113..119.
void load_piece_letters();

// decimal_text(value): a blank (or a minus sign) followed by the digits.
std::string decimal_text(int value);

// print_number(value): the decimal text followed by one blank.
void print_number(int value);
