// The checks of the data files' records.
#include "files/data_checks.h"

#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/levels.h"
#include "platform/record_file.h"
#include "state/game_state.h"
#include "state/square.h"

namespace {

// ---- constants ----

// The offsets a king and a knight step by.
constexpr int KING_STEPS[8] = {1, -1, 10, -10, 9, -9, 11, -11};
constexpr int KNIGHT_JUMPS[8] = {8, -8, 12, -12, 19, -19, 21, -21};

// ---- functions ----

// is_permutation_of(values, wanted) tells whether the eight values are the
// eight wanted offsets in some order.
bool is_permutation_of(const int16_t* values, const int* wanted) {
    bool used[8] = {};
    for (int i = 0; i < 8; ++i) {
        bool found = false;
        for (int k = 0; k < 8 && !found; ++k)
            if (!used[k] && values[i] == wanted[k]) used[k] = found = true;
        if (!found) return false;
    }
    return true;
}

// run_holds_only(directions, first, last, orthogonal) tells whether the run
// first..last of the king steps holds exactly four steps, all orthogonal
// (the rook's) or all diagonal (the bishop's).
bool run_holds_only(const int16_t* directions, int first, int last, bool orthogonal) {
    if (last - first != 3 || first < 0 || last > 7) return false;
    for (int i = first; i <= last; ++i) {
        int step = directions[i] < 0 ? -directions[i] : directions[i];
        bool is_orthogonal = step == 1 || step == 10;
        if (is_orthogonal != orthogonal) return false;
    }
    return true;
}

}  // namespace

// evaluation_records_valid(records, reason) checks the evaluation file:
// the pawn's value, the sixteen offsets, and a move rule per piece type
// that walks only the offsets a real piece of that type has.
bool evaluation_records_valid(const int16_t* records, std::string& reason) {
    const int16_t* values = records + EV_PIECE_VALUE;
    const int16_t* directions = records + EV_DIRECTIONS;
    const int16_t* rules = records + EV_MOVE_RULES;

    // Step 1. Captures of exactly 100 are taken for pawns: the pawn is 100.
    if (values[PAWN] != 100) {
        reason = "the pawn is worth " + std::to_string(values[PAWN]) + ", not 100";
        return false;
    }

    // Step 2. Entries 0..7 are the king's steps, 8..15 the knight's jumps.
    if (!is_permutation_of(directions, KING_STEPS)) {
        reason = "direction entries 0..7 are not the eight king steps";
        return false;
    }
    if (!is_permutation_of(directions + 8, KNIGHT_JUMPS)) {
        reason = "direction entries 8..15 are not the eight knight jumps";
        return false;
    }

    // Step 3. Every rule's run lies within the table, and slides is 0 or 1.
    for (int type = 0; type <= KING; ++type) {
        int first = rules[3 * type];
        int last = rules[3 * type + 1];
        int slides = rules[3 * type + 2];
        if (first < 0 || first > 15 || last < 0 || last > 15 || (slides != 0 && slides != 1)) {
            reason = "the move rule of piece type " + std::to_string(type) + " is out of range";
            return false;
        }
    }

    // Step 4. Each piece walks the offsets of its kind.
    auto rule = [&](int type, int k) { return static_cast<int>(rules[3 * type + k]); };
    bool pawn_ok = rule(PAWN, 0) > rule(PAWN, 1) || rule(PAWN, 0) >= 8;
    bool rook_ok = run_holds_only(directions, rule(ROOK, 0), rule(ROOK, 1), true) && rule(ROOK, 2) == 1;
    bool bishop_ok = run_holds_only(directions, rule(BISHOP, 0), rule(BISHOP, 1), false) && rule(BISHOP, 2) == 1;
    bool knight_ok = rule(KNIGHT, 0) == 8 && rule(KNIGHT, 1) == 15 && rule(KNIGHT, 2) == 0;
    bool queen_ok = rule(QUEEN, 0) == 0 && rule(QUEEN, 1) == 7 && rule(QUEEN, 2) == 1;
    bool king_ok = rule(KING, 0) == 0 && rule(KING, 1) == 7 && rule(KING, 2) == 0;
    const char* wrong = !pawn_ok     ? "pawn"
                        : !rook_ok   ? "rook"
                        : !bishop_ok ? "bishop"
                        : !knight_ok ? "knight"
                        : !queen_ok  ? "queen"
                        : !king_ok   ? "king"
                                     : nullptr;
    if (wrong) {
        reason = std::string("the move rule of the ") + wrong + " does not fit that piece";
        return false;
    }
    return true;
}

