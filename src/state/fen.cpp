// Setting a position from FEN text. The text is read into a scratch position
// first and checked whole; only a valid position replaces the game state, so
// a refused text leaves everything as it was.
#include "state/fen.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <vector>

#include "state/game_end.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

namespace {

constexpr int MAX_FULL_MOVE = 16384;  // keeps the half-move count within 16 bits

// The position being read, kept apart from the game state until it is valid.
struct ScratchPosition {
    int16_t cells[BOARD_CELLS];
    PieceEntry lists[2][PIECE_SLOTS];  // [0] white, [1] black
    int side;
    int ep;
    int full_move;
    bool rights[4];  // white short, white long, black short, black long
};

// piece_type_of(letter) is the type of a FEN piece letter (either case), 0
// for anything else.
int piece_type_of(char letter) {
    switch (letter) {
        case 'p': case 'P': return PAWN;
        case 'r': case 'R': return ROOK;
        case 'b': case 'B': return BISHOP;
        case 'n': case 'N': return KNIGHT;
        case 'q': case 'Q': return QUEEN;
        case 'k': case 'K': return KING;
        default: return 0;
    }
}

// read_placement(text, pos, error) fills the scratch board from the first
// field: eight ranks from the eighth down, separated by '/'.
bool read_placement(const std::string& text, ScratchPosition& pos, std::string& error) {
    int rank = 8, file = 1;
    for (char c : text) {
        if (c == '/') {
            if (file != 9 || rank == 1) {
                error = "the board field needs eight ranks of eight squares";
                return false;
            }
            --rank;
            file = 1;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 9) {
                error = "a rank of the board field has more than eight squares";
                return false;
            }
        } else if (int type = piece_type_of(c)) {
            if (file > 8) {
                error = "a rank of the board field has more than eight squares";
                return false;
            }
            const int side = (c >= 'A' && c <= 'Z') ? WHITE : BLACK;
            pos.cells[square_of(file, rank)] = static_cast<int16_t>(type * side);
            ++file;
        } else {
            error = std::string("unknown character '") + c + "' in the board field";
            return false;
        }
    }
    if (rank != 1 || file != 9) {
        error = "the board field needs eight ranks of eight squares";
        return false;
    }
    return true;
}

// read_castling(text, pos, error) reads the castling field: "-" or some of
// K, Q, k, q, each at most once.
bool read_castling(const std::string& text, ScratchPosition& pos, std::string& error) {
    if (text == "-") return true;
    for (char c : text) {
        int found = -1;
        for (int r = 0; r < 4; ++r)
            if (CASTLING_RIGHTS[r].letter == c) found = r;
        if (found < 0 || pos.rights[found]) {
            error = "the castling field must be '-' or some of K, Q, k, q, each once";
            return false;
        }
        pos.rights[found] = true;
    }
    return true;
}

// read_en_passant(text, pos, error) reads the en passant field: "-" or the
// square passed by the double step just made (rank 6 with white to move,
// rank 3 with black), behind the pawn that made it.
bool read_en_passant(const std::string& text, ScratchPosition& pos, std::string& error) {
    if (text == "-") return true;
    const int target_rank = pos.side == WHITE ? 6 : 3;
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] - '0' != target_rank) {
        error = std::string("the en passant square must be '-' or a square on rank ") +
                static_cast<char>('0' + target_rank) + " for the side to move";
        return false;
    }
    const int e = square_of(text[0] - 'a' + 1, target_rank);
    const int forward = pos.side == WHITE ? 10 : -10;  // from the target towards the pawn's start
    if (pos.cells[e] != EMPTY || pos.cells[e + forward] != EMPTY || pos.cells[e - forward] != -pos.side * PAWN) {
        error = "no pawn can just have passed the en passant square " + text;
        return false;
    }
    pos.ep = e;
    return true;
}

// read_full_move(text, pos, error) reads the move number, 1..16384.
bool read_full_move(const std::string& text, ScratchPosition& pos, std::string& error) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > MAX_FULL_MOVE) {
        error = "the move number must be a whole number from 1 to 16384";
        return false;
    }
    pos.full_move = static_cast<int>(value);
    return true;
}

