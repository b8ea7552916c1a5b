// Standard algebraic notation: the piece letter, as much of the from-square
// as tells the move apart from the same piece type's other legal moves to
// the square, the capture mark, the destination, the promotion piece, and
// the mark of a check or a mate. Read, a SAN move is found among the legal
// moves of the position by its parts, so that texts that say more than they
// need (a from-square in full) or less (no capture sign) are read as other
// software writes them.
#include "state/san.h"

#include <cctype>
#include <cstdlib>

#include "state/game_end.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

namespace {

// The English letters by piece type; a pawn has none.
constexpr char SAN_LETTERS[7] = {' ', ' ', 'R', 'B', 'N', 'Q', 'K'};

// disambiguation(index) is "", the from-square's file, its rank or the
// whole square: the least that sets the move apart from the other legal
// moves of the same piece type to the same square.
std::string disambiguation(int index) {
    const int from = move_list[index].code / 100;
    const int to = move_list[index].code % 100;
    const int type = std::abs(board[from]);
    bool rival = false, same_file = false, same_rank = false;
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
        const int other = move_list[i].code / 100;
        if (i == index || other == from || move_list[i].code % 100 != to) continue;
        if (std::abs(board[other]) != type || !move_is_legal(i)) continue;
        rival = true;
        same_file = same_file || file_of(other) == file_of(from);
        same_rank = same_rank || rank_of(other) == rank_of(from);
    }
    const std::string name = square_name(from);
    if (!rival) return "";
    if (!same_file) return name.substr(0, 1);
    if (!same_rank) return name.substr(1, 1);
    return name;
}

// castling_side(body) is 7 for a short castling text, 8 for a long one,
// 0 for anything else ("O" and "0" alike).
int castling_side(const std::string& body) {
    if (body == "O-O" || body == "0-0") return DETAIL_SHORT_CASTLING;
    if (body == "O-O-O" || body == "0-0-0") return DETAIL_LONG_CASTLING;
    return 0;
}

// piece_of_letter(c) is the piece type of an English piece letter, 0 for
// none.
int piece_of_letter(char c) {
    switch (c) {
    case 'K': return KING;
    case 'Q': return QUEEN;
    case 'R': return ROOK;
    case 'B': return BISHOP;
    case 'N': return KNIGHT;
    default: return 0;
    }
}

// SanParts is what a SAN text says of its move; -1 and 0 where it says
// nothing.
struct SanParts {
    int castling = 0;   // 7 short, 8 long
    int piece = PAWN;   // the type of the moving piece
    int from_file = -1; // 1..8
    int from_rank = -1; // 1..8
    int to = 0;         // the destination square
    int promotion = 0;  // the type promoted to
};

// parse_san(text, parts) splits a SAN text into its parts; false when it is
// no move text.
bool parse_san(std::string text, SanParts& parts) {
    // Step 1. The check and mate signs go.
    while (!text.empty() && (text.back() == '+' || text.back() == '#')) text.pop_back();
    if ((parts.castling = castling_side(text)) != 0) return true;

    // Step 2. The piece letter.
    size_t at = 0;
    if (at < text.size() && piece_of_letter(text[at]) != 0) parts.piece = piece_of_letter(text[at++]);

    // Step 3. The promotion at the end: "=Q" or "Q".
    if (text.size() >= at + 3 && parts.piece == PAWN) {
        const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
        const bool with_sign = text[text.size() - 2] == '=';
        if (piece_of_letter(last) != 0 && piece_of_letter(last) != KING &&
            (with_sign || std::isupper(static_cast<unsigned char>(text.back())))) {
            parts.promotion = piece_of_letter(last);
            text.resize(text.size() - (with_sign ? 2 : 1));
        }
    }

    // Step 4. The destination is the last square named.
    if (text.size() < at + 2) return false;
    const char file = text[text.size() - 2], rank = text[text.size() - 1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return false;
    parts.to = square_of(file - 'a' + 1, rank - '0');
    std::string middle = text.substr(at, text.size() - 2 - at);

    // Step 5. Between them: a file, a rank or both of the from-square, then
    // a capture or step sign.
    if (!middle.empty() && (middle.back() == 'x' || middle.back() == ':' || middle.back() == '-')) middle.pop_back();
    size_t m = 0;
    if (m < middle.size() && middle[m] >= 'a' && middle[m] <= 'h') parts.from_file = middle[m++] - 'a' + 1;
    if (m < middle.size() && middle[m] >= '1' && middle[m] <= '8') parts.from_rank = middle[m++] - '0';
    return m == middle.size();
}

}  // namespace

// san_of(index) builds the text before the move is made, then makes it to
// see whether it gives check and whether the opponent has a legal move left.
std::string san_of(int index) {
    const MoveRecord move = move_list[index];
    const int from = move.code / 100;
    const int to = move.code % 100;
    const int type = std::abs(board[from]);

    // Step 1. The move itself.
    std::string text;
    if (move.detail == DETAIL_SHORT_CASTLING && type == KING) {
        text = "O-O";
    } else if (move.detail == DETAIL_LONG_CASTLING && type == KING) {
        text = "O-O-O";
    } else if (type == PAWN) {
        const bool capture = file_of(from) != file_of(to);
        if (capture) text = square_name(from).substr(0, 1) + "x";
        text += square_name(to);
        const int promotion = move.detail > 0 ? (move.detail % 100) / 10 : 0;
        if (promotion >= ROOK && promotion <= QUEEN) text += std::string("=") + SAN_LETTERS[promotion];
    } else {
        text = std::string(1, SAN_LETTERS[type]) + disambiguation(index);
        if (board[to] != EMPTY) text += "x";
        text += square_name(to);
    }

    // Step 2. Check, and mate when the opponent has no legal move.
    make_move(index);
    if (side_in_check()) text += legal_move_count() == 0 ? "#" : "+";
    unmake_move(index);
    return text;
}

// find_san_move(san, index, error) compares the parts of the text with each
// legal move.
bool find_san_move(const std::string& san, int& index, std::string& error) {
    SanParts parts;
    if (!parse_san(san, parts)) {
        error = "is not legal";
        return false;
    }
    generate_moves(1);
    int found = -1, count = 0;
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
        const MoveRecord& move = move_list[i];
        const int from = move.code / 100, to = move.code % 100;
        if (parts.castling != 0) {
            if (move.detail != parts.castling) continue;
        } else {
            const int promotion = move.detail > 0 ? (move.detail % 100) / 10 : 0;
            if (to != parts.to || std::abs(board[from]) != parts.piece) continue;
            if (parts.from_file >= 0 && file_of(from) != parts.from_file) continue;
            if (parts.from_rank >= 0 && rank_of(from) != parts.from_rank) continue;
            if (promotion != parts.promotion) continue;
        }
        if (!move_is_legal(i)) continue;
        found = i;
        ++count;
    }
    if (count == 1) {
        index = found;
        return true;
    }
    error = count == 0 ? "is not legal" : "is ambiguous";
    return false;
}
