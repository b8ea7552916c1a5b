// The opening book: a tree of weighted moves in the book file. The game
// keeps its place in the tree in book_node; every move played walks it.
// Every node is checked against the size of the file before it is read, so
// a damaged book ends the book walk instead of reading outside the file.
#include "engine/book.h"

#include "files/data_files.h"
#include "platform/random.h"
#include "state/game_state.h"

// ---- constants ----

namespace {

// A draw is a number from 1 to 10: random x 9, rounded, plus 1.
constexpr double DRAW_SPAN = 9.0;

}  // namespace

// ---- variables ----

float (*book_random)() = random_gen::next;

// ---- functions ----

// book_node_sound(node): record node holds n >= 0 and records node + 1 ..
// node + 3n all exist in the book file.
bool book_node_sound(int node) {
    const int last = book_record_count();
    if (node < 1 || node > last) return false;
    const int count = read_book_record(node);
    return count >= 0 && node + 3 * count <= last;
}

// book_choose() draws from the node r = book_node with its n moves: x =
// random x 9 rounded to the nearest integer (halves to even) plus 1, a
// number from 1 to 10 of which 1 and 10 come up half as often as the
// others; each move's weight (record r + 3j + 2) is taken from x in turn
// and the move that brings x to 0 or below is drawn. When x stays above 0
// (the weights add up to less than x) nothing is drawn.
BookChoice book_choose() {
    BookChoice choice;

    // Step 1. The node; one that does not fit the file ends the book.
    const int node = book_node;
    if (node == 0) return choice;
    if (!book_node_sound(node)) {
        book_node = 0;
        choice.outcome = BookDraw::refused;
        return choice;
    }
    const int count = read_book_record(node);

    // Step 2. The draw, 1 to 10.
    int x = round_half_even(static_cast<double>(book_random()) * DRAW_SPAN) + 1;

    // Step 3. Take the weights off in turn until a move is drawn: its code
    // (record r + 3j + 1) is from x 100 + to.
    for (int j = 0; j < count; ++j) {
        x -= read_book_record(node + 3 * j + 2);
        if (x > 0) continue;
        const int code = read_book_record(node + 3 * j + 1);
        choice.outcome = BookDraw::drawn;
        choice.from = code / 100;
        choice.to = code % 100;
        return choice;
    }

    // Step 4. Nothing drawn: the search plays, and the opponent's reply is
    // looked up in this same node.
    return choice;
}

// book_follow(code) moves book_node along the move just played: at the node
// r = book_node with n = record r moves, the first move j whose code (record
// r + 1 + 3j) equals the played code leads to the node in record r + 3 + 3j.
// When no move of the node matches, the game leaves the book for good
// (book_node 0); so does a move whose next node is 0, the end of a line. A
// node that does not fit the file (or leads back to itself) can only come
// from a damaged file and ends the book too. Outside the book (book_node 0)
// nothing changes.
void book_follow(int code) {
    // Step 1. Remember the node and read how many moves it knows.
    const int node = book_node;
    if (node == 0) return;
    if (!book_node_sound(node)) {
        book_node = 0;
        return;
    }
    const int count = read_book_record(node);

    // Step 2. The first move of the node that matches leads on, to a node
    // that must lie inside the file.
    for (int j = 0; j < count; ++j) {
        if (read_book_record(node + 1 + 3 * j) == code) {
            const int next = read_book_record(node + 3 + 3 * j);
            book_node = wrap16(book_node_sound(next) ? next : 0);
            break;
        }
    }

    // Step 3. No move matched: the game has left the book.
    if (book_node == node) book_node = 0;
}
