// Making and unmaking moves: a generated move is played on the board and the
// piece lists, opening a new depth with its stacks (en passant target,
// material, non-pawn material, destination, second piece touched), and taken
// back from the same record. Both work from the move's code and detail alone.
#include <cassert>

#include "state/board_check.h"
#include "state/game_state.h"
#include "state/rules.h"

namespace {

constexpr int PAWN_VALUE = 100;  // the value that marks a captured pawn

// A positive detail taken apart: H (an en passant square or target), P
// (the promotion type) and C (the captured type; the castling units 7 and 8
// carry no capture). A detail of 0 or -1 (plain moves and pawn steps)
// decodes as all zero, so callers take that case apart themselves.
struct DecodedMove {
    int h;
    int p;
    int c;
};

// decode_detail(detail) splits a positive detail into its hundreds, tens
// and units.
inline DecodedMove decode_detail(int detail) {
    DecodedMove m;
    const unsigned d = static_cast<unsigned>(detail);  // unsigned division is the cheaper kind
    m.h = static_cast<int>(d / 100);
    const unsigned below = d - 100 * (d / 100);
    m.p = static_cast<int>(below / 10);
    const int units = static_cast<int>(below - 10 * (below / 10));
    m.c = units <= 6 ? units : 0;
    return m;
}

// Where each side's pieces were last seen: slot_seen[side index][square] is
// the slot of the entry that make or unmake last put on the square. It only
// spares the list scans: a slot is used when its entry does stand on the
// square (in a sound position one entry at most does), so entries changed
// from outside (position loading, the editor) cost a scan, never a wrong
// slot.
int8_t slot_seen[2][BOARD_CELLS];

// moved_slot[p] is the slot of the mover of the move that led to depth p, as
// make found it; unmake uses it when that entry still stands on the move's
// destination (it always does unless the lists were changed in between).
int8_t moved_slot[MAX_PLY + 1];

// seen_of(side) is the side's row of slot_seen.
inline int8_t* seen_of(int side) { return slot_seen[side > 0 ? 0 : 1]; }

// find_slot(list, seen, first, square) is the first slot from first upwards
// whose entry stands on square. The move came from the generator, so it
// exists.
inline int find_slot(const PieceEntry* list, int8_t* seen, int first, int square) {
    const int hint = seen[square];
    if (hint >= first && list[hint].square == square) return hint;
    int slot = first;
    while (slot < PIECE_SLOTS - 1 && list[slot].square != square) ++slot;
    assert(list[slot].square == square);
    seen[square] = static_cast<int8_t>(slot);
    return slot;
}

}  // namespace

// make_move(index) plays move_list[index] for the side to move; afterwards
// ply is one higher and the opponent is to move.
void make_move(int index) {
    const int s = side_to_move;
    PieceEntry* own = pieces_of(s);
    int8_t* own_seen = seen_of(s);

    // Step 1. One more half-move in the game.
    half_move_count = wrap16(half_move_count + 1);

    // Step 2. Take the record apart. Most moves are plain piece moves and
    // pawn steps (detail 0 and -1): they capture, promote and castle
    // nothing, so their detail needs no decoding.
    const MoveRecord& record = move_list[index];
    const int detail = record.detail;
    const unsigned code = static_cast<uint16_t>(record.code);  // codes are positive
    const int from = static_cast<int>(code / 100);
    const int to = static_cast<int>(code - 100 * (code / 100));
    last_move_index = static_cast<int16_t>(index);

    // Step 3. Open the new depth: material is seen from the new side to
    // move, so it changes sign; no en passant target unless a double step.
    const int p = ply + 1;
    ply = static_cast<int16_t>(p);
    ply_to_square[p] = static_cast<int16_t>(to);
    ep_square[p] = 0;
    int balance = -material[p - 1];
    int non_pawn = non_pawn_material[p - 1];

    // Step 4. The mover's entry, found from the king's slot upwards.
    const int mover_slot = find_slot(own, own_seen, 0, from);
    PieceEntry& mover = own[mover_slot];
    own_seen[to] = static_cast<int8_t>(mover_slot);
    moved_slot[p] = static_cast<int8_t>(mover_slot);
    mover.square = static_cast<int16_t>(to);
    mover.move_count = wrap16(mover.move_count + 1);

    if (detail > 0) {
        const DecodedMove m = decode_detail(detail);
        if (m.p > 0) mover.code = static_cast<int16_t>(m.p * s);

        // Step 5. An occupied H is the pawn taken en passant (its entry is
        // found from slot 8); an empty H is the square a double step
        // passed. Otherwise a capture takes the piece on the destination
        // (found from slot 1, the king is never taken).
        PieceEntry* other = pieces_of(-s);
        int8_t* other_seen = seen_of(-s);
        if (m.h > 0) {
            if (board[m.h] != EMPTY) {
                board[m.h] = EMPTY;
                const int slot = find_slot(other, other_seen, 8, m.h);
                other[slot].square = 0;
                second_piece[p] = static_cast<int16_t>(slot);
                balance -= PAWN_VALUE;
            } else {
                ep_square[p] = static_cast<int16_t>(m.h);
            }
        } else if (m.c > 0) {
            const int slot = find_slot(other, other_seen, 1, to);
            other[slot].square = 0;
            second_piece[p] = static_cast<int16_t>(slot);
            const int value = piece_value[m.c];
            balance -= value;
            if (value != PAWN_VALUE) non_pawn -= value;
        }

        // Step 6. The piece goes to its destination.
        board[to] = board[from];
        board[from] = EMPTY;

        // Step 7. A promotion changes the piece and the material; castling
        // also moves the rook (found from slot 2) next to the king.
        if (m.p > 0) {
            board[to] = static_cast<int16_t>(m.p * s);
            balance -= piece_value[m.p] - PAWN_VALUE;
            non_pawn += piece_value[m.p];
        } else if (detail == DETAIL_SHORT_CASTLING || detail == DETAIL_LONG_CASTLING) {
            const bool short_side = detail == DETAIL_SHORT_CASTLING;
            const int rook_from = short_side ? to + 1 : to - 2;
            const int rook_to = short_side ? to - 1 : to + 1;
            board[rook_from] = EMPTY;
            board[rook_to] = static_cast<int16_t>(ROOK * s);
            const int slot = find_slot(own, own_seen, 2, rook_from);
            own_seen[rook_to] = static_cast<int8_t>(slot);
            own[slot].square = static_cast<int16_t>(rook_to);
            own[slot].move_count = wrap16(own[slot].move_count + 1);
            second_piece[p] = static_cast<int16_t>(slot);
            castled[s] = 1;
        }
    } else {
        // Step 6 of a plain move: the piece goes to its destination.
        board[to] = board[from];
        board[from] = EMPTY;
    }
    material[p] = wrap16(balance);
    non_pawn_material[p] = wrap16(non_pawn);

    // Step 8. The opponent is to move.
    side_to_move = static_cast<int16_t>(-s);
    assert(board_is_ok());
}

