// Move notation: the short notation of a move on the screen, and the printed
// game record (the header of a set-up position and one line per move pair).
#include "control/notation.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/data_files.h"
#include "platform/console.h"
#include "platform/printer.h"
#include "state/game_state.h"
#include "state/square.h"

// ---- constants ----

namespace {

constexpr int16_t KING_SIDE_CASTLING = 7;
constexpr int16_t QUEEN_SIDE_CASTLING = 8;

// ---- prototypes ----

bool is_capture(int detail);
int promotion_type(int detail);
std::string letter_text(const char* letters, int type);
void print_piece_list(int side);

// ---- functions ----

// is_capture(detail) tells whether a move's detail names a capture: a
// positive detail whose last digit is a piece type 1..6 (the castling
// details 7 and 8 are no captures; an en passant capture ends in 1).
bool is_capture(int detail) {
    int last_digit = detail % 10;
    return detail > 0 && last_digit >= 1 && last_digit <= 6;
}

// promotion_type(detail) is the type of the piece a pawn becomes (the tens
// digit of a positive detail), 0 for a move that does not promote.
int promotion_type(int detail) { return detail > 0 ? (detail % 100) / 10 : 0; }

// letter_text(letters, type) is the one-character text of a piece letter
// table for a type, a blank for a type outside 0..6 or an unset letter.
std::string letter_text(const char* letters, int type) {
    if (type < 0 || type > KING || letters[type] == '\0') return " ";
    return std::string(1, letters[type]);
}

// print_piece_list(side) sends the header entries of one side's pieces
// other than the king: ",", the piece letter and the square, for every
// square from a1 to h8 in ascending order.
void print_piece_list(int side) {
    for (int square = A1; square <= H8; ++square) {
        int code = board[square] * side;
        if (board[square] == BORDER || code < PAWN || code > QUEEN) continue;
        printer::write(",");
        printer::write(letter_text(piece_letter, code));
        printer::write(square_name(square));
    }
}

}  // namespace

// print_move_text(index) prints the screen notation of move_list entry i at the
// text cursor in the current colour: " 0-0  " and "0-0-0 " for castling,
// else the piece letter (a blank for a pawn), the from-square, ":" for a
// capture or "-", the to-square, the promotion letter and three blanks. The
// move must not be made yet: the piece is read from its from-square.
void print_move_text(int index) {
    const MoveRecord& move = move_list[index];

    // Step 1. Castling has a text of its own, whichever side castles.
    if (move.detail == KING_SIDE_CASTLING) {
        console::print(" 0-0  ");
        return;
    }
    if (move.detail == QUEEN_SIDE_CASTLING) {
        console::print("0-0-0 ");
        return;
    }

    // Step 2. The moving piece, the squares and the kind of move.
    int from = move.code / 100;
    int to = move.code % 100;
    int piece = from >= 0 && from < BOARD_CELLS ? std::abs(board[from]) : 0;
    console::print(piece == PAWN ? std::string(" ") : letter_text(piece_letter, piece));
    console::print(square_name(from));
    console::print(is_capture(move.detail) ? ":" : "-");
    console::print(square_name(to));

    // Step 3. The new piece of a promotion, then the closing blanks.
    int promoted = promotion_type(move.detail);
    if (promoted > 0) console::print(letter_text(piece_letter, promoted));
    console::print("   ");
}

// print_record_header() prints, when printing is switched on, the position
// header of the printed game record on a line of its own: "(wK" and the
// white king's square, the other white pieces from a1 to h8, "; sK" and the
// black king's square, the black pieces, ")". An open move line is ended
// first. With printing off nothing at all happens.
void print_record_header() {
    // Step 1. Printing off: nothing is printed and nothing changes.
    if (read_setting(SET_PRINT) == 0) return;

    // Step 2. Finish a line that still waits for black's move.
    close_record_line();

    // Step 3. White's king and pieces, then black's, then the line end.
    printer::write("(wK");
    printer::write(square_name(white_pieces[0].square));
    print_piece_list(WHITE);
    printer::write("; sK");
    printer::write(square_name(black_pieces[0].square));
    print_piece_list(BLACK);
    printer::write(")");
    printer::end_line();
}

// print_move_line(index) adds move_list entry i, just made, to the printed game
// record: a white move opens a line with the move number, a black move
// completes it (or opens a line of its own with "..." in white's column)
// and ends it. Moves are printed while printing is switched on, except
// while a stored game is replayed, so that a resumed game or a take-back
// does not print the game a second time.
void print_move_line(int index) {
    if (replaying != 0 || read_setting(SET_PRINT) == 0) return;
    const MoveRecord& move = move_list[index];
    int number = (half_move_count + 1) / 2;
    bool white_moved = side_to_move == BLACK;
    char field[32];

    // Step 1. The number field: a white move opens the line; a black move
    // continues an open line or starts one with white's column left empty.
    if (white_moved) {
        std::snprintf(field, sizeof field, "%3d.   ", number);
        printer::write(field);
        record_line_open = 1;
    } else {
        if (record_line_open == 1) {
            printer::write("   ");
        } else {
            std::snprintf(field, sizeof field, "%3d.    ... \t   ", number);
            printer::write(field);
        }
        record_line_open = 0;
    }

    // Step 2. The move itself, with the piece now standing on its square.
    if (move.detail == KING_SIDE_CASTLING) {
        printer::write("  0-0 ");
    } else if (move.detail == QUEEN_SIDE_CASTLING) {
        printer::write(" 0-0-0");
    } else {
        int from = move.code / 100;
        int to = move.code % 100;
        int piece = to >= 0 && to < BOARD_CELLS ? std::abs(board[to]) : 0;
        printer::write(letter_text(notation_letter, piece));
        printer::write(square_name(from));
        printer::write(is_capture(move.detail) ? "x" : "-");
        printer::write(square_name(to));
        int promoted = promotion_type(move.detail);
        if (promoted > 0) printer::write(letter_text(notation_letter, promoted));
    }

    // Step 3. A tab leads to black's column; black's move ends the line.
    if (white_moved) {
        printer::write("\t");
    } else {
        printer::end_line();
    }
}

// close_record_line() ends the printed line that waits for black's move, if
// there is one; with printing off nothing is printed and the line stays as
// it is.
void close_record_line() {
    if (record_line_open != 1 || read_setting(SET_PRINT) == 0) return;
    printer::end_line();
    record_line_open = 0;
}
