// Build tool: turns the readable sources in data/ into the default data
// files and embeds their bytes in the program as a generated source.
//
//   make_data DATA_DIR OUT.cpp [FOLDER]
//
// DATA_DIR holds the sources (their formats are described at the top of
// each file); OUT.cpp receives the table default_files[] of
// files/default_files.h; when FOLDER is given the binary files are also
// written into it. Any fault in a source (a table of the wrong length, a
// number that does not fit 16 bits, a message longer than 24 bytes or with
// a character code page 437 lacks, a missing message, a malformed book line)
// stops the tool with a message naming the file and line, and nothing is
// written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/data_formats.h"
#include "platform/code_page.h"

namespace {

// ---- constants ----

// The weights of a node that always answers add up to this.
constexpr int BOOK_WEIGHT_TOTAL = 10;
// Book lines are cut after this many plies: the whole collection of lines
// would need about 32,100 records, the lines cut after 16 plies about 28,200,
// which leaves room below the last 16-bit record number.
constexpr int BOOK_DEPTH = 16;
// A move gets weight when at least 1 / BOOK_SHARE_DIVISOR of the node's
// counted lines pass through it.
constexpr int BOOK_SHARE_DIVISOR = 20;
// Record numbers are signed 16-bit integers.
constexpr int BOOK_MAX_RECORD = INT16_MAX;
// A move whose score (for the side that makes it) is this low loses by
// force, and one this far below the best move of its node throws away too
// much: the book keeps both only to follow an opponent who plays them.
constexpr int BOOK_LOSING_SCORE = -150;
constexpr int BOOK_DROP_MARGIN = 80;
// Among the moves kept, a move this many centipawns below the best weighs
// half as much for each of its lines.
constexpr int BOOK_HALVING_SCORE = 25;


// ---- types ----

// A fault in a source: the tool reports it and stops.
struct SourceError {
    std::string text;
};

// One table of an integer source: "@name count" and its entries.
struct TableLayout {
    const char* name;
    int count;
};

// An integer file: its source, its output and its tables in record order.
struct IntegerFile {
    const char* source;
    const char* output;
    std::vector<TableLayout> tables;
};

// A message file: its source and its output.
struct MessageFile {
    const char* source;
    const char* output;
};

// A node of the opening book tree being merged from the lines, and one of
// its moves.
struct BookNode;
struct BookMove {
    int code;                         // from x 100 + to
    int lines;                        // lines passing through the move
    int counted;                      // of them, the lines that count for its weight
    std::unique_ptr<BookNode> next;   // the node after the move
    bool scored = false;              // a score of book_scores.txt is known
    int score = 0;                    // its score for the side that makes it
};
struct BookNode {
    std::vector<BookMove> moves;      // in order of first appearance, later of weight
    int record = 0;                   // its first record in the book file
};

// A finished default file.
struct OutputFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// ---- variables ----

// The integer files and the exact layout of their tables.
const std::vector<IntegerFile> INTEGER_FILES = {
    {"evaluation.txt", EVALUATION_FILE,
     {{"square_table", EV_WHITE_PAWNS - EV_SQUARE_TABLE}, {"white_pawn_table", EV_BLACK_PAWNS - EV_WHITE_PAWNS},
      {"black_pawn_table", EV_PIECE_VALUE - EV_BLACK_PAWNS}, {"piece_value", EV_DIRECTIONS - EV_PIECE_VALUE},
      {"direction_table", EV_MOVE_RULES - EV_DIRECTIONS}, {"move_rules", EVALUATION_RECORDS - EV_MOVE_RULES}}},
    {"start_position.txt", STANDARD_POSITION_FILE,
     {{"board", POS_HALF_MOVES}, {"scalars", POS_WHITE_LIST - POS_HALF_MOVES},
      {"white_pieces", POS_BLACK_LIST - POS_WHITE_LIST}, {"black_pieces", POSITION_RECORDS - POS_BLACK_LIST}}},
    {"levels.txt", LEVEL_FILE, {{"levels", LEVEL_RECORDS}}},
    {"board_coordinates.txt", COORDINATE_FILE, {{"rank_y", COORDINATE_RECORDS / 2}, {"file_x", COORDINATE_RECORDS / 2}}},
    {"settings.txt", SETTINGS_FILE, {{"settings", SETTINGS_RECORDS}}},
    {"game_record.txt", GAME_FILE, {{"game_record", 2}}},  // the count and the start flag
};

const std::vector<MessageFile> MESSAGE_FILES = {
    {"messages_cze.txt", MESSAGE_FILE_NAMES[0]},
    {"messages_ger.txt", MESSAGE_FILE_NAMES[1]},
    {"messages_eng.txt", MESSAGE_FILE_NAMES[2]},
};

// The message numbers the program shows; the others stay blank.
const std::vector<std::pair<int, int>> MESSAGE_RANGES = {
    {1, 28}, {30, 46}, {48, 63}, {65, 68}, {70, 119}};

// ---- prototypes ----

std::string read_source(const std::string& path);
std::vector<std::string> split_lines(const std::string& text);
std::string where(const std::string& source, int line);
void append_int16(std::vector<uint8_t>& bytes, int value);
std::vector<uint8_t> build_integer_file(const std::string& dir, const IntegerFile& file);
bool message_used(int number);
std::string to_cp437(const std::string& utf8, const std::string& place);
std::vector<uint8_t> build_message_file(const std::string& dir, const MessageFile& file);
int parse_book_square(const std::string& token, size_t at);
void derive_weights(const std::vector<double>& shares, std::vector<int>& weights);
std::map<std::string, int> read_book_scores(const std::string& dir);
std::vector<int> node_weights(const BookNode& node);
std::vector<uint8_t> build_book(const std::string& dir);
void check_start_material(const std::vector<OutputFile>& files);
std::string generated_source(const std::vector<OutputFile>& files);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

// ---- functions ----

// read_source(path) returns the whole file or raises a SourceError.
std::string read_source(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError{path + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// split_lines(text) cuts the text at its line ends (a carriage return before
// a line end is dropped).
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// where(source, line) names a place in a source for a message.
std::string where(const std::string& source, int line) {
    return source + ":" + std::to_string(line);
}

// append_int16(bytes, value) adds one 2-byte record, low byte first.
void append_int16(std::vector<uint8_t>& bytes, int value) {
    auto bits = static_cast<uint16_t>(static_cast<int16_t>(value));
    bytes.push_back(static_cast<uint8_t>(bits & 0xFF));
    bytes.push_back(static_cast<uint8_t>(bits >> 8));
}

// build_integer_file(dir, file) reads an integer source and returns the
// records of its tables, checking every table's name, order and length.
std::vector<uint8_t> build_integer_file(const std::string& dir, const IntegerFile& file) {
    const std::string source = std::string(file.source);
    std::vector<std::string> lines = split_lines(read_source(dir + "/" + source));
    std::vector<uint8_t> bytes;
    size_t table = 0;        // index of the next expected table
    int open_line = 0;       // line of the open table's header, 0 before the first
    int entries = 0;         // entries read into the open table

    // Step 1. Close the open table: it must have exactly its entries.
    auto close_table = [&]() {
        if (open_line == 0) return;
        const TableLayout& layout = file.tables[table - 1];
        if (entries != layout.count)
            throw SourceError{where(source, open_line) + ": table " + layout.name + " has " +
                              std::to_string(entries) + " entries, it must have " +
                              std::to_string(layout.count)};
    };

    // Step 2. Read the lines: table headers and whole numbers.
    for (size_t n = 0; n < lines.size(); ++n) {
        const int line_number = static_cast<int>(n) + 1;
        std::string line = lines[n].substr(0, lines[n].find('#'));
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            if (word[0] == '@') {
                close_table();
                std::string count_text;
                words >> count_text;
                if (table >= file.tables.size())
                    throw SourceError{where(source, line_number) + ": unexpected table " + word};
                const TableLayout& layout = file.tables[table];
                if (word.substr(1) != layout.name || count_text != std::to_string(layout.count))
                    throw SourceError{where(source, line_number) + ": expected \"@" + layout.name + " " +
                                      std::to_string(layout.count) + "\" here"};
                ++table;
                open_line = line_number;
                entries = 0;
                continue;
            }
            if (open_line == 0)
                throw SourceError{where(source, line_number) + ": a number before the first table"};
            char* end = nullptr;
            long value = std::strtol(word.c_str(), &end, 10);
            if (*end != '\0')
                throw SourceError{where(source, line_number) + ": \"" + word + "\" is not a whole number"};
            if (value < INT16_MIN || value > INT16_MAX)
                throw SourceError{where(source, line_number) + ": " + word + " does not fit 16 bits"};
            append_int16(bytes, static_cast<int>(value));
            ++entries;
        }
    }

    // Step 3. Every table of the layout must have been given.
    close_table();
    if (table != file.tables.size())
        throw SourceError{source + ": table " + file.tables[table].name + " is missing"};
    return bytes;
}

// message_used(number) tells whether the program shows message number.
bool message_used(int number) {
    for (const auto& range : MESSAGE_RANGES)
        if (number >= range.first && number <= range.second) return true;
    return false;
}

// to_cp437(utf8, place) converts a UTF-8 text to code page 437 bytes and
// refuses control characters, broken UTF-8 and characters the code page
// lacks.
std::string to_cp437(const std::string& utf8, const std::string& place) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t code = 0;
        size_t length = 0;
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            length = 4;
        } else {
            throw SourceError{place + ": the text is not UTF-8"};
        }
        if (i + length > utf8.size()) throw SourceError{place + ": the text is not UTF-8"};
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) throw SourceError{place + ": the text is not UTF-8"};
            code = (code << 6) | (next & 0x3F);
        }
        std::string character = utf8.substr(i, length);
        i += length;
        if (code >= 0x20 && code < 0x7F) {
            out.push_back(static_cast<char>(code));
            continue;
        }
        const char32_t* found = std::find(std::begin(code_page::HIGH), std::end(code_page::HIGH), code);
        if (code < 0x80 || found == std::end(code_page::HIGH))
            throw SourceError{place + ": the character \"" + character +
                              "\" is not in code page 437 (write the plain letter)"};
        out.push_back(static_cast<char>(0x80 + (found - std::begin(code_page::HIGH))));
    }
    return out;
}

