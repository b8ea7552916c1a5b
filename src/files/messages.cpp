// The message files: nearly every text the program shows is a numbered
// record of 24 bytes in the file of the chosen language, open on channel 2.
#include "files/messages.h"

#include "files/data_files.h"
#include "files/default_files.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "state/game_state.h"

// message_file_name(language) names the message file of a language: 0
// Czech, 1 German, 2 English; any other value names the English file.
const char* message_file_name(int language) {
    switch (language) {
        case 0: return "vyst-cze.dat";
        case 1: return "vyst-ger.dat";
        default: return "vyst-eng.dat";
    }
}

namespace {

// message_file_valid(reason) checks the message file open on channel 2:
// its 119 records are all there and hold only characters the font shows
// (code page 437 without the control codes and 255), blank or NUL padded.
bool message_file_valid(std::string& reason) {
    const int count = record_file::record_count(CH_MESSAGES);
    if (count < MESSAGE_COUNT) {
        reason = "it holds " + std::to_string(count) + " of its " + std::to_string(MESSAGE_COUNT) + " texts";
        return false;
    }
    for (int n = 1; n <= MESSAGE_COUNT; ++n) {
        const std::string text = record_file::read_text(CH_MESSAGES, n);
        bool padding = false;
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == 0) {
                padding = true;
                continue;
            }
            if (padding || byte < 32 || byte == 127 || byte == 255) {
                reason = "text " + std::to_string(n) + " holds the byte " + std::to_string(byte);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// open_message_file(language) opens the language's message file on channel
// 2 (English for a value outside 0..2); a file that is missing or empty
// gets its built-in texts first, and a damaged one is named and replaced
// in memory by the built-in English texts.
void open_message_file(int language) {
    const char* name = message_file_name(language);
    open_data_file(CH_MESSAGES, name, MESSAGE_LENGTH);
    std::string reason;
    if (message_file_valid(reason)) return;
    note_damaged_file(name, reason);
    const DefaultFile* english = find_default_file(message_file_name(2));
    if (english)
        record_file::set_image(CH_MESSAGES,
                               std::string_view(reinterpret_cast<const char*>(english->bytes), english->size));
}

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
