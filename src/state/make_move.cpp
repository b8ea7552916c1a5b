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
[[gnu::noinline]] int scan_for_slot(const PieceEntry* list, int8_t* seen, int first, int square);

inline int find_slot(const PieceEntry* list, int8_t* seen, int first, int square) {
    const int hint = seen[square];
    if (hint >= first && list[hint].square == square) return hint;
    return scan_for_slot(list, seen, first, square);
}

// scan_for_slot(list, seen, first, square) is find_slot's scan, when the
// hint does not hold; it leaves the slot found as the new hint.
int scan_for_slot(const PieceEntry* list, int8_t* seen, int first, int square) {
    int slot = first;
    while (slot < PIECE_SLOTS - 1 && list[slot].square != square) ++slot;
    assert(list[slot].square == square);
    seen[square] = static_cast<int8_t>(slot);
    return slot;
}

// make_special(p, s, from, to, detail, mover, own, own_seen) finishes the
// make of a move with a positive detail (Steps 5 to 7 of make_any): a capture, en passant
// or a double step, a promotion or castling; the mover's entry is already
// on its destination.
[[gnu::noinline]] void make_special(int p, int s, int from, int to, int detail, PieceEntry& mover, PieceEntry* own,
                                    int8_t* own_seen) {
    int balance = -material[p - 1];
    int non_pawn = non_pawn_material[p - 1];
    ep_square[p] = 0;
    const DecodedMove m = decode_detail(detail);
    if (m.p > 0) mover.code = static_cast<int16_t>(m.p * s);

    // Step 5. An occupied H is the pawn taken en passant (its entry is
    // found from slot 8); an empty H is the square a double step passed.
    // Otherwise a capture takes the piece on the destination (found from
    // slot 1, the king is never taken).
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
    material[p] = wrap16(balance);
    non_pawn_material[p] = wrap16(non_pawn);
}

// unmake_special(p, s, from, to, detail, mover, own, own_seen) finishes the
// unmake of a move with a positive detail (Steps 6 to 8 of unmake_any); the
// mover is back on its square already.
[[gnu::noinline]] void unmake_special(int p, int s, int from, int to, int detail, PieceEntry& mover,
                                      PieceEntry* own, int8_t* own_seen) {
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

// make_any(index) is make_move for every kind of move.
[[gnu::noinline]] void make_any(int index) {
    const int s = side_to_move;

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

    // Step 3. Open the new depth; the opponent is to move there.
    const int p = ply + 1;
    ply = static_cast<int16_t>(p);
    ply_to_square[p] = static_cast<int16_t>(to);
    side_to_move = static_cast<int16_t>(-s);

    // Step 4. The mover's entry, found from the king's slot upwards.
    PieceEntry* own = pieces_of(s);
    int8_t* own_seen = seen_of(s);
    const int mover_slot = find_slot(own, own_seen, 0, from);
    PieceEntry& mover = own[mover_slot];
    own_seen[to] = static_cast<int8_t>(mover_slot);
    moved_slot[p] = static_cast<int8_t>(mover_slot);
    mover.square = static_cast<int16_t>(to);
    mover.move_count = wrap16(mover.move_count + 1);

    if (detail > 0) {
        make_special(p, s, from, to, detail, mover, own, own_seen);
    } else {
        // Steps 5 and 6 of a plain move: no en passant target, material
        // seen from the new side to move, the piece on its destination.
        ep_square[p] = 0;
        material[p] = wrap16(-material[p - 1]);
        non_pawn_material[p] = non_pawn_material[p - 1];
        board[to] = board[from];
        board[from] = EMPTY;
    }
    assert(board_is_ok());
}

// unmake_any(index) is unmake_move for every kind of move.
[[gnu::noinline]] void unmake_any(int index) {
    const int p = ply;
    const int s = -side_to_move;

    // Step 1. One half-move fewer.
    half_move_count = wrap16(half_move_count - 1);

    // Step 2. Take the record apart, the detail only when it is positive.
    const MoveRecord& record = move_list[index];
    const int detail = record.detail;
    const unsigned code = static_cast<uint16_t>(record.code);
    const int from = static_cast<int>(code / 100);
    const int to = static_cast<int>(code - 100 * (code / 100));

    // Step 3. The mover's entry goes back.
    PieceEntry* own = pieces_of(s);
    int8_t* own_seen = seen_of(s);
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

    if (detail > 0) unmake_special(p, s, from, to, detail, mover, own, own_seen);
    assert(board_is_ok());
}

// is_double_step(detail) tells a detail of 100 x a square alone: a pawn's
// double step when that square is empty.
inline bool is_double_step(int detail) { return detail > 0 && static_cast<unsigned>(detail) % 100 == 0; }

// is_plain_capture(detail) tells a detail that is a captured type alone.
inline bool is_plain_capture(int detail) { return detail >= PAWN && detail <= KING; }

}  // namespace