// build_message_file(dir, file) reads a message source and returns its 119
// records of 24 blank-padded bytes.
std::vector<uint8_t> build_message_file(const std::string& dir, const MessageFile& file) {
    const std::string source = std::string(file.source);
    std::vector<std::string> lines = split_lines(read_source(dir + "/" + source));
    std::map<int, std::string> texts;

    // Step 1. Read "N|text" lines.
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string place = where(source, static_cast<int>(n) + 1);
        const std::string& line = lines[n];
        if (line.empty() || line[0] == '#') continue;
        size_t bar = line.find('|');
        if (bar == std::string::npos || bar == 0)
            throw SourceError{place + ": expected \"number|text\""};
        std::string number_text = line.substr(0, bar);
        char* end = nullptr;
        long number = std::strtol(number_text.c_str(), &end, 10);
        if (*end != '\0' || number < 1 || number > MESSAGE_COUNT)
            throw SourceError{place + ": \"" + number_text + "\" is no message number 1.." +
                              std::to_string(MESSAGE_COUNT)};
        if (!message_used(static_cast<int>(number)))
            throw SourceError{place + ": message " + number_text + " is not used by the program"};
        if (texts.count(static_cast<int>(number)))
            throw SourceError{place + ": message " + number_text + " is given twice"};
        std::string text = line.substr(bar + 1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
        std::string bytes = to_cp437(text, place);
        if (bytes.empty())
            throw SourceError{place + ": message " + number_text + " is blank"};
        if (bytes.size() > static_cast<size_t>(MESSAGE_LENGTH))
            throw SourceError{place + ": message " + number_text + " is " + std::to_string(bytes.size()) +
                              " bytes long, at most " + std::to_string(MESSAGE_LENGTH) + " fit"};
        texts[static_cast<int>(number)] = bytes;
    }

    // Step 2. Every message the program shows must be there.
    for (const auto& range : MESSAGE_RANGES)
        for (int number = range.first; number <= range.second; ++number)
            if (!texts.count(number))
                throw SourceError{source + ": message " + std::to_string(number) + " is missing"};

    // Step 3. Lay the records out, blank-padded.
    std::vector<uint8_t> bytes;
    for (int number = 1; number <= MESSAGE_COUNT; ++number) {
        std::string record = texts.count(number) ? texts[number] : std::string();
        record.resize(MESSAGE_LENGTH, ' ');
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// parse_book_square(token, at) reads the square name at position at of a
// move token ("e2"), or returns 0 when it is none.
int parse_book_square(const std::string& token, size_t at) {
    char file = token[at];
    char rank = token[at + 1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return 0;
    return 10 * (rank - '1' + 2) + (file - 'a' + 1);
}

// derive_weights(shares, weights) shares the node's total weight of 10 out
// in proportion to the shares of the moves, each move keeping at least 1
// (largest remainders first). At most 10 moves may be given.
void derive_weights(const std::vector<double>& shares, std::vector<int>& weights) {
    double total = 0;
    for (double share : shares) total += share;
    const size_t n = shares.size();
    std::vector<double> exact(n);
    weights.assign(n, 0);
    int sum = 0;
    for (size_t j = 0; j < n; ++j) {
        exact[j] = static_cast<double>(BOOK_WEIGHT_TOTAL) * shares[j] / total;
        weights[j] = std::max(1, static_cast<int>(exact[j]));
        sum += weights[j];
    }
    while (sum < BOOK_WEIGHT_TOTAL) {
        size_t best = 0;
        for (size_t j = 1; j < n; ++j)
            if (exact[j] - weights[j] > exact[best] - weights[best]) best = j;
        ++weights[best];
        ++sum;
    }
    while (sum > BOOK_WEIGHT_TOTAL) {
        size_t best = n;
        for (size_t j = 0; j < n; ++j)
            if (weights[j] > 1 && (best == n || exact[j] - weights[j] < exact[best] - weights[best])) best = j;
        --weights[best];
        --sum;
    }
}

// node_weights(node) gives the weights of a node's moves, which stand in
// order of their counted lines. The candidates are the moves played in at
// least a twentieth of the node's counted lines (the ten most played at
// most). Of them, a move that loses by force (scored at -150 or below for
// its side) or scores more than 80 below the node's best candidate is
// dropped; the others share the weight of 10 by their lines, each line of a
// move worth half as much for every 25 centipawns the move scores below the
// best. A move without a score counts as good as the best. Every other move
// weighs 0: the book knows it only to follow an opponent who plays it. A
// node that only follow-only lines pass through, or whose candidates all
// lose, weighs 0 throughout, so the computer searches there.
std::vector<int> node_weights(const BookNode& node) {
    const size_t n = node.moves.size();
    int total = 0;
    for (const BookMove& move : node.moves) total += move.counted;
    size_t chosen = 0;
    while (chosen < n && chosen < static_cast<size_t>(BOOK_WEIGHT_TOTAL) && node.moves[chosen].counted > 0 &&
           node.moves[chosen].counted * BOOK_SHARE_DIVISOR >= total)
        ++chosen;
    bool any_score = false;
    int best = 0;
    for (size_t j = 0; j < chosen; ++j) {
        if (!node.moves[j].scored) continue;
        best = any_score ? std::max(best, node.moves[j].score) : node.moves[j].score;
        any_score = true;
    }
    std::vector<size_t> kept;
    std::vector<double> shares;
    for (size_t j = 0; j < chosen; ++j) {
        const BookMove& move = node.moves[j];
        const int score = move.scored ? move.score : best;
        if (any_score && (score <= BOOK_LOSING_SCORE || score < best - BOOK_DROP_MARGIN)) continue;
        kept.push_back(j);
        shares.push_back(move.counted * std::pow(0.5, static_cast<double>(best - score) / BOOK_HALVING_SCORE));
    }
    std::vector<int> weights(n, 0), derived;
    if (!kept.empty()) derive_weights(shares, derived);
    for (size_t k = 0; k < kept.size(); ++k) weights[kept[k]] = derived[k];
    return weights;
}

// read_book_scores(dir) reads book_scores.txt: lines of moves from the
// initial position and the last move's score; '#' starts a comment. A
// missing file gives no scores.
std::map<std::string, int> read_book_scores(const std::string& dir) {
    const std::string source = "book_scores.txt";
    std::map<std::string, int> scores;
    std::ifstream probe(dir + "/" + source);
    if (!probe) return scores;
    std::vector<std::string> lines = split_lines(read_source(dir + "/" + source));
    for (size_t n = 0; n < lines.size(); ++n) {
        std::istringstream words(lines[n].substr(0, lines[n].find('#')));
        std::vector<std::string> tokens;
        for (std::string token; words >> token;) tokens.push_back(token);
        if (tokens.empty()) continue;
        char* end = nullptr;
        const long score = std::strtol(tokens.back().c_str(), &end, 10);
        if (tokens.size() < 2 || *end != '\0')
            throw SourceError{where(source, static_cast<int>(n) + 1) + ": expected moves and a score"};
        tokens.pop_back();
        std::string key;
        for (const std::string& token : tokens) key += (key.empty() ? "" : " ") + token;
        scores[key] = static_cast<int>(score);
    }
    return scores;
}

// build_book(dir) merges the lines of the book source, each cut after
// BOOK_DEPTH plies, into the tree and returns the book file's records.
std::vector<uint8_t> build_book(const std::string& dir) {
    const std::string source = "book.txt";
    std::vector<std::string> lines = split_lines(read_source(dir + "/" + source));
    const std::map<std::string, int> scores = read_book_scores(dir);
    BookNode root;

    // Step 1. Merge every line into the tree, counting the lines through
    // each move (a follow-only line, marked "~", is merged but not counted).
    int line_total = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string place = where(source, static_cast<int>(n) + 1);
        std::istringstream words(lines[n].substr(0, lines[n].find('#')));
        std::string token;
        BookNode* node = &root;
        int plies = 0;
        int counted = 1;
        std::string line_so_far;  // the moves merged so far, as book_scores.txt names them
        while (words >> token) {
            if (token == "~" && plies == 0 && counted == 1) {
                counted = 0;
                continue;
            }
            int from = token.size() == 4 ? parse_book_square(token, 0) : 0;
            int to = token.size() == 4 ? parse_book_square(token, 2) : 0;
            if (from == 0 || to == 0 || from == to)
                throw SourceError{place + ": \"" + token + "\" is no move like e2e4"};
            if (++plies > BOOK_DEPTH) continue;
            line_so_far += (line_so_far.empty() ? "" : " ") + token;
            int code = from * 100 + to;
            auto found = std::find_if(node->moves.begin(), node->moves.end(),
                                      [code](const BookMove& move) { return move.code == code; });
            if (found == node->moves.end()) {
                node->moves.push_back(BookMove{code, 0, 0, std::make_unique<BookNode>()});
                found = node->moves.end() - 1;
                const auto score = scores.find(line_so_far);
                if (score != scores.end()) {
                    found->scored = true;
                    found->score = score->second;
                }
            }
            ++found->lines;
            found->counted += counted;
            node = found->next.get();
        }
        if (plies == 0 && counted == 0) throw SourceError{place + ": a \"~\" line needs moves"};
        if (plies > 0) ++line_total;
    }
    if (line_total == 0) throw SourceError{source + ": the book holds no line"};

    // Step 2. Put the moves of every node in order, most counted first
    // (then most lines, then first written), and give every node with moves
    // its records, breadth first from record 1 for the root. Every record
    // number must fit 16 bits.
    std::vector<BookNode*> order{&root};
    int next_record = 1;
    for (size_t i = 0; i < order.size(); ++i) {
        BookNode* node = order[i];
        std::stable_sort(node->moves.begin(), node->moves.end(), [](const BookMove& a, const BookMove& b) {
            return a.counted != b.counted ? a.counted > b.counted : a.lines > b.lines;
        });
        node->record = next_record;
        next_record += 1 + 3 * static_cast<int>(node->moves.size());
        if (next_record - 1 > BOOK_MAX_RECORD)
            throw SourceError{source + ": the book needs more than " + std::to_string(BOOK_MAX_RECORD) +
                              " records (16-bit record numbers); cut the lines shorter"};
        for (BookMove& move : node->moves)
            if (!move.next->moves.empty()) order.push_back(move.next.get());
    }

    // Step 3. Write the nodes: count, then code, weight and next node.
    std::vector<uint8_t> bytes;
    for (BookNode* node : order) {
        std::vector<int> weights = node_weights(*node);
        append_int16(bytes, static_cast<int>(node->moves.size()));
        for (size_t j = 0; j < node->moves.size(); ++j) {
            const BookMove& move = node->moves[j];
            append_int16(bytes, move.code);
            append_int16(bytes, weights[j]);
            append_int16(bytes, move.next->moves.empty() ? 0 : move.next->record);
        }
    }
    return bytes;
}

// check_start_material(files) refuses a start position whose non-pawn
// material and material balance (records 126 and 127) do not add up from
// its board with the piece values of the evaluation tables: a change of
// the values must be carried into the position.
void check_start_material(const std::vector<OutputFile>& files) {
    const std::vector<uint8_t>* position = nullptr;
    const std::vector<uint8_t>* evaluation = nullptr;
    for (const OutputFile& file : files) {
        if (file.name == STANDARD_POSITION_FILE) position = &file.bytes;
        if (file.name == EVALUATION_FILE) evaluation = &file.bytes;
    }
    if (!position || !evaluation) return;
    auto record = [](const std::vector<uint8_t>& bytes, int n) {
        return static_cast<int>(static_cast<int16_t>(bytes[2 * (n - 1)] | (bytes[2 * (n - 1) + 1] << 8)));
    };
    // record(bytes, n) counts from 1, the layout's indices from 0.
    int non_pawn = 0, balance = 0;
    for (int cell = 0; cell < POS_HALF_MOVES; ++cell) {
        const int code = record(*position, cell + 1);
        const int type = code < 0 ? -code : code;
        if (type < 1 || type > 6) continue;
        const int value = record(*evaluation, EV_PIECE_VALUE + type + 1);
        balance += code > 0 ? value : -value;
        if (type != 1) non_pawn += value;
    }
    const int stored_non_pawn = record(*position, POS_NON_PAWN + 1);
    const int stored_material = record(*position, POS_MATERIAL + 1);
    if (stored_non_pawn != non_pawn || stored_material != balance)
        throw SourceError{"start_position.txt: non_pawn_material " + std::to_string(stored_non_pawn) +
                          " and material " + std::to_string(stored_material) + " must be " +
                          std::to_string(non_pawn) + " and " + std::to_string(balance) +
                          " by the piece values of evaluation.txt"};
}

// generated_source(files) is the C++ source holding the default files.
std::string generated_source(const std::vector<OutputFile>& files) {
    std::ostringstream out;
    out << "// Generated by make_data from the sources in data/; do not edit.\n"
        << "#include \"files/default_files.h\"\n\n#include <cstring>\n\nnamespace {\n";
    for (size_t f = 0; f < files.size(); ++f) {
        out << "const uint8_t file_" << f << "[] = {  // " << files[f].name << "\n";
        const std::vector<uint8_t>& bytes = files[f].bytes;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (i % 16 == 0) out << "   ";
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02X,", bytes[i]);
            out << hex;
            if (i % 16 == 15 || i + 1 == bytes.size()) out << "\n";
        }
        out << "};\n";
    }
    out << "}  // namespace\n\nconst DefaultFile default_files[] = {\n";
    for (size_t f = 0; f < files.size(); ++f)
        out << "    {\"" << files[f].name << "\", file_" << f << ", sizeof file_" << f << "},\n";
    out << "};\n\nconst int default_file_count = " << files.size() << ";\n\n"
        << "const DefaultFile* find_default_file(const char* name) {\n"
        << "    for (const DefaultFile& file : default_files)\n"
        << "        if (std::strcmp(file.name, name) == 0) return &file;\n"
        << "    return nullptr;\n}\n";
    return out.str();
}

// write_bytes(path, bytes) writes a whole file or raises a SourceError.
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw SourceError{path + ": cannot be written"};
}

}  // namespace

