// The messages: nearly every text the program shows is a numbered record
// of 24 bytes in the message file of the chosen language, open on channel 2
// (the data files open it), and the piece letters come from it too.
#include "files/messages.h"

#include "files/data_files.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "state/game_state.h"

// message_text(n) is record n of the message file with its trailing blanks
// removed (leading blanks stay); "" for a number outside 1..119 or when no
// message file is open.
std::string message_text(int n) {
    if (n < 1 || n > MESSAGE_COUNT || !record_file::is_open(CH_MESSAGES)) return std::string();
    std::string text = record_file::read_text(CH_MESSAGES, n);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

// show_message(n) prints message n at the text cursor in the current colour,
// without a line end; the cursor stays behind the text, and a blank message
// prints nothing.
void show_message(int n) {
    std::string text = message_text(n);
    if (!text.empty()) console::print(text);
}

// load_piece_letters() takes the letter of piece type c from the first
// character of message 113 + c (a blank when the message is empty); the
// notation letters follow for types 2..6, while 0 and 1 stay blank.
void load_piece_letters() {
    for (int type = 0; type <= KING; ++type) {
        std::string text = message_text(FIRST_PIECE_LETTER_MESSAGE + type);
        piece_letter[type] = text.empty() ? ' ' : text[0];
        if (type >= ROOK) notation_letter[type] = piece_letter[type];
    }
}

// decimal_text(value) is the number's text after a blank, or after its minus
// sign when it is negative.
std::string decimal_text(int value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

// print_number(value) prints the decimal text followed by one blank.
void print_number(int value) { console::print(decimal_text(value) + " "); }