// unmake_move(index) takes back move_list[index], the move that led to the
// current depth; afterwards ply and the side to move are as before it.
void unmake_move(int index) {
    const int p = ply;
    const int s = -side_to_move;
    PieceEntry* own = pieces_of(s);
    int8_t* own_seen = seen_of(s);

    // Step 1. One half-move fewer.
    half_move_count = wrap16(half_move_count - 1);

    // Step 2. Take the record apart, the detail only when it is positive.
    const MoveRecord& record = move_list[index];
    const int detail = record.detail;
    const unsigned code = static_cast<uint16_t>(record.code);
    const int from = static_cast<int>(code / 100);
    const int to = static_cast<int>(code - 100 * (code / 100));

    // Step 3. The mover's entry goes back.
    int mover_slot = moved_slot[p];
    if (own[mover_slot].square != to) mover_slot = find_slot(own, own_seen, 0, to);
    PieceEntry& mover = own[mover_slot];
    own_seen[from] = static_cast<int8_t>(mover_slot);
    mover.square = static_cast<int16_t>(from);
    mover.move_count = wrap16(mover.move_count - 1);

    // Step 4. Close the depth.
    side_to_move = static_cast<int16_t>(s);
    ply = static_cast<int16_t>(p - 1);

    // Step 5. The piece goes back to where it came from.
    board[from] = board[to];
    board[to] = EMPTY;

    if (detail > 0) {
        const DecodedMove m = decode_detail(detail);
        // A promoted piece is a pawn again.
        if (m.p > 0) mover.code = static_cast<int16_t>(s * PAWN);

        // Step 6. A captured piece returns to its slot: the pawn taken en
        // passant beside the destination, any other on the destination.
        PieceEntry* other = pieces_of(-s);
        int8_t* other_seen = seen_of(-s);
        if (m.h > 0 && m.c == PAWN) {
            board[m.h] = static_cast<int16_t>(-s);
            PieceEntry& victim = other[second_piece[p]];
            other_seen[m.h] = static_cast<int8_t>(second_piece[p]);
            victim.square = static_cast<int16_t>(m.h);
            victim.code = static_cast<int16_t>(-s);
        } else if (m.c != 0) {
            const int16_t victim_code = static_cast<int16_t>(-s * m.c);
            board[to] = victim_code;
            PieceEntry& victim = other[second_piece[p]];
            other_seen[to] = static_cast<int8_t>(second_piece[p]);
            victim.square = static_cast<int16_t>(to);
            victim.code = victim_code;
        }

        // Step 7. Castling puts the rook back in its corner, unmoved.
        if (detail == DETAIL_SHORT_CASTLING || detail == DETAIL_LONG_CASTLING) {
            const bool short_side = detail == DETAIL_SHORT_CASTLING;
            const int rook_home = short_side ? to + 1 : to - 2;
            const int rook_was = short_side ? to - 1 : to + 1;
            board[rook_home] = static_cast<int16_t>(ROOK * s);
            board[rook_was] = EMPTY;
            PieceEntry& rook = own[second_piece[p]];
            own_seen[rook_home] = static_cast<int8_t>(second_piece[p]);
            rook.square = static_cast<int16_t>(rook_home);
            rook.move_count = 0;
            castled[s] = 0;
        }

        // Step 8. A promoted pawn is a pawn on its square again.
        if (m.p > 0) board[from] = static_cast<int16_t>(s);
    }
    assert(board_is_ok());
}

// commit_ply() makes the position reached at depth 1 the new depth 0: its en
// passant target and material move down, and ply becomes 0. At depth 0 it
// changes nothing.
void commit_ply() {
    if (ply == 0) return;
    ep_square[0] = ep_square[1];
    material[0] = material[1];
    non_pawn_material[0] = non_pawn_material[1];
    ply = 0;
}