// take_slot(list, type) gives the piece of the type its entry: the king
// slot 0, the others their own slots in order (pawns 8 upwards), then the
// first free slot among 15, 14, ... 8; -1 when none is free.
int take_slot(const PieceEntry* list, int type) {
    static constexpr int FIRST[7] = {0, 8, 2, 4, 6, 1, 0};
    static constexpr int LAST[7] = {0, 15, 3, 5, 7, 1, 0};
    for (int slot = FIRST[type]; slot <= LAST[type]; ++slot)
        if (list[slot].square == 0) return slot;
    for (int slot = PIECE_SLOTS - 1; slot >= 8; --slot)
        if (list[slot].square == 0) return slot;
    return -1;
}

// place_in_list(pos, square, error) enters the piece on the square into its
// side's list with move_count 1.
bool place_in_list(ScratchPosition& pos, int square, std::string& error) {
    const int code = pos.cells[square];
    const int side = code > 0 ? WHITE : BLACK;
    PieceEntry* list = pos.lists[side > 0 ? 0 : 1];
    const int slot = take_slot(list, std::abs(code));
    if (slot < 0) {
        error = std::string(side > 0 ? "white" : "black") + " has more pieces than its list can hold";
        return false;
    }
    list[slot] = PieceEntry{static_cast<int16_t>(square), 1, static_cast<int16_t>(code)};
    return true;
}

// count_side(pos, side, type) counts the side's pieces of a type (0: all).
int count_side(const ScratchPosition& pos, int side, int type) {
    int n = 0;
    for (int s = A1; s <= H8; ++s) {
        const int code = pos.cells[s];
        if (code == BORDER || code == EMPTY || code * side < 0) continue;
        if (type == 0 || std::abs(code) == type) ++n;
    }
    return n;
}

// check_pieces(pos, error) refuses a side without exactly one king, with more
// than 16 pieces or 8 pawns, and a pawn on the first or last rank.
bool check_pieces(const ScratchPosition& pos, std::string& error) {
    for (int side : {WHITE, BLACK}) {
        const std::string name = side > 0 ? "white" : "black";
        if (count_side(pos, side, KING) != 1) {
            error = name + " must have exactly one king";
            return false;
        }
        if (count_side(pos, side, 0) > PIECE_SLOTS) {
            error = name + " has more than 16 pieces";
            return false;
        }
        if (count_side(pos, side, PAWN) > 8) {
            error = name + " has more than 8 pawns";
            return false;
        }
    }
    for (int file = 1; file <= 8; ++file) {
        if (std::abs(pos.cells[square_of(file, 1)]) == PAWN || std::abs(pos.cells[square_of(file, 8)]) == PAWN) {
            error = "a pawn stands on the first or the last rank";
            return false;
        }
    }
    return true;
}

// fill_lists(pos, error) builds both piece lists. Rooks that keep a
// castling right are entered first so that they get the rook slots 2 and 3,
// the only ones castling looks at; the other pieces follow square by square
// from a1 to h8. A king and a rook with a castling right get move_count 0.
bool fill_lists(ScratchPosition& pos, std::string& error) {
    for (int r = 0; r < 4; ++r) {
        if (!pos.rights[r]) continue;
        const CastlingRight& right = CASTLING_RIGHTS[r];
        if (pos.cells[right.king_square] != KING * right.side || pos.cells[right.rook_square] != ROOK * right.side) {
            error = std::string("castling right ") + right.letter + " needs the king and the rook on their squares";
            return false;
        }
    }
    // Castling rooks first, in square order, then every other piece.
    std::vector<int> order;
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = A1; s <= H8; ++s) {
            const int code = pos.cells[s];
            if (code == BORDER || code == EMPTY) continue;
            bool castling_rook = false;
            for (int r = 0; r < 4; ++r)
                castling_rook = castling_rook || (pos.rights[r] && CASTLING_RIGHTS[r].rook_square == s);
            if (castling_rook == (pass == 0)) order.push_back(s);
        }
    }
    for (int s : order)
        if (!place_in_list(pos, s, error)) return false;
    for (int r = 0; r < 4; ++r) {
        if (!pos.rights[r]) continue;
        PieceEntry* list = pos.lists[CASTLING_RIGHTS[r].side > 0 ? 0 : 1];
        for (int slot = 0; slot < PIECE_SLOTS; ++slot)
            if (list[slot].square == CASTLING_RIGHTS[r].king_square || list[slot].square == CASTLING_RIGHTS[r].rook_square)
                list[slot].move_count = 0;
    }
    return true;
}

// attacked_on(pos, square, by_side) runs the attack test on the scratch
// board, leaving the game state's board as it was.
bool attacked_on(const ScratchPosition& pos, int square, int by_side) {
    int16_t saved[BOARD_CELLS];
    for (int i = 0; i < BOARD_CELLS; ++i) saved[i] = board[i];
    for (int i = 0; i < BOARD_CELLS; ++i) board[i] = pos.cells[i];
    const bool attacked = is_square_attacked(square, by_side) != 0;
    for (int i = 0; i < BOARD_CELLS; ++i) board[i] = saved[i];
    return attacked;
}