// position_records_valid(records, reason) checks a position file before
// any of it reaches the game state.
bool position_records_valid(const int16_t* records, std::string& reason) {
    auto fail = [&](const std::string& text) {
        reason = text;
        return false;
    };
    const int16_t* cells = records;

    // Step 1. Border cells hold 100; the squares hold a piece code or 0, and
    // no pawn stands on the first or the last rank.
    int kings[2] = {0, 0};
    for (int cell = 0; cell < BOARD_CELLS; ++cell) {
        int value = cells[cell];
        if (!is_playing_square(cell)) {
            if (value != BORDER) return fail("border cell " + std::to_string(cell) + " holds " + std::to_string(value));
            continue;
        }
        if (value < -KING || value > KING)
            return fail("square " + square_name(cell) + " holds " + std::to_string(value));
        int row = cell / 10;
        if ((value == PAWN || value == -PAWN) && (row == 2 || row == 9))
            return fail("a pawn stands on " + square_name(cell));
        if (value == KING) ++kings[0];
        if (value == -KING) ++kings[1];
    }
    if (kings[0] != 1 || kings[1] != 1) return fail("the board does not hold exactly one king of each colour");

    // Step 2. The scalars: a fresh depth 0, a side to move that matches the
    // half-move count, castling flags of 0 or 1, a cursor on the board.
    int half_moves = records[POS_HALF_MOVES];
    int side = records[POS_SIDE];
    if (side != WHITE && side != BLACK) return fail("the side to move is " + std::to_string(side));
    if (half_moves < 0 || (half_moves % 2 == 0) != (side == WHITE))
        return fail("the half-move count " + std::to_string(half_moves) + " does not fit the side to move");
    for (int k = 0; k < 3; ++k)
        if (records[POS_CASTLED + k] != 0 && records[POS_CASTLED + k] != 1)
            return fail("a castling flag is " + std::to_string(records[POS_CASTLED + k]));
    if (records[POS_PLY] != 0 || records[POS_FIRST_MOVE] != 0) return fail("the position is not at depth 0");
    int cursor = records[POS_CURSOR];
    if (cursor != 0 && !is_playing_square(cursor)) return fail("the cursor square is " + std::to_string(cursor));

    // Step 3. An en passant square lies behind a pawn of the side that has
    // just moved, on the sixth rank for white to move, the third for black.
    int ep = records[POS_EP_SQUARE];
    if (ep != 0) {
        int row = ep / 10;
        bool right_rank = side == WHITE ? row == 7 : row == 4;
        if (!is_playing_square(ep) || !right_rank || cells[ep] != EMPTY || cells[ep - 10 * side] != -side * PAWN)
            return fail("the en passant square is " + std::to_string(ep));
    }

    // Step 4. Every list entry on the board names a square holding its code,
    // no two entries share a square, and slot 0 holds the king.
    bool listed[BOARD_CELLS] = {};
    for (int s = 0; s < 2; ++s) {
        int list_side = s == 0 ? WHITE : BLACK;
        const char* colour_name = s == 0 ? "white" : "black";
        const int16_t* list = records + (s == 0 ? POS_WHITE_LIST : POS_BLACK_LIST);
        for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
            int code = list[3 * slot];
            int square = list[3 * slot + 1];
            int moves = list[3 * slot + 2];
            std::string entry = std::string(colour_name) + " slot " + std::to_string(slot);
            if (code < -KING || code > KING || code * list_side < 0) return fail(entry + " holds code " + std::to_string(code));
            if (moves < 0) return fail(entry + " has a negative move count");
            if (slot == 0 && (code != KING * list_side || square == 0)) return fail(entry + " is not the king");
            if (square == 0) continue;
            if (!is_playing_square(square)) return fail(entry + " stands on cell " + std::to_string(square));
            if (code == 0 || cells[square] != code) return fail(entry + " does not match the board on " + square_name(square));
            if (listed[square]) return fail("two entries stand on " + square_name(square));
            listed[square] = true;
        }
    }

    // Step 5. Every piece on the board has its entry.
    for (int cell = 0; cell < BOARD_CELLS; ++cell)
        if (is_playing_square(cell) && cells[cell] != EMPTY && !listed[cell])
            return fail("the piece on " + square_name(cell) + " has no list entry");
    return true;
}

