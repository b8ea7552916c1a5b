/*
 * Names the message file for a language number and sends messages and numbers to the console as
 * text.
 */
#include "control/messages.h"

#include "platform/console.h"

const char* message_file_name(int language) {
    switch (language) {
        case 0: return "vyst-cze.dat";
        case 1: return "vyst-ger.dat";
        default: return "vyst-eng.dat";
    }
}
void open_message_file(int) {}
std::string message_text(int) { return ""; }
void show_message(int n) { console::print(message_text(n)); }
void load_piece_letters() {}
std::string decimal_text(int value) {
    // A blank stands where the minus sign would, so 7 gives " 7", 0 gives " 0" and -7 gives "-7".
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}
void print_number(int value) { console::print(decimal_text(value) + " "); }
