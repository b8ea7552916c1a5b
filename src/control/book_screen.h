// The game as the opening book's listener: book moves are played through
// move entry and shown on the console.
#pragma once

// install_book_listener() makes the game the book's listener.
void install_book_listener();
