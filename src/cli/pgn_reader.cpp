// Reading games written by other chess software. The text is read in one
// pass: tag pairs open a game, the movetext's symbols are its moves once
// move numbers, annotations, comments and variations are set aside, and a
// result (or the next tag pair) ends it. A SAN move is then found among the
// legal moves of the position by its parts, so that texts that say more
// than they need (a from-square in full) or less (no capture sign) are read
// as other software writes them.
#include "cli/pgn_reader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "state/game_end.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

namespace {

// ---- types ----

// Reader is the text being read and where in it.
struct Reader {
    const std::string& text;
    size_t at = 0;
    int line = 1;

    bool done() const { return at >= text.size(); }
    char peek(size_t ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : '\0'; }
    char next() {
        const char c = text[at++];
        if (c == '\n') ++line;
        return c;
    }
};

// ---- functions ----

// is_symbol_char(c) tells whether c continues a PGN symbol (a move, a move
// number, a result).
bool is_symbol_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '+' || c == '#' || c == '=' ||
           c == ':' || c == '-' || c == '/';
}

// is_result(symbol) tells whether the symbol ends a game.
bool is_result(const std::string& symbol) {
    return symbol == "1-0" || symbol == "0-1" || symbol == "1/2-1/2" || symbol == "*";
}

// at_line_start(r) tells whether the reader stands at the first character
// of a line.
bool at_line_start(const Reader& r) { return r.at == 0 || r.text[r.at - 1] == '\n'; }

// fail(r, what, error) words a reason that names the line.
bool fail(const Reader& r, const std::string& what, std::string& error) {
    error = "line " + std::to_string(r.line) + ": " + what;
    return false;
}

// read_tag(r, game, error) reads a tag pair from its '[' on: a name, a
// string in double quotes with \" and \\ escapes, and ']'.
bool read_tag(Reader& r, PgnGame& game, std::string& error) {
    r.next();  // '['
    while (!r.done() && (r.peek() == ' ' || r.peek() == '\t')) r.next();
    std::string name;
    while (!r.done() && (std::isalnum(static_cast<unsigned char>(r.peek())) || r.peek() == '_')) name += r.next();
    while (!r.done() && (r.peek() == ' ' || r.peek() == '\t')) r.next();
    if (name.empty() || r.peek() != '"') return fail(r, "a tag pair needs a name and a value in quotes", error);
    r.next();
    std::string value;
    for (;;) {
        if (r.done() || r.peek() == '\n') return fail(r, "the value of tag " + name + " is not closed", error);
        char c = r.next();
        if (c == '"') break;
        if (c == '\\' && (r.peek() == '"' || r.peek() == '\\')) c = r.next();
        value += c;
    }
    while (!r.done() && (r.peek() == ' ' || r.peek() == '\t')) r.next();
    if (r.peek() != ']') return fail(r, "the tag pair " + name + " is not closed with ]", error);
    r.next();
    game.tags.emplace_back(name, value);
    return true;
}

// skip_comment(r, error) passes a comment in braces (to the first '}') or
// after ';' (to the end of the line).
bool skip_comment(Reader& r, std::string& error) {
    const int first_line = r.line;
    if (r.next() == ';') {
        while (!r.done() && r.peek() != '\n') r.next();
        return true;
    }
    while (!r.done())
        if (r.next() == '}') return true;
    error = "line " + std::to_string(first_line) + ": a comment in braces is not closed";
    return false;
}

// read_symbol(r) reads a symbol; a trailing "e.p." after a capture, written
// on or apart, is passed over with it.
std::string read_symbol(Reader& r) {
    std::string symbol;
    while (!r.done() && is_symbol_char(r.peek())) {
        if (symbol.size() >= 2 && std::isdigit(static_cast<unsigned char>(symbol.back())) &&
            r.text.compare(r.at, 4, "e.p.") == 0)
            break;
        symbol += r.next();
    }
    return symbol;
}

// skip_en_passant_mark(r) passes "e.p." when it stands at the reader.
bool skip_en_passant_mark(Reader& r) {
    if (r.text.compare(r.at, 4, "e.p.") != 0) return false;
    for (int i = 0; i < 4; ++i) r.next();
    return true;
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

std::string PgnGame::tag(const std::string& name) const {
    for (const auto& pair : tags)
        if (pair.first == name) return pair.second;
    return "";
}

// read_pgn(text, games, error) reads the games one after the other.
bool read_pgn(const std::string& text, std::vector<PgnGame>& games, std::string& error) {
    games.clear();
    Reader r{text};
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) r.at = 3;
    PgnGame game;
    bool open = false;        // a game has begun and not yet ended
    bool in_movetext = false; // its moves have begun
    int depth = 0;            // variations open
    int variation_line = 0;   // where the outermost open variation began
    auto finish = [&](const std::string& result) {
        game.result = result;
        games.push_back(game);
        game = PgnGame{};
        open = in_movetext = false;
    };
    while (!r.done()) {
        const char c = r.peek();
        if (c == '%' && at_line_start(r)) {
            while (!r.done() && r.peek() != '\n') r.next();
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            r.next();
        } else if (c == '{' || c == ';') {
            if (!skip_comment(r, error)) return false;
        } else if (c == '[' && depth == 0) {
            if (in_movetext) finish("*");
            if (!read_tag(r, game, error)) return false;
            open = true;
        } else if (c == '(') {
            if (depth++ == 0) variation_line = r.line;
            r.next();
        } else if (c == ')') {
            if (depth == 0) return fail(r, "a ')' closes no variation", error);
            --depth;
            r.next();
        } else if (c == '$') {
            r.next();
            if (!std::isdigit(static_cast<unsigned char>(r.peek()))) return fail(r, "a '$' without its number", error);
            while (std::isdigit(static_cast<unsigned char>(r.peek()))) r.next();
        } else if (c == '!' || c == '?' || c == '.') {
            r.next();
        } else if (c == '*' || is_symbol_char(c)) {
            const std::string symbol = c == '*' ? std::string(1, r.next()) : read_symbol(r);
            skip_en_passant_mark(r);
            if (depth > 0 || symbol.find_first_not_of("0123456789") == std::string::npos) continue;
            if (is_result(symbol)) {
                finish(symbol);
                continue;
            }
            if (symbol == "e" && r.text.compare(r.at, 3, ".p.") == 0) {
                for (int i = 0; i < 3; ++i) r.next();
                continue;
            }
            game.moves.push_back(symbol);
            open = in_movetext = true;
        } else {
            const unsigned char byte = static_cast<unsigned char>(c);
            char shown[16];
            if (byte >= 32 && byte < 127)
                std::snprintf(shown, sizeof shown, "'%c'", c);
            else
                std::snprintf(shown, sizeof shown, "0x%02X", byte);
            return fail(r, std::string("the character ") + shown + " has no place in PGN", error);
        }
    }
    if (depth > 0) {
        error = "line " + std::to_string(variation_line) + ": a variation in parentheses is not closed";
        return false;
    }
    if (open) finish("*");
    if (games.empty()) {
        error = "it holds no game";
        return false;
    }
    return true;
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
