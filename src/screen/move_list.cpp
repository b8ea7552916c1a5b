// The status lines (game mode, level, side to move), the clock line and the
// window of the last seven full moves in the side panel. Everything is read
// back from the game state, the settings, the level file and the game record
// each time it is drawn; nothing is kept here.
#include "screen/move_list.h"

#include <cstdlib>
#include <string>

#include "files/data_files.h"
#include "files/game_record.h"
#include "files/levels.h"
#include "files/messages.h"
#include "platform/console.h"
#include "screen/layout.h"
#include "screen/panel.h"
#include "state/game_state.h"
#include "state/square.h"

namespace {

// ---- constants ----

constexpr int WHITE_COLOUR = console::WHITE_SIDE_COLOUR;
constexpr int BLACK_COLOUR = console::BLACK_SIDE_COLOUR;

constexpr int LIST_HALF_MOVES = 14;

// The longest times the 8 columns of a clock can show: 99:59:59 ahead of
// time, -9:59:59 over it.
constexpr long LONGEST_TIME = 99L * 3600 + 59 * 60 + 59;
constexpr long LONGEST_OVERTIME = 9L * 3600 + 59 * 60 + 59;

// ---- functions ----

// level_record(offset) reads record level + offset of the level file:
// offset 0 level_seconds, 1 level_moves, 2 level_depth.
int level_record(int offset) { return read_level_record(level + offset); }

// two_digits(value) is value in 0..99 as two digits with a leading zero.
std::string two_digits(long value) {
    std::string text(2, '0');
    text[0] = static_cast<char>('0' + value / 10);
    text[1] = static_cast<char>('0' + value % 10);
    return text;
}

// level_description() is the text of row 6 for the current level: the
// depth for A levels, minutes per moves for B levels, the minutes of the
// game for C levels and the seconds per move for D levels.
std::string level_description() {
    switch (level_class(level)) {
        case LevelClass::fixed_depth: return decimal_text(level_record(2)) + " " + message_text(81);
        case LevelClass::period: return decimal_text(level_record(0) / 60) + "/" + decimal_text(level_record(1));
        case LevelClass::whole_game: return decimal_text(level_record(0) / 60) + " " + message_text(82);
        case LevelClass::per_move: break;
    }
    return decimal_text(level_record(0)) + " " + message_text(83);
}

// letter_of(type) is the piece letter of a piece type, a blank for a type
// outside 0..6 (a damaged game record).
char letter_of(int type) { return (type >= 0 && type <= KING) ? piece_letter[type] : ' '; }

// half_move_text(k) is the entry of half-move k of the game record: "  0-0"
// or " 0-0-0" for castling, otherwise the piece letter (a blank for a pawn,
// whatever its letter in the language),
// the from-square, ":" for a capture or "-", the to-square and the letter of
// a promotion piece.
std::string half_move_text(int k) {
    // Step 1. The move code, the piece on the destination and the detail.
    const StoredMove move = read_stored_move(k);
    int from = move.code / 100;
    int to = move.code % 100;
    int piece = move.piece;
    int detail = move.detail;

    // Step 2. Promotion and capture types of a positive detail.
    int promoted = 0;
    int captured = 0;
    if (detail > 0) {
        promoted = (detail % 100) / 10;
        captured = detail % 10;
        if (captured > 6) captured = 0;
    }

    // Step 3. Castling, or the move in squares.
    if (detail == 7) return "  0-0";
    if (detail == 8) return " 0-0-0";
    std::string text;
    text += piece == PAWN ? ' ' : letter_of(piece);
    text += square_name(from);
    text += captured >= 1 ? ":" : "-";
    text += square_name(to);
    if (promoted > 0 && promoted <= KING) text += letter_of(promoted);
    return text;
}

// show_move_list() draws the last 14 half-moves of the game record on rows
// 11..17, each row a white half-move at column 60 after its number and "."
// ending in column 58, and black's answer at column 70. The window never
// begins with a black half-move.
void show_move_list() {
    int shown = 0;
    int last = half_move_count;
    for (int k = last - (LIST_HALF_MOVES - 1); k <= last; ++k) {
        if (k <= 0) continue;
        // Step 1. Count the half-move; a black one cannot open the window.
        ++shown;
        if (shown == 1 && k % 2 == 0) {
            shown = 0;
            continue;
        }
        // Step 2. The move number for white, the column for black.
        if (k % 2 != 0) {
            console::set_colour(WHITE_COLOUR);
            std::string number = decimal_text((k + 1) / 2);
            int row = shown / 2 + LIST_FIRST_ROW;
            console::locate(row, 58 - static_cast<int>(number.size()));
            console::print(number + ".");
            console::locate(row, 60);
        } else {
            console::set_colour(BLACK_COLOUR);
            console::locate((shown - 1) / 2 + LIST_FIRST_ROW, 70);
        }
        // Step 3. The half-move itself; one before the start position (white's
        // first of a set-up game with black to move) was never played.
        console::print(k <= start_half_move_count ? std::string("  ...") : half_move_text(k));
    }
}

}  // namespace

