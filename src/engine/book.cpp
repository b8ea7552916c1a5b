// The opening book: a tree of weighted moves in the book file. The game
// keeps its place in the tree in book_node; every move played walks it.
#include "engine/book.h"

#include "files/data_files.h"
#include "state/game_state.h"

int book_choose() { return BOOK_NONE; }

// book_follow(code) moves book_node along the move just played: at the node
// r = book_node with n = record r moves, the first move j whose code (record
// r + 1 + 3j) equals the played code leads to the node in record r + 3 + 3j.
// When no move of the node matches, the game leaves the book for good
// (book_node 0); so does a move whose next node is 0, the end of a line. A
// next node below 0 can only come from a damaged file and also ends the
// book. Outside the book (book_node 0) nothing changes.
void book_follow(int code) {
    // Step 1. Remember the node and read how many moves it knows.
    int node = book_node;
    if (node == 0) return;
    int count = read_book_record(node);

    // Step 2. The first move of the node that matches leads on.
    for (int j = 0; j < count; ++j) {
        if (read_book_record(node + 1 + 3 * j) == code) {
            int next = read_book_record(node + 3 + 3 * j);
            book_node = wrap16(next < 0 ? 0 : next);
            break;
        }
    }

    // Step 3. No move matched: the game has left the book.
    if (book_node == node) book_node = 0;
}
