// Reading games written by other chess software. The text is read in one
// pass: tag pairs open a game, the movetext's symbols are its moves once
// move numbers, annotations, comments and variations are set aside, and a
// result (or the next tag pair) ends it.
#include "cli/pgn_reader.h"

#include <cctype>
#include <cstdio>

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
