// The static evaluation. Every sum is a signed 16-bit number: terms are
// added with add16, which keeps the sum in 16 bits, and the one division of
// a sum (the mobility change) divides the 16-bit difference, truncating
// toward zero. The positional sum is counted from White's point of view and
// turned to the side's view at the end.
#include "engine/evaluate.h"

#include <cstring>


#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

uint64_t pawn_sets[2];
ColourCounts pawns_on_file[10];
ColourCounts rooks_on_file[10];
int16_t pawn_count;

namespace {

// Material thresholds, in piece_value units (a pawn is 100).
constexpr int LAZY_MARGIN = 360;     // the lazy exit's margin around the window
constexpr int LAZY_MATERIAL = 720;   // the lazy exit needs more non-pawn material than this
constexpr int ENDGAME_MATERIAL = 2920;  // below this the kings and passed pawns play the endgame

// The tens digit and the file of every cell, looked up rather than divided.
struct CellDigits {
    uint8_t tens[BOARD_CELLS];
    uint8_t file[BOARD_CELLS];
};
constexpr CellDigits make_cell_digits() {
    CellDigits d{};
    for (int cell = 0; cell < BOARD_CELLS; ++cell) {
        d.tens[cell] = static_cast<uint8_t>(cell / 10);
        d.file[cell] = static_cast<uint8_t>(cell % 10);
    }
    return d;
}
constexpr CellDigits CELL_DIGITS = make_cell_digits();

// Sets of squares, one bit a playing square (a1 bit 0 .. h8 bit 63), for
// the pawns of a colour. For every cell, the squares from which a pawn of
// each colour attacks it ([0] white: the cell - 9 and - 11; [1] black: + 9
// and + 11), and the squares from which an enemy pawn stops a pawn there
// from being passed: attacks on its own square or on any square of its way
// up to the sixth rank (white) or down to the third (black).
struct PawnMasks {
    uint64_t attackers[2][BOARD_CELLS];
    uint64_t stoppers[2][BOARD_CELLS];
};
constexpr uint64_t square_bit(int cell) {
    if (cell < 0 || cell >= BOARD_CELLS || cell % 10 == 0 || cell % 10 == 9 || cell / 10 < 2 || cell / 10 > 9)
        return 0;
    return uint64_t{1} << (8 * (cell / 10 - 2) + cell % 10 - 1);
}
constexpr PawnMasks make_pawn_masks() {
    PawnMasks m{};
    for (int cell = 0; cell < BOARD_CELLS; ++cell) {
        m.attackers[0][cell] = square_bit(cell - 9) | square_bit(cell - 11);
        m.attackers[1][cell] = square_bit(cell + 9) | square_bit(cell + 11);
    }
    for (int cell = 0; cell < BOARD_CELLS; ++cell) {
        for (int x = cell; x <= 78; x += 10) m.stoppers[0][cell] |= m.attackers[1][x];
        for (int x = cell; x >= 41; x -= 10) m.stoppers[1][cell] |= m.attackers[0][x];
    }
    return m;
}
constexpr PawnMasks PAWN_MASKS = make_pawn_masks();

// SQUARE_BITS[cell] is square_bit(cell), looked up.
struct SquareBits {
    uint64_t bit[BOARD_CELLS];
};
constexpr SquareBits make_square_bits() {
    SquareBits b{};
    for (int cell = 0; cell < BOARD_CELLS; ++cell) b.bit[cell] = square_bit(cell);
    return b;
}
constexpr SquareBits SQUARE_BITS = make_square_bits();

// attack_count(pawns, colour, cell) is the number (0..2) of the pawns of
// the set that attack the cell, colour being the set's ([0] white).
inline int attack_count(uint64_t pawns, int colour, int cell) {
    const uint64_t attackers = pawns & PAWN_MASKS.attackers[colour][cell];
    return (attackers != 0) + ((attackers & (attackers - 1)) != 0);
}

// What the last count of the pawns and rooks found, so that the passes and
// the piece scan need not walk the lists again: the squares of the live
// pawns in the pawn slots (8..15) and the live pieces that are no pawns, of
// each side ([0] white, [1] black).
struct LivePieces {
    int16_t pawn_squares[2][PIECE_SLOTS];
    int pawns[2];
    const PieceEntry* pieces[2][PIECE_SLOTS];
    int piece_count[2];
    bool promoted;  // a pawn slot holds a live piece that is no pawn
    bool all_pawns_in_pawn_slots;
};
LivePieces live;

// add16(sum, term) adds the term to a 16-bit sum, keeping it in 16 bits.
inline void add16(int16_t& sum, int term) { sum = wrap16(sum + term); }

// rank_digit(square) is the square's tens digit: 2 on rank 1 .. 9 on rank 8.
inline int rank_digit(int square) { return CELL_DIGITS.tens[square]; }

// cell_file(square) is the square's file, 1..8 (0 and 9 on the border).
inline int cell_file(int square) { return CELL_DIGITS.file[square]; }

// own(counts, side) is the count of the side's colour.
inline int16_t own(const ColourCounts& counts, int side) { return side > 0 ? counts.white : counts.black; }

// distance(a, b) is the rank distance plus the file distance of two squares.
inline int distance(int a, int b) {
    const int ranks = rank_digit(a) - rank_digit(b);
    const int files = cell_file(a) - cell_file(b);
    return (ranks < 0 ? -ranks : ranks) + (files < 0 ? -files : files);
}

// What the pawn passes find from the pawns alone, kept for positions with
// the same pawns: of one colour, the sum of the isolated, doubled, defended
// and covered terms, the sum of 4 per rank, the wing pawns beyond their
// fourth rank (third, counted from black's side), and the pawns the rooks,
// the material and the square ahead still change: the backward ones and the
// passed ones.
struct PassedPawn {
    uint8_t square;
    uint8_t rank;       // r, counted from the pawn's own side
    uint8_t file;
    bool defended_or_covered;
    bool covered;
};
struct PawnStructure {
    int16_t terms;          // isolated, doubled, defended, covered
    int16_t ranks;          // 4 r over the pawns
    uint8_t wing_pawns;
    uint8_t backward_count;
    uint8_t passed_count;
    uint8_t backward_file[8];
    PassedPawn passed[8];
};
struct PawnEntry {
    uint64_t white;
    uint64_t black;
    bool filled;
    PawnStructure of[2];  // [0] white, [1] black
};
constexpr int PAWN_ENTRIES = 1024;
PawnEntry pawn_entries[PAWN_ENTRIES];

// The squares of the pawns one pass counts: the side's live pawns in its
// pawn slots, at most 8.
struct PassPawns {
    const int16_t* squares;
    int count;
};

// pawn_structure<side>(p, pawns) fills the structure of the side's pawns
// of the pass; the tables of the last count tell where all pawns stand.
template <int side>
void pawn_structure(PawnStructure& p, PassPawns pawns) {
    const int c = side > 0 ? 0 : 1;
    const int ahead = 10 * side;
    const uint64_t own_pawns = pawn_sets[c];
    const uint64_t enemy_pawns = pawn_sets[1 - c];
    p = PawnStructure{};
    for (int k = 0; k < pawns.count; ++k) {
        const int s = pawns.squares[k];
        const int r = side > 0 ? rank_digit(s) : 11 - rank_digit(s);
        const int f = cell_file(s);
        int16_t v = 0;
        // Step 2, what the pawns decide: 4 per rank, and the wing pawns.
        add16(p.ranks, 4 * r);
        if ((f <= 2 || f >= 6) && r > 4) ++p.wing_pawns;
        // Step 3. Isolated and doubled pawns.
        const int on_file = own(pawns_on_file[f], side);
        if (own(pawns_on_file[f - 1], side) == 0 && own(pawns_on_file[f + 1], side) == 0) {
            add16(v, -12);
            if (on_file > 1) add16(v, -20);
        }
        if (on_file > 1) add16(v, -12);
        // Step 4. Defended by a pawn; the square ahead covered by one.
        const bool defended = (own_pawns & PAWN_MASKS.attackers[c][s]) != 0;
        const bool covered = (own_pawns & PAWN_MASKS.attackers[c][s + ahead]) != 0;
        if (defended) add16(v, r);
        if (covered) {
            add16(v, r);
            if (r > 4) add16(v, 3);
        }
        add16(p.terms, v);
        // Step 5. On a file without an enemy pawn: backward, or passed when
        // no enemy pawn attacks a square of its way, from its own square to
        // the enemy's third rank.
        if (own(pawns_on_file[f], -side) != 0) continue;
        if (!defended && attack_count(own_pawns, c, s + ahead) < attack_count(enemy_pawns, 1 - c, s + ahead)) {
            p.backward_file[p.backward_count++] = static_cast<uint8_t>(f);
        } else if ((enemy_pawns & PAWN_MASKS.stoppers[c][s]) == 0) {
            p.passed[p.passed_count++] = PassedPawn{static_cast<uint8_t>(s), static_cast<uint8_t>(r),
                                                    static_cast<uint8_t>(f), defended || covered, covered};
        }
    }
}

// structure_sum<side>(p, pawns, development) is the pass of the side's
// pawns from their structure: the base values (Step 2: the table in the
// middlegame, with a penalty for an early advance on the wings; 4 per rank
// otherwise), the kept terms of Steps 3 and 4, and the terms of Step 5 for
// the backward and passed pawns, which the rooks, the material and the
// square ahead decide. It counts the pawns into pawn_count.
template <int side>
int16_t structure_sum(const PawnStructure& p, PassPawns pawns, int development) {
    const int non_pawn = non_pawn_material[ply];
    const int enemy = -side;
    int16_t sum = p.terms;
    if (non_pawn > ENDGAME_MATERIAL) {
        const int16_t* table = side > 0 ? white_pawn_table : black_pawn_table;
        for (int k = 0; k < pawns.count; ++k) add16(sum, table[pawns.squares[k]]);
        if (development < 4) add16(sum, -15 * p.wing_pawns);
    } else {
        add16(sum, p.ranks);
    }
    for (int k = 0; k < p.backward_count; ++k) {
        add16(sum, -20);
        if (own(rooks_on_file[p.backward_file[k]], enemy) > 0) add16(sum, -10);
    }
    for (int k = 0; k < p.passed_count; ++k) {
        const PassedPawn& q = p.passed[k];
        const int r = q.rank;
        if (non_pawn < ENDGAME_MATERIAL) {
            add16(sum, 16 * r);
            if (own(rooks_on_file[q.file], side) > 0) add16(sum, 4 * r);
            if (own(rooks_on_file[q.file], enemy) > 0) add16(sum, -2 * r);
            if (non_pawn == 0) add16(sum, 8 * r);
            if (q.defended_or_covered) add16(sum, 6 * r);
            const int blocker = board[q.square + 10 * side] * enemy;
            if (blocker >= PAWN && blocker <= KING && !q.covered) add16(sum, -6 * r);
        } else {
            add16(sum, 8 * r);
            if (q.defended_or_covered) add16(sum, 4 * r);
        }
    }
    add16(pawn_count, pawns.count);
    return sum;
}

// live_pass_pawns(side) are the pawns of the side's pass that the last
// count gathered.
inline PassPawns live_pass_pawns(int side) {
    const int c = side > 0 ? 0 : 1;
    return PassPawns{live.pawn_squares[c], live.pawns[c]};
}

// pawn_entry() is the kept structure of the pawns of the last count,
// made when no entry holds these pawns. The entry is found by the two sets
// of squares themselves, so it is always that of these pawns.
const PawnEntry& pawn_entry() {
    const uint64_t white = pawn_sets[0];
    const uint64_t black = pawn_sets[1];
    const uint64_t mixed = (white * 0x9E3779B97F4A7C15u) ^ (black * 0xC2B2AE3D27D4EB4Fu);
    PawnEntry& e = pawn_entries[mixed >> (64 - 10)];
    if (!e.filled || e.white != white || e.black != black) {
        e.white = white;
        e.black = black;
        e.filled = true;
        pawn_structure<WHITE>(e.of[0], live_pass_pawns(WHITE));
        pawn_structure<BLACK>(e.of[1], live_pass_pawns(BLACK));
    }
    return e;
}

// pass_sum<side>(pawns, development) is the pass of the side's pawns from
// a structure made for it alone.
template <int side>
int16_t pass_sum(PassPawns pawns, int development) {
    PawnStructure p;
    pawn_structure<side>(p, pawns);
    return structure_sum<side>(p, pawns, development);
}

// evaluate_pawns<side>(development) is the pawn pass of one colour over the
// live pawns of its list's pawn slots 8..15, counted positive for that
// colour.
template <int side>
int16_t evaluate_pawns(int development) {
    const PieceEntry* list = pieces_of(side);
    int16_t squares[8];
    int count = 0;
    for (int slot = 8; slot < PIECE_SLOTS; ++slot) {
        const PieceEntry& entry = list[slot];
        if (entry.square != NO_SQUARE && entry.code == PAWN * side) squares[count++] = entry.square;
    }
    return pass_sum<side>(PassPawns{squares, count}, development);
}

// development_of(side) is 6 after half-move 30; before it, the castled flag
// plus the number of entries 4..7 (bishops and knights) that have moved,
// whether they still stand or not.
int16_t development_of(int side) {
    if (half_move_count > 30) return 6;
    const PieceEntry* list = pieces_of(side);
    int count = castled[side];
    for (int slot = 4; slot <= 7; ++slot) count += list[slot].move_count > 0;
    return wrap16(count);
}

// What the piece scan counts besides the sum.
struct ScanCounts {
    int knights[2] = {0, 0};         // [0] white, [1] black
    int bishops[2] = {0, 0};
    int far_rank_rooks[2] = {0, 0};  // white rooks on ranks 7-8, black rooks on ranks 1-2
};

inline int colour_index(int side) { return side > 0 ? 0 : 1; }

// The king's middlegame terms: the penalty for a lost castling, the
// centralisation penalty, the pawn shield of a king in a corner and the
// half-open files an enemy rook bears on.
template <int side>
void king_middlegame(int16_t& sum, const PieceEntry& king) {
    const PieceEntry* list = pieces_of(side);
    const int s = king.square;
    const int f = cell_file(s);
    if (castled[side] == 0 && (king.move_count > 0 || (list[2].move_count > 0 && list[3].move_count > 0)))
        add16(sum, -35 * side);
    add16(sum, -4 * side * square_table[s]);
    const int home = side > 0 ? 20 : 90;
    const int from_corner = s - home;
    const bool sheltered = from_corner == 1 || from_corner == 2 || from_corner == 3 || from_corner == 7 ||
                           from_corner == 8;
    for (int df = -1; df <= 1; ++df) {
        if (sheltered) {
            if (board[s + 10 * side + df] == PAWN * side) add16(sum, 15 * side);
            if (board[s + 20 * side + df] == PAWN * side) add16(sum, 6 * side);
        }
        const int file = f + df;
        if (own(pawns_on_file[file], -side) == 0 && own(rooks_on_file[file], -side) > 0) add16(sum, -10 * side);
    }
}

// scan_piece<side>(sum, counts, entry, development, non_pawn) adds the terms
// of one live piece that is not a pawn.
template <int side>
void scan_piece(int16_t& sum, ScanCounts& counts, const PieceEntry& entry, int development, int non_pawn) {
    const int s = entry.square;
    const int c = colour_index(side);
    switch (entry.code * side) {
        case KNIGHT:
            add16(sum, side * (square_table[s] / 2));
            ++counts.knights[c];
            break;
        case BISHOP:
            ++counts.bishops[c];
            // A bishop on d3/e3 (d6/e6 for black) in front of its own pawn
            // blocks the centre pawn.
            {
                const int d_file = side > 0 ? 44 : 74;
                if ((s == d_file || s == d_file + 1) && board[s - 10 * side] == PAWN * side) add16(sum, -25 * side);
            }
            break;
        case ROOK: {
            const int f = cell_file(s);
            if (side > 0 ? s >= A7 : s <= H2) ++counts.far_rank_rooks[c];
            if (f >= 3 && f <= 5) add16(sum, 4 * side);
            if (own(pawns_on_file[f], -side) == 0) {
                add16(sum, 8 * side);
                if (own(pawns_on_file[f], side) == 0) add16(sum, 20 * side);
            }
            break;
        }
        case QUEEN:
            if (development < 4) {
                if (side > 0 ? s > H1 : s < A8) add16(sum, -15 * side);
            } else {
                add16(sum, -2 * side * distance(s, pieces_of(-side)[0].square));
            }
            break;
        case KING:
            if (non_pawn < ENDGAME_MATERIAL) {
                add16(sum, side * square_table[s]);
                if (side > 0) {
                    const int apart = s - black_pieces[0].square;
                    if (apart == 20 || apart == -20 || apart == 2 || apart == -2) {
                        const int bonus = non_pawn == 0 ? 30 : 10;
                        add16(sum, side_to_move == 1 ? -bonus : bonus);
                    }
                }
            } else {
                king_middlegame<side>(sum, entry);
            }
            break;
        default:
            break;
    }
}

// scan_live<side>(sum, counts, development, non_pawn) runs the piece scan
// over the side's live pieces that are no pawns, as the last count
// gathered them: the entries 0..7, or all 16 when a pawn slot of either
// list holds a promoted piece (and without one, no entry 8..15 holds a live
// piece that is no pawn, so the two are the same).
template <int side>
void scan_live(int16_t& sum, ScanCounts& counts, int development, int non_pawn) {
    const int c = side > 0 ? 0 : 1;
    for (int k = 0; k < live.piece_count[c]; ++k) scan_piece<side>(sum, counts, *live.pieces[c][k], development, non_pawn);
}

// count_side<side>() counts one list into the tables and gathers its live
// pawns and pieces.
template <int side>
inline void count_side() {
    const int c = side > 0 ? 0 : 1;
    const PieceEntry* list = pieces_of(side);
    // Counted in locals and stored once at the end, where the stores into
    // the tables cannot touch them.
    int pawns = 0;
    int pieces = 0;
    bool promoted = false;
    bool low_pawn = false;
    uint64_t pawn_set = 0;
    int16_t* pawn_squares = live.pawn_squares[c];
    const PieceEntry** piece_entries = live.pieces[c];

#pragma GCC unroll 16
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        const PieceEntry& entry = list[slot];
        const int s = entry.square;
        if (s == NO_SQUARE) continue;
        const int type = entry.code * side;
        if (type == PAWN) {
            pawn_set |= SQUARE_BITS.bit[s];
            add16(side > 0 ? pawns_on_file[cell_file(s)].white : pawns_on_file[cell_file(s)].black, 1);
            if (slot >= 8)
                pawn_squares[pawns++] = static_cast<int16_t>(s);
            else
                low_pawn = true;
            continue;
        }
        if (type == ROOK) add16(side > 0 ? rooks_on_file[cell_file(s)].white : rooks_on_file[cell_file(s)].black, 1);
        promoted = promoted || slot >= 8;
        piece_entries[pieces++] = &entry;
    }
    pawn_sets[c] = pawn_set;
    live.pawns[c] = pawns;
    live.piece_count[c] = pieces;
    live.promoted = live.promoted || promoted;
    if (low_pawn) live.all_pawns_in_pawn_slots = false;
}

}  // namespace