// commit(pos) copies the valid scratch position into the game state.
void commit(const ScratchPosition& pos) {
    int balance = 0, non_pawn = 0;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        board[i] = pos.cells[i];
        const int code = pos.cells[i];
        if (code == BORDER || code == EMPTY) continue;
        const int value = piece_value[std::abs(code)];
        balance += code * pos.side > 0 ? value : -value;
        if (std::abs(code) != PAWN) non_pawn += value;
    }
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        white_pieces[slot] = pos.lists[0][slot];
        black_pieces[slot] = pos.lists[1][slot];
    }
    castled[WHITE] = 0;
    castled[BLACK] = 0;
    side_to_move = static_cast<int16_t>(pos.side);
    half_move_count = static_cast<int16_t>(2 * (pos.full_move - 1) + (pos.side == BLACK ? 1 : 0));
    ply = 0;
    ep_square[0] = static_cast<int16_t>(pos.ep);
    material[0] = wrap16(balance);
    non_pawn_material[0] = wrap16(non_pawn);
    ply_first_move[0] = 0;
    move_list_top = 0;
}

}  // namespace

// set_position_from_fen(fen, error) reads the six fields of a FEN (the two
// move counters may be left out) and, when the position is valid, makes it
// the game state; the half-move clock is read but not kept.
bool set_position_from_fen(const std::string& fen, std::string& error) {
    // Step 1. Split the text into its fields.
    std::istringstream in(fen);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    if (fields.size() != 4 && fields.size() != 6) {
        error = "a FEN has six fields (or four, without the move counters)";
        return false;
    }

    // Step 2. Read each field into the scratch position.
    ScratchPosition pos{};
    for (int i = 0; i < BOARD_CELLS; ++i) pos.cells[i] = BORDER;
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) pos.cells[square_of(file, rank)] = EMPTY;
    pos.full_move = 1;
    if (!read_placement(fields[0], pos, error)) return false;
    if (fields[1] != "w" && fields[1] != "b") {
        error = "the side to move must be 'w' or 'b'";
        return false;
    }
    pos.side = fields[1] == "w" ? WHITE : BLACK;
    if (!read_castling(fields[2], pos, error)) return false;
    if (!read_en_passant(fields[3], pos, error)) return false;
    if (fields.size() == 6) {
        char* end = nullptr;
        const long clock = std::strtol(fields[4].c_str(), &end, 10);
        if (fields[4].empty() || *end != '\0' || clock < 0) {
            error = "the half-move clock must be a whole number of at least 0";
            return false;
        }
        if (!read_full_move(fields[5], pos, error)) return false;
    }

    // Step 3. Check the pieces and give each its slot.
    if (!check_pieces(pos, error)) return false;
    if (!fill_lists(pos, error)) return false;

    // Step 4. The side that has just moved cannot have left its king
    // attacked: its king could be taken, which no legal game reaches.
    const int waiting_king = pos.lists[pos.side > 0 ? 1 : 0][0].square;
    if (attacked_on(pos, waiting_king, pos.side)) {
        error = "the side not to move is in check";
        return false;
    }

    // Step 5. The position is sound: make it the game state.
    commit(pos);
    return true;
}

// position_fen(quiet) writes the six fields: the ranks from the eighth
// down, empty squares counted, white pieces in capitals.
std::string position_fen(int quiet_half_moves) {
    static const char letters[7] = {' ', 'p', 'r', 'b', 'n', 'q', 'k'};
    std::string fen;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            const int code = board[square_of(file, rank)];
            if (code == EMPTY || code < -KING || code > KING) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            const char letter = letters[std::abs(code)];
            fen += code > 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (rank > 1) fen += '/';
    }
    fen += side_to_move > 0 ? " w " : " b ";
    fen += castling_field() + " " + en_passant_field() + " ";
    fen += std::to_string(std::max(0, quiet_half_moves)) + " " + std::to_string(std::max(0, half_move_count / 2) + 1);
    return fen;
}

void mark_empty_entries_moved() {
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        if (white_pieces[slot].square == NO_SQUARE) white_pieces[slot].move_count = 1;
        if (black_pieces[slot].square == NO_SQUARE) black_pieces[slot].move_count = 1;
    }
}
