// The message files: numbered texts of 24 bytes in three languages.
#pragma once

#include <string>

// Message files hold this many records of this many bytes.
constexpr int MESSAGE_COUNT = 119;
constexpr int MESSAGE_LENGTH = 24;

// The messages whose first characters are the piece letters of types 0..6.
constexpr int FIRST_PIECE_LETTER_MESSAGE = 113;

// The message file names by language: 0 Czech, 1 German, 2 English.
const char* message_file_name(int language);

// open_message_file(language) opens the language's file on channel 2
// (any other value falls back to English).
void open_message_file(int language);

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