// make_move(index) plays move_list[index] for the side to move; afterwards
// ply is one higher and the opponent is to move. A plain move (detail 0 or
// -1), a double step and a capture that is no promotion, whose pieces stand
// in the slots their squares last saw, take a short road with no calls;
// everything else goes through make_any.
void make_move(int index) {
    const MoveRecord& record = move_list[index];
    const int detail = record.detail;
    const int s = side_to_move;
    const unsigned code = static_cast<uint16_t>(record.code);
    const int from = static_cast<int>(code / 100);
    const int to = static_cast<int>(code - 100 * (code / 100));
    PieceEntry* own = pieces_of(s);
    int8_t* own_seen = seen_of(s);
    const int slot = own_seen[from];
    if (slot < 0 || own[slot].square != from) return make_any(index);
    int passed = 0;  // the square a double step passes
    int victim = -1;  // the slot of a captured piece
    PieceEntry* other = pieces_of(-s);
    if (detail > 0) {
        if (is_plain_capture(detail)) {
            victim = seen_of(-s)[to];
            if (victim < 1 || other[victim].square != to) return make_any(index);
        } else if (is_double_step(detail)) {
            passed = static_cast<int>(static_cast<unsigned>(detail) / 100);
            if (board[passed] != EMPTY) return make_any(index);
        } else {
            return make_any(index);
        }
    }

    half_move_count = wrap16(half_move_count + 1);
    last_move_index = static_cast<int16_t>(index);
    const int p = ply + 1;
    ply = static_cast<int16_t>(p);
    ply_to_square[p] = static_cast<int16_t>(to);
    side_to_move = static_cast<int16_t>(-s);
    PieceEntry& mover = own[slot];
    own_seen[to] = static_cast<int8_t>(slot);
    moved_slot[p] = static_cast<int8_t>(slot);
    mover.square = static_cast<int16_t>(to);
    mover.move_count = wrap16(mover.move_count + 1);
    ep_square[p] = static_cast<int16_t>(passed);
    int balance = -material[p - 1];
    int non_pawn = non_pawn_material[p - 1];
    if (victim >= 0) {
        other[victim].square = 0;
        second_piece[p] = static_cast<int16_t>(victim);
        const int value = piece_value[detail];
        balance -= value;
        if (value != PAWN_VALUE) non_pawn -= value;
    }
    material[p] = wrap16(balance);
    non_pawn_material[p] = wrap16(non_pawn);
    board[to] = board[from];
    board[from] = EMPTY;
    assert(board_is_ok());
}

// unmake_move(index) takes back move_list[index], the move that led to the
// current depth; afterwards ply and the side to move are as before it. A
// plain move, a double step (which leaves nothing else to put back) and a
// capture that is no promotion, whose mover make left in place, take the
// short road.
void unmake_move(int index) {
    const MoveRecord& record = move_list[index];
    const int detail = record.detail;
    const bool capture = is_plain_capture(detail);
    if (detail > 0 && !capture && !is_double_step(detail)) return unmake_any(index);
    const int p = ply;
    const int s = -side_to_move;
    const unsigned code = static_cast<uint16_t>(record.code);
    const int from = static_cast<int>(code / 100);
    const int to = static_cast<int>(code - 100 * (code / 100));
    PieceEntry* own = pieces_of(s);
    const int slot = moved_slot[p];
    if (own[slot].square != to) return unmake_any(index);

    half_move_count = wrap16(half_move_count - 1);
    PieceEntry& mover = own[slot];
    seen_of(s)[from] = static_cast<int8_t>(slot);
    mover.square = static_cast<int16_t>(from);
    mover.move_count = wrap16(mover.move_count - 1);
    side_to_move = static_cast<int16_t>(s);
    ply = static_cast<int16_t>(p - 1);
    board[from] = board[to];
    if (capture) {
        const int16_t victim_code = static_cast<int16_t>(-s * detail);
        board[to] = victim_code;
        const int victim = second_piece[p];
        PieceEntry& entry = pieces_of(-s)[victim];
        seen_of(-s)[to] = static_cast<int8_t>(victim);
        entry.square = static_cast<int16_t>(to);
        entry.code = victim_code;
    } else {
        board[to] = EMPTY;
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
