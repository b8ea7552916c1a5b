// The opening book: a tree of weighted moves in the book file, walked
// through book_node.
#pragma once

#include <string>

// book_choose() results.
constexpr int BOOK_PLAYED = 1;
constexpr int BOOK_REFUSED = 2;
constexpr int BOOK_NONE = 0;

// The printed book marker and where the book shows itself in the panel.
constexpr const char* BOOK_MARKER = "BOOK      ";
constexpr int BOOK_MARKER_ROW = 20;
constexpr int BOOK_VALUE_COLUMN = 67;
constexpr int BOOK_MOVE_ROW = 19;
constexpr int BOOK_LABEL_COLUMN = 55;
constexpr int BOOK_LABEL_MESSAGE = 98;

// What the book needs of the game around it: the game installs it (the
// engine neither plays a move text nor draws by itself). play_move_text
// plays a move text such as "E2E4" through move entry and returns 1 when
// it was played; clear_row blanks a row of the side panel; the others print
// at the text cursor.
struct BookListener {
    int (*play_move_text)(const std::string& text);
    void (*clear_row)(int row);
    void (*locate)(int row, int column);
    void (*set_colour)(int colour);
    void (*print)(const std::string& text);
    void (*show_message)(int number);
};
extern BookListener book_listener;

// book_random() is the number in [0, 1) that a draw uses: the program's
// random generator (tests put a fixed sequence in its place).
extern float (*book_random)();

// book_choose() draws a move of the node book_node by weight and plays it:
// BOOK_PLAYED when it was played (book_node has moved on along it),
// BOOK_REFUSED when move entry refused it or the node is damaged (book_node
// is 0 then), BOOK_NONE when no move was drawn (book_node unchanged). It
// writes rows 19 and 20 of the side panel only, so the computer's turn
// keeps what it shows on the other rows (its message on row 27).
int book_choose();

// book_follow(code): moves book_node along the move just played, or out of
// the book when the node has no such move.
void book_follow(int code);

// book_node_sound(node) tells whether a node lies wholly inside the book
// file: its count of moves and their three records each.
bool book_node_sound(int node);