// count_pawns_and_rooks() clears the scratch tables and counts, for every
// live entry of both lists, the cells each pawn attacks, the pawns per file
// and the rooks per file.
void count_pawns_and_rooks() {
    live.promoted = false;
    live.all_pawns_in_pawn_slots = true;
    std::memset(pawns_on_file, 0, sizeof pawns_on_file);
    std::memset(rooks_on_file, 0, sizeof rooks_on_file);
    count_side<WHITE>();
    count_side<BLACK>();
}

int16_t evaluate_white_pawns(int16_t development) { return evaluate_pawns<WHITE>(development); }

int16_t evaluate_black_pawns(int16_t development) { return evaluate_pawns<BLACK>(development); }

namespace {

// king_taken(side) is Step 1 of the evaluation: whether side can take the
// enemy king (the move that led here was illegal); otherwise it sets
// in_check to whether side's king is attacked.
bool king_taken(int side) {
    const int own_king = pieces_of(side)[0].square;
    const int enemy_king = pieces_of(-side)[0].square;
    if (is_square_attacked(enemy_king, side)) return true;
    in_check = static_cast<int16_t>(is_square_attacked(own_king, -side));
    return false;
}

// king_taken_after_move(side, mover_was_in_check) is king_taken(side) for a
// position reached by the move last made, move_list[last_move_index], from a
// position in which the mover (-side) could not take side's king: only
// what the move changed is looked at, unless the move is castling or en
// passant (which change more cells) or the mover's king moved out of check
// or otherwise, when the mover's king is tested whole.
bool king_taken_after_move(int side, bool mover_was_in_check) {
    const MoveRecord& record = move_list[last_move_index];
    const int detail = record.detail;
    const bool special = detail == DETAIL_SHORT_CASTLING || detail == DETAIL_LONG_CASTLING ||
                         (detail >= 100 && detail % 100 != 0);
    if (special) return king_taken(side);
    const int code = static_cast<uint16_t>(record.code);
    const int from = code / 100;
    const int to = code % 100;
    const int mover = -side;
    const int own_king = pieces_of(side)[0].square;
    const int enemy_king = pieces_of(mover)[0].square;
    const bool king_moved = enemy_king == to;
    if (mover_was_in_check || king_moved) {
        if (is_square_attacked(enemy_king, side)) return true;
    } else if (is_square_attacked_after_move(enemy_king, side, from, to)) {
        return true;
    }
    in_check = static_cast<int16_t>(is_square_attacked_after_move(own_king, mover, from, to));
    return false;
}

}  // namespace

