// The game as the opening book's listener: the book's move text goes to
// move entry, its marker and its move to the console.
#include "control/book_screen.h"

#include <string>

#include "control/move_entry.h"
#include "engine/book.h"
#include "files/messages.h"
#include "platform/console.h"
#include "screen/frame.h"

// ---- prototypes ----

namespace {

int play_book_move(const std::string& text);
void clear_book_row(int row);
void print_book_text(const std::string& text);

// ---- functions ----

// play_book_move(text) hands the book's move text to move entry.
int play_book_move(const std::string& text) { return play_move_text(text); }

// clear_book_row(row) blanks the row of the side panel.
void clear_book_row(int row) { clear_panel_rows(row, row); }

// print_book_text(text) prints at the text cursor.
void print_book_text(const std::string& text) { console::print(text); }

}  // namespace

void install_book_listener() {
    book_listener = BookListener{play_book_move, clear_book_row, console::locate, console::set_colour, print_book_text, show_message};
}