// show_status_and_moves(with_moves) rewrites the game mode, the level and
// the side to move on rows 5..7 and, when with_moves is not 0, the move
// list on rows 11..17. It leaves colour 7.
void show_status_and_moves(int with_moves) {
    // Step 1. Blank the values of the three status rows.
    for (int row = STATUS_FIRST_ROW; row <= STATUS_LAST_ROW; ++row) {
        console::locate(row, STATUS_VALUE_COLUMN);
        console::print(std::string(10, ' '));
    }

    // Step 2. The game mode.
    console::set_colour(WHITE_COLOUR);
    console::locate(STATUS_FIRST_ROW, STATUS_VALUE_COLUMN + 1);
    show_message(78 + play_mode);

    // Step 3. The level.
    console::locate(STATUS_FIRST_ROW + 1, STATUS_VALUE_COLUMN);
    console::print(level_description());

    // Step 4. The side to move, in its own colour.
    console::locate(STATUS_LAST_ROW, STATUS_VALUE_COLUMN + 1);
    if (side_to_move == WHITE) {
        show_message(84);
    } else {
        console::set_colour(BLACK_COLOUR);
        show_message(85);
    }

    // Step 5. Without the move list this is all.
    console::set_colour(console::RESTING_COLOUR);
    if (with_moves == 0) return;

    // Step 6. Blank the list section and draw the window of moves.
    clear_panel_rows(LIST_FIRST_ROW, LIST_LAST_ROW);
    show_move_list();
    console::set_colour(console::RESTING_COLOUR);
}

// show_clock(seconds, colour, row, column) prints a time in 8 columns from
// column: a blank (or "-" for a time over the limit), the hours digit, ":",
// two digits of minutes, ":", two digits of seconds. Ten hours and more use
// the first column for the second hours digit. Times beyond the 8 columns
// show 99:59:59 or -9:59:59. It leaves colour 7.
void show_clock(int seconds, int colour, int row, int column) {
    // Step 1. The sign and the size of the time, kept within the field.
    bool over = seconds < 0;
    long size = std::labs(static_cast<long>(seconds));
    if (over && size > LONGEST_OVERTIME) size = LONGEST_OVERTIME;
    if (!over && size > LONGEST_TIME) size = LONGEST_TIME;
    long hours = size / 3600;
    long minutes = size / 60 % 60;
    long rest = size % 60;

    // Step 2. The hours and ":".
    console::set_colour(colour);
    console::locate(row, column);
    std::string hours_text =
        hours < 10 ? std::string(1, over ? '-' : ' ') + static_cast<char>('0' + hours) : two_digits(hours);
    console::print(hours_text + ":");

    // Step 3. The minutes and ":".
    console::locate(row, column + 3);
    console::print(two_digits(minutes) + ":");

    // Step 4. The seconds.
    console::locate(row, column + 6);
    console::print(two_digits(rest));

    // Step 5. Back to the resting colour.
    console::set_colour(console::RESTING_COLOUR);
}

// draw_clocks(white_value, black_value) shows white's clock and black's on
// the clock line, each in its side's colour.
void draw_clocks(int white_value, int black_value) {
    show_clock(white_value, WHITE_COLOUR, CLOCK_ROW, WHITE_CLOCK_COLUMN);
    show_clock(black_value, BLACK_COLOUR, CLOCK_ROW, BLACK_CLOCK_COLUMN);
}
