// The opening book: a tree of weighted moves in the book file, walked
// through book_node.
#pragma once

// What book_choose() drew: a move (with its squares), none, or nothing
// because the node is damaged.
enum class BookDraw { none, drawn, refused };

struct BookChoice {
    BookDraw outcome = BookDraw::none;
    int from = 0;  // the move's squares, when drawn
    int to = 0;
};

// book_random() is the number in [0, 1) that a draw uses: the program's
// random generator (tests put a fixed sequence in its place).
extern float (*book_random)();

// book_choose() draws a move of the node book_node by weight. It neither
// plays nor shows the move: the caller plays it, and book_follow() walks
// book_node along it once it is played; a caller that finds the drawn move
// cannot be played ends the book (book_node 0). A damaged node is refused
// and ends the book at once (book_node 0); when no move is drawn book_node
// stays where it is, for the opponent's reply.
BookChoice book_choose();

// book_follow(code): moves book_node along the move just played, or out of
// the book when the node has no such move.
void book_follow(int code);

// book_node_sound(node) tells whether a node lies wholly inside the book
// file: its count of moves and their three records each.
bool book_node_sound(int node);
