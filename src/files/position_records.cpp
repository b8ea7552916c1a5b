// The copies between the game state and the records of a position or an
// evaluation file.
#include "files/position_records.h"

#include "files/built_in_records.h"
#include "files/data_formats.h"
#include "state/game_state.h"

// position_from_records(records): the list entries are stored as code,
// square, move count; PieceEntry holds square, move count, code.
bool load_standard_position() {
    int16_t records[POSITION_RECORDS];
    if (!built_in_records(STANDARD_POSITION_FILE, records, POSITION_RECORDS)) return false;
    position_from_records(records);
    return true;
}

void position_from_records(const int16_t* records) {
    for (int cell = 0; cell < BOARD_CELLS; ++cell) board[cell] = records[cell];
    half_move_count = records[POS_HALF_MOVES];
    castled[-1] = records[POS_CASTLED];
    castled[0] = records[POS_CASTLED + 1];
    castled[1] = records[POS_CASTLED + 2];
    ep_square[0] = records[POS_EP_SQUARE];
    non_pawn_material[0] = records[POS_NON_PAWN];
    material[0] = records[POS_MATERIAL];
    ply_first_move[0] = records[POS_FIRST_MOVE];
    ply = records[POS_PLY];
    side_to_move = records[POS_SIDE];
    search_stop = records[POS_STOP];
    cursor_square = records[POS_CURSOR];
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        const int16_t* white = records + POS_WHITE_LIST + 3 * slot;
        const int16_t* black = records + POS_BLACK_LIST + 3 * slot;
        white_pieces[slot] = PieceEntry{white[1], white[2], white[0]};
        black_pieces[slot] = PieceEntry{black[1], black[2], black[0]};
    }
}

// position_to_records(records) writes the unused castling entry
// (castled[0]) too, so a file read and written again is unchanged.
void position_to_records(int16_t* records) {
    for (int cell = 0; cell < BOARD_CELLS; ++cell) records[cell] = board[cell];
    records[POS_HALF_MOVES] = half_move_count;
    records[POS_CASTLED] = castled[-1];
    records[POS_CASTLED + 1] = castled[0];
    records[POS_CASTLED + 2] = castled[1];
    records[POS_EP_SQUARE] = ep_square[0];
    records[POS_NON_PAWN] = non_pawn_material[0];
    records[POS_MATERIAL] = material[0];
    records[POS_FIRST_MOVE] = ply_first_move[0];
    records[POS_PLY] = ply;
    records[POS_SIDE] = side_to_move;
    records[POS_STOP] = search_stop;
    records[POS_CURSOR] = cursor_square;
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        int16_t* white = records + POS_WHITE_LIST + 3 * slot;
        int16_t* black = records + POS_BLACK_LIST + 3 * slot;
        white[0] = white_pieces[slot].code;
        white[1] = white_pieces[slot].square;
        white[2] = white_pieces[slot].move_count;
        black[0] = black_pieces[slot].code;
        black[1] = black_pieces[slot].square;
        black[2] = black_pieces[slot].move_count;
    }
}

void evaluation_from_records(const int16_t* records) {
    for (int i = 0; i < 99; ++i) square_table[i] = records[EV_SQUARE_TABLE + i];
    for (int i = 0; i < 89; ++i) white_pawn_table[i] = records[EV_WHITE_PAWNS + i];
    for (int i = 0; i < 89; ++i) black_pawn_table[i] = records[EV_BLACK_PAWNS + i];
    for (int i = 0; i < 7; ++i) piece_value[i] = records[EV_PIECE_VALUE + i];
    for (int i = 0; i < 16; ++i) direction_table[i] = records[EV_DIRECTIONS + i];
    for (int t = 0; t < 7; ++t) {
        move_rules[t].first_direction = records[EV_MOVE_RULES + 3 * t];
        move_rules[t].last_direction = records[EV_MOVE_RULES + 3 * t + 1];
        move_rules[t].slides = records[EV_MOVE_RULES + 3 * t + 2];
    }
}

// load_default_evaluation_tables() fills the rule and value tables from the
// built-in evaluation file (rook steps 0..3, bishop steps 4..7, knight
// jumps 8..15; pawn 100, rook 500, bishop 350, knight 340, queen 900).
void load_default_evaluation_tables() {
    int16_t records[EVALUATION_RECORDS];
    if (built_in_records(EVALUATION_FILE, records, EVALUATION_RECORDS)) evaluation_from_records(records);
}
