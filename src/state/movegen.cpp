// Move generation: the pseudo-legal moves of the side to move at the current
// depth, appended to the shared move list with their detail words and the
// ordering scores the search sorts by, and the rook and bishop mobility as a
// side effect. Kings are never captured; castling checks its squares here.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

namespace {

constexpr int LAST_INDEX = MOVE_LIST_SIZE - 1;  // the last record the list can take

constexpr int16_t DETAIL_PAWN_STEP = -1;
constexpr int16_t EN_PASSANT_SCORE = 100;
constexpr int RECAPTURE_BONUS = 300;
constexpr int PV_BONUS = 500;
constexpr int KILLER_BONUS[KILLER_SLOTS] = {250, 150, 100, 50};

// The working state of one generation: where the next record goes, the
// mobility sum so far, and the move codes that earn an ordering bonus at
// this depth, copied once so the inner loops need not read them again.
struct Generator {
    MoveRecord* next;        // the record to write next
    int mobility_sum;        // square values reached by quiet rook and bishop moves
    int side;                // the side to move
    int recapture_square;    // where the side's own previous move landed, -1 at depth 0
    int16_t pv_move;         // the principal variation's move for this depth
    int16_t killer[KILLER_SLOTS];
    uint64_t bonus_from[2];  // bit f set: one of those five codes starts on square f
    bool any_bonus;          // some bit of bonus_from is set
    int rook_code;           // the side's rook and bishop codes
    int bishop_code;
    // Of the piece whose moves are being added:
    bool check_bonus;        // one of the five codes starts on its square
    int counts_mobility;     // 1 for a rook or bishop of the side to move, else 0
};

// stop_on_full_list(at_cursor) hands a full move list to the installed
// stop, which ends the program; without one the program aborts.
[[noreturn]] [[gnu::cold]] [[gnu::noinline]] void stop_on_full_list(bool at_cursor) {
    if (full_list_stop != nullptr) full_list_stop(at_cursor);
    std::abort();
}

// note_bonus_from(g, code) marks the from-square of a code that earns an
// ordering bonus. Codes of no move (0, or anything outside the board's
// squares) mark nothing, as no generated move can equal them.
inline void note_bonus_from(Generator& g, int code) {
    if (code < 100) return;
    const int from = code / 100;
    if (from > 0 && from < 128) g.bonus_from[from >> 6] |= uint64_t{1} << (from & 63);
}

// open_generator() sets up a Generator that writes at move_list_top with the
// stored mobility of this depth; a top outside the list is a full list.
Generator open_generator(int top, int mobility_sum) {
    if (top < 0 || top > LAST_INDEX) stop_on_full_list(false);
    Generator g;
    g.next = move_list + top;
    g.mobility_sum = mobility_sum;
    g.side = side_to_move;
    g.recapture_square = ply > 0 ? ply_to_square[ply - 1] : -1;
    g.pv_move = pv[0][ply];
    for (int k = 0; k < KILLER_SLOTS; ++k) g.killer[k] = killers[ply][k];
    g.bonus_from[0] = g.bonus_from[1] = 0;
    note_bonus_from(g, g.pv_move);
    for (int k = 0; k < KILLER_SLOTS; ++k) note_bonus_from(g, g.killer[k]);
    g.any_bonus = (g.bonus_from[0] | g.bonus_from[1]) != 0;
    g.rook_code = ROOK * g.side;
    g.bishop_code = BISHOP * g.side;
    g.check_bonus = true;
    g.counts_mobility = 0;
    return g;
}

// enter_piece(g, f) prepares the adding of the moves from f: whether a
// bonus code can match them at all, and whether the piece there (a rook or
// a bishop of the side to move) counts its quiet moves into the mobility.
inline void enter_piece(Generator& g, int f) {
    g.check_bonus = g.any_bonus && ((g.bonus_from[f >> 6] >> (f & 63)) & 1);
    const int mover = board[f];
    g.counts_mobility = (mover == g.rook_code) | (mover == g.bishop_code);
}

// close_generator(g) stores the generator's top and mobility back.
void close_generator(const Generator& g) {
    move_list_top = static_cast<int16_t>(g.next - move_list);
    mobility[ply] = wrap16(g.mobility_sum);
}

// ordering_bonus(g, code) is 500 for the principal variation's move, else
// 250, 150, 100 or 50 for killer slot 0..3, else 0; the first match counts.
inline int ordering_bonus(const Generator& g, int code) {
    if (!g.check_bonus) return 0;
    if (code == g.pv_move) return PV_BONUS;
    for (int k = 0; k < KILLER_SLOTS; ++k)
        if (code == g.killer[k]) return KILLER_BONUS[k];
    return 0;
}

// put(g, code, detail, score, at_cursor) writes one record and advances the
// top; writing the last record of the list stops the program.
inline void put(Generator& g, int code, int detail, int score, bool at_cursor = false) {
    MoveRecord* record = g.next;
    record->code = static_cast<int16_t>(code);
    record->detail = static_cast<int16_t>(detail);
    record->score = wrap16(score);
    if (record < move_list + LAST_INDEX)
        g.next = record + 1;
    else
        stop_on_full_list(at_cursor);
}

// quiet(g, f, q, detail) adds a move to an empty square: a rook or bishop
// of the side to move counts the square's value into the mobility.
inline void quiet(Generator& g, int f, int q, int detail) {
    g.mobility_sum += g.counts_mobility * square_table[q];
    const int code = f * 100 + q;
    put(g, code, detail, ordering_bonus(g, code));
}

// capture_score(g, f, q, victim) is the victim's value less an eighth of the
// capturer's, with the recapture bonus and the ordering bonus.
inline int capture_score(const Generator& g, int f, int q, int victim) {
    int score = piece_value[victim] - piece_value[std::abs(board[f])] / 8;
    if (q == g.recapture_square) score += RECAPTURE_BONUS;
    return score + ordering_bonus(g, f * 100 + q);
}

// capture(g, f, q) adds the capture of the piece on q; a king is never taken.
inline void capture(Generator& g, int f, int q) {
    const int victim = std::abs(board[q]);
    if (victim == KING) return;
    put(g, f * 100 + q, victim, capture_score(g, f, q, victim));
}

// promotions(g, f, q) adds the four promotions of a pawn moving to q, queen,
// knight, bishop and rook in that order, all with the same code; detail is
// 10 x the new type, plus the captured type when q is occupied.
inline void promotions(Generator& g, int f, int q) {
    static constexpr int ORDER[4] = {QUEEN, KNIGHT, BISHOP, ROOK};
    const int code = f * 100 + q;
    if (board[q] == EMPTY) {
        const int score = ordering_bonus(g, code);
        for (int n : ORDER) put(g, code, n * 10, score);
        return;
    }
    const int victim = std::abs(board[q]);
    if (victim == KING) return;
    const int score = capture_score(g, f, q, victim);
    for (int n : ORDER) put(g, code, n * 10 + victim, score);
}

// en_passant(g, f, q, c) adds the capture of the pawn on c by moving to q.
inline void en_passant(Generator& g, int f, int q, int c) {
    put(g, f * 100 + q, c * 100 + 1, EN_PASSANT_SCORE, true);
}

// ray_quiet<BONUS, MOBILITY>(g, f, q) adds the move from f to the empty
// square q.
template <bool BONUS, bool MOBILITY>
inline void ray_quiet(Generator& g, int f, int q) {
    if (MOBILITY) g.mobility_sum += square_table[q];
    const int code = f * 100 + q;
    put(g, code, 0, BONUS ? ordering_bonus(g, code) : 0);
}

// ray_capture<BONUS>(g, f, q, cell) adds the capture of the piece of the
// other side on q (cell is its code), unless it is the king.
template <bool BONUS>
inline void ray_capture(Generator& g, int f, int q, int cell) {
    const int victim = std::abs(cell);
    if (victim == KING) return;
    const int code = f * 100 + q;
    int score = piece_value[victim] - piece_value[std::abs(board[f])] / 8;
    if (q == g.recapture_square) score += RECAPTURE_BONUS;
    if (BONUS) score += ordering_bonus(g, code);
    put(g, code, victim, score);
}

// ray_moves<ALL, BONUS, MOBILITY>(g, f, rule) walks every direction of the
// rule from f: moves to empty squares when ALL is set, in order along the
// ray (a sliding piece goes on to the next square), then the capture of a
// piece of the other side that ends the ray. BONUS says whether an
// ordering bonus can start on f, MOBILITY whether the piece counts its
// quiet moves into the mobility: fixed for the piece, so the loops need
// not ask again for every square.
template <bool ALL, bool BONUS, bool MOBILITY>
inline void ray_moves(Generator& g, int f, const MoveRule& rule) {
    const int side = g.side;
    const int first = rule.first_direction;
    const int last = rule.last_direction;
    if (rule.slides) {
        for (int d = first; d <= last; ++d) {
            const int step = direction_table[d];
            int q = f + step;
            int cell = board[q];
            while (cell == EMPTY) {
                if (ALL) ray_quiet<BONUS, MOBILITY>(g, f, q);
                q += step;
                cell = board[q];
            }
            if (cell != BORDER && cell * side < 0) ray_capture<BONUS>(g, f, q, cell);
        }
    } else {
        for (int d = first; d <= last; ++d) {
            const int q = f + direction_table[d];
            const int cell = board[q];
            if (cell == EMPTY) {
                if (ALL) ray_quiet<BONUS, MOBILITY>(g, f, q);
            } else if (cell != BORDER && cell * side < 0) {
                ray_capture<BONUS>(g, f, q, cell);
            }
        }
    }
}

// piece_moves(g, f, type, all) adds the moves of the piece on f along the
// directions of its type's rule: captures always, moves to empty squares
// when all is set.
inline void piece_moves(Generator& g, int f, int type, bool all) {
    const MoveRule& rule = move_rules[type];
    if (!all) {
        if (g.check_bonus)
            ray_moves<false, true, false>(g, f, rule);
        else
            ray_moves<false, false, false>(g, f, rule);
    } else if (g.check_bonus) {
        if (g.counts_mobility)
            ray_moves<true, true, true>(g, f, rule);
        else
            ray_moves<true, true, false>(g, f, rule);
    } else {
        if (g.counts_mobility)
            ray_moves<true, false, true>(g, f, rule);
        else
            ray_moves<true, false, false>(g, f, rule);
    }
}

// white_pawn_capture(g, f, q) adds the capture (or the four promotions
// with capture from the seventh row) of a white pawn on f onto q.
inline void white_pawn_capture(Generator& g, int f, int q) {
    if (board[q] >= 0) return;
    if (f >= A7)
        promotions(g, f, q);
    else
        capture(g, f, q);
}

// black_pawn_capture(g, f, q) is the same for a black pawn.
inline void black_pawn_capture(Generator& g, int f, int q) {
    const int cell = board[q];
    if (cell <= 0 || cell == BORDER) return;
    if (f <= H2)
        promotions(g, f, q);
    else
        capture(g, f, q);
}

// white_pawn_moves(g, f, all) adds the step (or the four promotions from the
// seventh row), the double step from the second row, then the captures
// towards +11 and +9.
inline void white_pawn_moves(Generator& g, int f, bool all) {
    if (board[f + 10] == EMPTY) {
        if (f >= A7) {
            promotions(g, f, f + 10);
        } else if (all) {
            quiet(g, f, f + 10, DETAIL_PAWN_STEP);
            if (f <= H2 && board[f + 20] == EMPTY) quiet(g, f, f + 20, (f + 10) * 100);
        }
    }
    white_pawn_capture(g, f, f + 11);
    white_pawn_capture(g, f, f + 9);
}

// black_pawn_moves(g, f, all) mirrors white_pawn_moves: the step down the
// board, the double step from the seventh row, captures towards -11 and -9.
inline void black_pawn_moves(Generator& g, int f, bool all) {
    if (board[f - 10] == EMPTY) {
        if (f <= H2) {
            promotions(g, f, f - 10);
        } else if (all) {
            quiet(g, f, f - 10, DETAIL_PAWN_STEP);
            if (f >= A7 && board[f - 20] == EMPTY) quiet(g, f, f - 20, (f - 10) * 100);
        }
    }
    black_pawn_capture(g, f, f - 11);
    black_pawn_capture(g, f, f - 9);
}

// en_passant_moves(g) adds the captures onto the en passant target of this
// depth, from the -9 side before the -11 side (seen from white).
inline void en_passant_moves(Generator& g) {
    const int e = ep_square[ply];
    if (e < 31 || e > 88) return;  // 0: no target; nothing else can be one
    if (g.side > 0) {
        if (board[e - 9] == PAWN) en_passant(g, e - 9, e, e - 10);
        if (board[e - 11] == PAWN) en_passant(g, e - 11, e, e - 10);
    } else {
        if (board[e + 9] == -PAWN) en_passant(g, e + 9, e, e + 10);
        if (board[e + 11] == -PAWN) en_passant(g, e + 11, e, e + 10);
    }
}

// unmoved_rook_on(list, square, side) tells whether rook slot 2 or 3 holds
// an unmoved rook of the side on the square.
inline bool unmoved_rook_on(const PieceEntry* list, int square, int side) {
    for (int slot = 2; slot <= 3; ++slot) {
        const PieceEntry& e = list[slot];
        if (e.square == square && e.move_count == 0 && e.code == ROOK * side) return true;
    }
    return false;
}

// castling_moves(g, list) adds castling for an unmoved king on its square:
// the king's side first, then the queen's side. The squares between king
// and rook must be empty; the king's square and the two squares it crosses
// or reaches must not be attacked (the knight's square may be).
inline void castling_moves(Generator& g, const PieceEntry* list) {
    const int side = g.side;
    const int e = side > 0 ? 25 : 95;  // e1 or e8
    if (list[0].square != e || list[0].move_count != 0) return;
    enter_piece(g, e);
    const int enemy = -side;
    if (unmoved_rook_on(list, e + 3, side) && board[e + 1] == EMPTY && board[e + 2] == EMPTY &&
        !is_square_attacked(e, enemy) && !is_square_attacked(e + 1, enemy) &&
        !is_square_attacked(e + 2, enemy))
        quiet(g, e, e + 2, DETAIL_SHORT_CASTLING);
    if (unmoved_rook_on(list, e - 4, side) && board[e - 1] == EMPTY && board[e - 2] == EMPTY &&
        board[e - 3] == EMPTY && !is_square_attacked(e, enemy) && !is_square_attacked(e - 1, enemy) &&
        !is_square_attacked(e - 2, enemy))
        quiet(g, e, e - 2, DETAIL_LONG_CASTLING);
}

}  // namespace

