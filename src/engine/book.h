// The opening book.
#pragma once

// book_choose() results.
constexpr int BOOK_PLAYED = 1;
constexpr int BOOK_REFUSED = 2;
constexpr int BOOK_NONE = 0;

int book_choose();

// book_follow(code): moves book_node along the move just played, or out of
// the book when the node has no such move.
void book_follow(int code);
