// The definitions of the game state's globals, one commented line each.
#include "state/game_state.h"

#include <cmath>
#include <cstring>

int16_t board[BOARD_CELLS];                /* the 10 x 12 mailbox; 100 on border cells */
PieceEntry white_pieces[PIECE_SLOTS];      /* white's pieces in their fixed slots */
PieceEntry black_pieces[PIECE_SLOTS];      /* black's pieces in their fixed slots */
static int16_t castled_cells[3];           /* castling flags of black, (unused), white */
int16_t* const castled = castled_cells + 1;  /* castled[side]: 1 once that side has castled */

MoveRecord move_list[MOVE_LIST_SIZE];      /* moves of all depths, each depth above its parent */
int16_t move_list_top;                     /* next free index of move_list */
int16_t ply_first_move[MAX_PLY];           /* first move_list index of each depth */
int16_t ep_square[MAX_PLY];                /* en passant target of each depth, 0 if none */
int16_t second_piece[MAX_PLY];             /* slot of the captured piece or castling rook */
int16_t ply_to_square[MAX_PLY];            /* destination of the move that led to the depth */
int16_t material[MAX_PLY];                 /* material balance seen from the side to move */
int16_t non_pawn_material[MAX_PLY];        /* value of all non-pawn pieces of both sides */
int16_t mobility[MAX_PLY];                 /* square values reached by quiet rook and bishop moves */

int16_t side_to_move;                      /* 1 white, -1 black */
int16_t ply;                               /* depth below the position on the board */
int16_t half_move_count;                   /* half-moves made since the start position */
int16_t start_half_move_count;             /* half_move_count of that start position (1: black began) */
int16_t last_move_index;                   /* move_list index made last by make_move */
int16_t play_mode;                         /* 0 computer plays both, 1 answers, 2 only on request */
int16_t white_clock;                       /* seconds used by white */
int16_t black_clock;                       /* seconds used by black */
int16_t cursor_square;                     /* square under the board cursor, 0 = none */
int16_t book_node;                         /* current record of the opening book walk, 0 = out */
int16_t level;                             /* playing level, a record number of the level file */
int16_t search_stop;                       /* why the search stopped; the editor's exit flag */

int16_t direction_table[16];               /* 0..7 king steps (rook and bishop runs), 8..15 knight jumps */
MoveRule move_rules[7];                    /* direction run and sliding flag per piece type */
int16_t piece_value[7];                    /* material value per type; a pawn is 100 */
int16_t square_table[99];                  /* centralisation value per square */
int16_t white_pawn_table[89];              /* middlegame value of a white pawn per square */
int16_t black_pawn_table[89];              /* middlegame value of a black pawn per square */
char piece_letter[7];                      /* letter shown for each piece type */
char notation_letter[7];                   /* the same for notation, blank for the pawn */

int16_t pv[MAX_PLY][MAX_PLY];              /* triangular principal variation, line p from position p */
int16_t killers[MAX_PLY][KILLER_SLOTS];    /* recent cut-off moves per depth, slot 0 newest */
int16_t ply_limit;                         /* iteration depth + 3, bounds the extensions */
int16_t in_check;                          /* set by evaluate: the side to move is in check */

int16_t record_line_open;                  /* 1 while the printed line waits for black's move */
int16_t replaying;                         /* 1 while replay_game plays stored moves again */

int16_t round_half_even(double seconds) {
    return wrap16(static_cast<int>(std::nearbyint(seconds)));
}

void reset_game_state() {
    for (int i = 0; i < BOARD_CELLS; ++i) board[i] = BORDER;
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) board[10 * (rank + 1) + file] = EMPTY;
    std::memset(white_pieces, 0, sizeof white_pieces);
    std::memset(black_pieces, 0, sizeof black_pieces);
    std::memset(castled_cells, 0, sizeof castled_cells);
    std::memset(move_list, 0, sizeof move_list);
    move_list_top = 0;
    std::memset(ply_first_move, 0, sizeof ply_first_move);
    std::memset(ep_square, 0, sizeof ep_square);
    std::memset(second_piece, 0, sizeof second_piece);
    std::memset(ply_to_square, 0, sizeof ply_to_square);
    std::memset(material, 0, sizeof material);
    std::memset(non_pawn_material, 0, sizeof non_pawn_material);
    std::memset(mobility, 0, sizeof mobility);
    side_to_move = WHITE;
    ply = 0;
    half_move_count = 0;
    start_half_move_count = 0;
    last_move_index = 0;
    play_mode = 1;
    white_clock = 0;
    black_clock = 0;
    cursor_square = 0;
    book_node = 0;
    level = 1;
    search_stop = 0;
    std::memset(direction_table, 0, sizeof direction_table);
    std::memset(move_rules, 0, sizeof move_rules);
    std::memset(piece_value, 0, sizeof piece_value);
    std::memset(square_table, 0, sizeof square_table);
    std::memset(white_pawn_table, 0, sizeof white_pawn_table);
    std::memset(black_pawn_table, 0, sizeof black_pawn_table);
    for (int i = 0; i < 7; ++i) piece_letter[i] = notation_letter[i] = ' ';
    std::memset(pv, 0, sizeof pv);
    std::memset(killers, 0, sizeof killers);
    ply_limit = 0;
    in_check = 0;
    record_line_open = 0;
    replaying = 0;
}