// main builds every default file, then writes the generated source and,
// when asked, the binary files.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: make_data DATA_DIR OUT.cpp [FOLDER]\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        // Step 1. Build every file in memory; any fault stops here.
        std::vector<OutputFile> files;
        for (const IntegerFile& file : INTEGER_FILES) files.push_back({file.output, build_integer_file(dir, file)});
        for (const MessageFile& file : MESSAGE_FILES) files.push_back({file.output, build_message_file(dir, file)});
        files.push_back({BOOK_FILE, build_book(dir)});
        check_start_material(files);
        // The first lastpos.tnl, the editor's base position, is the standard position.
        for (size_t f = 0; f < files.size(); ++f)
            if (files[f].name == STANDARD_POSITION_FILE) {
                files.push_back({SET_UP_POSITION_FILE, files[f].bytes});
                break;
            }

        // Step 2. Write the generated source and the binary files.
        std::string text = generated_source(files);
        write_bytes(argv[2], std::vector<uint8_t>(text.begin(), text.end()));
        if (argc == 4)
            for (const OutputFile& file : files) write_bytes(std::string(argv[3]) + "/" + file.name, file.bytes);
    } catch (const SourceError& error) {
        std::fprintf(stderr, "make_data: %s\n", error.text.c_str());
        return 1;
    }
    return 0;
}