void (*full_list_stop)(bool at_cursor) = nullptr;

// generate_moves(mode) runs one Generator over the piece list of the side
// to move, then adds en passant and castling (the contract is in rules.h).
void generate_moves(int mode) {
    // Step 1. Start this depth's block where the parent's ended; the
    // mobility of this depth starts from 0.
    Generator g = open_generator(ply_first_move[ply], 0);
    const bool all = mode > 0;
    const PieceEntry* list = pieces_of(g.side);

    // Step 2. The pieces from slot 15 down to 0: pawns first, the king last.
    for (int slot = PIECE_SLOTS - 1; slot >= 0; --slot) {
        const int f = list[slot].square;
        if (f == 0) continue;
        enter_piece(g, f);
        const int type = std::abs(list[slot].code);
        if (type == PAWN) {
            // Step 3. Pawn steps, double steps, captures, promotions.
            if (g.side > 0)
                white_pawn_moves(g, f, all);
            else
                black_pawn_moves(g, f, all);
        } else {
            // Step 4. Every other piece along the directions of its rule.
            piece_moves(g, f, type, all);
        }
    }

    // Step 5. En passant onto this depth's target square.
    en_passant_moves(g);

    // Step 6. Castling, in either mode.
    castling_moves(g, list);

    // Step 7. The block ends at the new top.
    close_generator(g);
    ply_first_move[ply + 1] = move_list_top;
}