// mend_en_passant_square(records, note) clears an en passant square that
// has no enemy pawn beyond it; any other fault of the square is left for
// position_records_valid to find.
bool mend_en_passant_square(int16_t* records, std::string& note) {
    int side = records[POS_SIDE];
    int ep = records[POS_EP_SQUARE];
    if ((side != WHITE && side != BLACK) || !is_playing_square(ep)) return false;
    if (rank_of(ep) != (side == WHITE ? 6 : 3) || records[ep - 10 * side] == -side * PAWN) return false;
    note = "the en passant square " + square_name(ep) + " has no pawn beyond it and is cleared";
    records[POS_EP_SQUARE] = 0;
    return true;
}

// level_records_valid(records, reason): level L (1, 4, .. 106) holds its
// seconds in record L, its moves in L + 1 and its depth in L + 2. An
// iteration of depth d searches to ply d + 3, and the search's stacks end
// at ply 17, so 14 is the deepest; a deeper one would never end its
// iterations. The A levels (up to 25) use neither seconds nor moves; the
// C and D levels use no moves.
bool level_records_valid(const int16_t* records, std::string& reason) {
    constexpr int deepest = MAX_PLY - 4;
    for (int value = 1; value <= LEVEL_RECORDS; value += 3) {
        const LevelClass kind = level_class(value);
        const std::string name = level_name(value);
        struct Field {
            const char* what;
            int lowest, highest;
        };
        const Field fields[3] = {
            {"seconds", kind == LevelClass::fixed_depth ? 0 : 1, INT16_MAX},
            {"moves", kind == LevelClass::period ? 1 : 0, INT16_MAX},
            {"depth", 1, deepest},
        };
        for (int k = 0; k < 3; ++k) {
            const int v = records[value - 1 + k];
            if (v >= fields[k].lowest && v <= fields[k].highest) continue;
            reason = "record " + std::to_string(value + k) + ", the " + fields[k].what + " of " + name + ", is " +
                     std::to_string(v) + ", not " + std::to_string(fields[k].lowest) + ".." +
                     std::to_string(fields[k].highest);
            return false;
        }
    }
    return true;
}

// message_file_valid(reason) checks the message file open on channel 2:
// its 119 records are all there and hold only characters the font shows
// (code page 437 without the control codes and 255), blank or NUL padded.
bool message_file_valid(std::string& reason) {
    const int count = record_file::record_count(CH_MESSAGES);
    if (count < MESSAGE_COUNT) {
        reason = "it holds " + std::to_string(count) + " of its " + std::to_string(MESSAGE_COUNT) + " texts";
        return false;
    }
    for (int n = 1; n <= MESSAGE_COUNT; ++n) {
        const std::string text = record_file::read_text(CH_MESSAGES, n);
        bool padding = false;
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == 0) {
                padding = true;
                continue;
            }
            if (padding || byte < 32 || byte == 127 || byte == 255) {
                reason = "text " + std::to_string(n) + " holds the byte " + std::to_string(byte);
                return false;
            }
        }
    }
    return true;
}

// book_records_valid(reason): a walk of the tree with a stack of its own
// (a line of the book may be long), each node's state kept: not reached,
// on the line being walked, or walked whole (a node reached by two lines,
// a transposition, is sound).
bool book_records_valid(std::string& reason) {
    const int last = record_file::record_count(CH_BOOK);
    if (last < 1) {
        reason = "it holds no root";
        return false;
    }
    enum State : char { unseen, on_line, walked };
    std::vector<State> state(static_cast<size_t>(last) + 1, unseen);
    struct Place {
        int node;
        int next_move;  // the move of the node to follow next
    };
    std::vector<Place> line{{1, 0}};
    state[1] = on_line;
    while (!line.empty()) {
        Place& place = line.back();
        const int count = record_file::read_int(CH_BOOK, place.node);
        if (count < 0 || place.node + 3 * count > last) {
            reason = "the node at record " + std::to_string(place.node) + " runs past its " + std::to_string(last) +
                     (last == 1 ? " record" : " records");
            return false;
        }
        if (place.next_move == count) {
            state[place.node] = walked;
            line.pop_back();
            continue;
        }
        const int link = place.node + 3 + 3 * place.next_move++;
        const int next = record_file::read_int(CH_BOOK, link);
        if (next == 0) continue;
        if (next < 1 || next > last) {
            reason = "record " + std::to_string(link) + " leads to record " + std::to_string(next) +
                     ", outside its " + std::to_string(last) + " records";
            return false;
        }
        if (state[next] == on_line) {
            reason = "record " + std::to_string(link) + " leads back to record " + std::to_string(next) + ", a loop";
            return false;
        }
        if (state[next] == walked) continue;
        state[next] = on_line;
        line.push_back(Place{next, 0});
    }
    return true;
}
