#include "engine/book.h"

int book_choose() { return BOOK_NONE; }
void book_follow(int) {}