// add_quiet_move(from, to) adds the move from-to to an empty square with detail 0
// and its ordering bonus; a rook or bishop move counts into the mobility.
void add_quiet_move(int from, int to) {
    Generator g = open_generator(move_list_top, mobility[ply]);
    enter_piece(g, from);
    quiet(g, from, to, 0);
    close_generator(g);
}

// add_capture(from, to) adds the capture of the piece on to unless it is a king:
// detail is the captured type, the score its value less an eighth of the
// capturer's, plus 300 for a recapture and the ordering bonus.
void add_capture(int from, int to) {
    Generator g = open_generator(move_list_top, mobility[ply]);
    enter_piece(g, from);
    capture(g, from, to);
    close_generator(g);
}

// add_promotions(from, to) adds the four promotions of the pawn on from
// moving to to; none when to holds a king.
void add_promotions(int from, int to) {
    Generator g = open_generator(move_list_top, mobility[ply]);
    enter_piece(g, from);
    promotions(g, from, to);
    close_generator(g);
}

// add_en_passant(from, to, captured_square) adds the en passant capture of
// the pawn on captured_square, with detail 100 x captured_square + 1 and the
// fixed score 100.
void add_en_passant(int from, int to, int captured_square) {
    Generator g = open_generator(move_list_top, mobility[ply]);
    en_passant(g, from, to, captured_square);
    close_generator(g);
}
