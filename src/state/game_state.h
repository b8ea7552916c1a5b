// The game state: every global of the program's position and of the engine's
// work on it, one instance each. The globals are defined, with a line of
// comment each, in game_state.cpp; reset_game_state() puts all of them back
// to their start-up values.
#pragma once

#include <cstdint>

// Squares are cells of a 10 x 12 mailbox: square = 10 * (rank + 1) + file,
// files a..h = 1..8, so a1 = 21, h1 = 28, a8 = 91, h8 = 98. A cell outside
// the 64 playing squares holds BORDER, so every ray stops on it.
constexpr int16_t BORDER = 100;
constexpr int16_t NO_SQUARE = 0;

// Sides multiply a piece type to give a piece code.
constexpr int16_t WHITE = 1;
constexpr int16_t BLACK = -1;

// Piece types; a piece code is type * side (white positive, black negative).
constexpr int16_t EMPTY = 0;
constexpr int16_t PAWN = 1;
constexpr int16_t ROOK = 2;
constexpr int16_t BISHOP = 3;
constexpr int16_t KNIGHT = 4;
constexpr int16_t QUEEN = 5;
constexpr int16_t KING = 6;

constexpr int BOARD_CELLS = 120;
constexpr int PIECE_SLOTS = 16;
constexpr int MOVE_LIST_SIZE = 1001;  // indices 0..1000, 1000 the last usable
constexpr int MAX_PLY = 18;           // per-depth stacks are indexed 0..17
constexpr int KILLER_SLOTS = 4;

// One piece of one side. Slot convention of the two lists: 0 king, 1 queen,
// 2 and 3 rooks, 4 and 5 bishops, 6 and 7 knights, 8..15 pawns (a promoted
// pawn keeps its slot) and extra pieces.
struct PieceEntry {
    int16_t square;      // square it stands on, 0 once captured
    int16_t move_count;  // moves made since the start position
    int16_t code;        // signed piece code
};

// One generated move: code = from * 100 + to; detail tells the kind of move
// (-1 pawn step, 0 piece move, 100 * passed square for a double step,
// captured type 1..5, 100 * captured square + 1 en passant, 10 * promoted
// type (+ captured type), 7 and 8 castling); score orders the search.
struct MoveRecord {
    int16_t code;
    int16_t detail;
    int16_t score;
};

// How a piece type moves: the inclusive run of direction_table indices it
// uses and whether it repeats its step along the ray.
struct MoveRule {
    int16_t first_direction;
    int16_t last_direction;
    int16_t slides;
};

// ---- the position ----
extern int16_t board[BOARD_CELLS];
extern PieceEntry white_pieces[PIECE_SLOTS];
extern PieceEntry black_pieces[PIECE_SLOTS];
extern int16_t* const castled;  // castled[-1] black, castled[1] white

// ---- the move list and the per-depth stacks ----
extern MoveRecord move_list[MOVE_LIST_SIZE];
extern int16_t move_list_top;
extern int16_t ply_first_move[MAX_PLY];
extern int16_t ep_square[MAX_PLY];
extern int16_t second_piece[MAX_PLY];
extern int16_t ply_to_square[MAX_PLY];
extern int16_t material[MAX_PLY];
extern int16_t non_pawn_material[MAX_PLY];
extern int16_t mobility[MAX_PLY];

// ---- game-wide scalars ----
extern int16_t side_to_move;
extern int16_t ply;
extern int16_t half_move_count;
extern int16_t start_half_move_count;  // half_move_count of the position the game started from
extern int16_t last_move_index;
extern int16_t play_mode;
extern int16_t white_clock;
extern int16_t black_clock;
extern int16_t cursor_square;
extern int16_t book_node;
extern int16_t level;
extern int16_t search_stop;

// ---- rule and value tables, filled from the evaluation file ----
extern int16_t direction_table[16];
extern MoveRule move_rules[7];
extern int16_t piece_value[7];
extern int16_t square_table[99];
extern int16_t white_pawn_table[89];
extern int16_t black_pawn_table[89];
extern char piece_letter[7];
extern char notation_letter[7];

// ---- the search's ordering tables, read by move generation ----
extern int16_t pv[MAX_PLY][MAX_PLY];
extern int16_t killers[MAX_PLY][KILLER_SLOTS];
extern int16_t ply_limit;
extern int16_t in_check;

// ---- the printed game record ----
extern int16_t record_line_open;
extern int16_t replaying;  // 1 while stored moves are replayed (start-up, take-back)

// The piece list of a side: white_pieces for 1, black_pieces for -1.
inline PieceEntry* pieces_of(int side) { return side > 0 ? white_pieces : black_pieces; }

// Truncates a result to 16 bits, for the sums the program keeps in 16 bits.
inline int16_t wrap16(int value) { return static_cast<int16_t>(value); }

// CLOCK_LIMIT is the most seconds a clock holds; clock_sum(clock, seconds)
// adds a time to a clock and stops at the limit instead of wrapping round
// to a negative time (a turn left overnight), so the count-up clocks'
// six-hour rule then starts them again.
constexpr int CLOCK_LIMIT = 32767;
inline int16_t clock_sum(int clock, int seconds) {
    const int sum = clock + seconds;
    return static_cast<int16_t>(sum > CLOCK_LIMIT ? CLOCK_LIMIT : sum < -CLOCK_LIMIT ? -CLOCK_LIMIT : sum);
}

// Rounds an elapsed time to the nearest integer, halves to even.
int16_t round_half_even(double seconds);

// reset_game_state() puts every global above back to its start-up value:
// an empty board framed by border cells, empty piece lists, empty tables.
void reset_game_state();