// evaluate(alpha, beta, side) runs the exits and terms in their fixed order.
int16_t evaluate(int16_t alpha, int16_t beta, int16_t side) {
    // Step 1. A side that can take the enemy king scores 32000 - ply: the
    // move that led here was illegal. Otherwise note whether it is in check.
    if (king_taken(side)) return wrap16(32000 - ply);
    return evaluate_position(alpha, beta, side);
}

// evaluate_after_move(alpha, beta, side, mover_was_in_check) is evaluate
// for the position reached by the move last made, from a position whose
// evaluation found side's king safe and the mover's in check or not.
int16_t evaluate_after_move(int16_t alpha, int16_t beta, int16_t side, bool mover_was_in_check) {
    if (king_taken_after_move(side, mover_was_in_check)) return wrap16(32000 - ply);
    return evaluate_position(alpha, beta, side);
}

// evaluate_position(alpha, beta, side) is the evaluation from Step 2 on.
int16_t evaluate_position(int16_t alpha, int16_t beta, int16_t side) {
    const int16_t white_king = white_pieces[0].square;
    const int16_t black_king = black_pieces[0].square;

    // Step 2. Lazy exit: with pieces on the board, material far outside the
    // window decides alone. (The bounds are compared in full width, so a
    // window at the ends of the 16-bit range cannot wrap around.)
    const int16_t m = material[ply];
    const int16_t n = non_pawn_material[ply];
    if (n > LAZY_MATERIAL && (m < alpha - LAZY_MARGIN || m > beta + LAZY_MARGIN)) return m;

    // Step 3. Fresh scratch tables and counters.
    count_pawns_and_rooks();
    int16_t sum = 0;
    pawn_count = 0;
    ScanCounts counts;

    // Step 4. Development of each side.
    const int16_t white_development = development_of(WHITE);
    const int16_t black_development = development_of(BLACK);

    // Step 5. The two pawn passes, over the pawns the count gathered; from
    // the kept structure of the same pawns when every pawn stands in a pawn
    // slot (a pawn in another slot is counted but takes no part in the pass).
    if (live.all_pawns_in_pawn_slots) {
        const PawnEntry& pawns = pawn_entry();
        add16(sum, structure_sum<WHITE>(pawns.of[0], live_pass_pawns(WHITE), white_development));
        add16(sum, -structure_sum<BLACK>(pawns.of[1], live_pass_pawns(BLACK), black_development));
    } else {
        add16(sum, pass_sum<WHITE>(live_pass_pawns(WHITE), white_development));
        add16(sum, -pass_sum<BLACK>(live_pass_pawns(BLACK), black_development));
    }

    // Step 6. The pieces: entries 0..7 of each list, or all 16 when a pawn
    // slot holds a promoted piece; white first, then black.
    scan_live<WHITE>(sum, counts, white_development, n);
    scan_live<BLACK>(sum, counts, black_development, n);

    // Step 7. Pawnless material draws: a minor piece or less, exactly two
    // knights' worth, or up to two minors when material is level.
    const int balance = m < 0 ? -m : m;
    if (pawn_count == 0 && (n <= 360 || n == 680 || (n <= 720 && balance < 100))) return 0;

    // Step 8. Knights gain with pawns on the board, the bishop pair, and
    // rooks on the far ranks against a king there.
    add16(sum, (counts.knights[0] - counts.knights[1]) * pawn_count);
    if (counts.bishops[0] >= 2) add16(sum, 20);
    if (counts.bishops[1] >= 2) add16(sum, -20);
    if (counts.far_rank_rooks[0] > 0 && black_king >= A7) {
        add16(sum, 10);
        if (counts.far_rank_rooks[0] >= 2) add16(sum, 30);
    }
    if (counts.far_rank_rooks[1] > 0 && white_king <= H2) {
        add16(sum, -10);
        if (counts.far_rank_rooks[1] >= 2) add16(sum, -30);
    }

    // Step 9. The side's view, less a twelfth of the mobility the last move
    // gained over the move before it; plus material.
    if (side < 0) sum = wrap16(-sum);
    if (ply >= 1) add16(sum, -(wrap16(mobility[ply] - mobility[ply - 1]) / 12));
    return wrap16(sum + m);
}
