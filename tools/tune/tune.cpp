// tarnolis_tune: fits the evaluation tables to the results of games.
//
//   tarnolis_tune quiet [--every N] GAMES... > POSITIONS.epd
//   tarnolis_tune error EVALUATION.txt POSITIONS.epd
//   tarnolis_tune fit [--keep-squares] [--spread S] [--fold F] EVALUATION.txt POSITIONS.epd OUT.txt [START_POSITION.txt [OUT_START.txt]]
//
// quiet reads positions of games ("FEN | result" lines, each game closed by
// a line "# game K NAME RESULT ...", as tools/tune/play_games.js and
// pgn_positions.js write them) and keeps the quiet ones, where the side to
// move is not in check and no capture changes the capture search's value
// from the static score: a position the search would score as it stands.
// It writes them (or every N-th of each game) as EPD, each with its move counters (the evaluation counts
// development by the move number), the game's result and the game's name:
//   FEN-4-FIELDS hmvc H; fmvn F; c9 "1-0"; id "d5-n3000/17";
//
// error and fit score every position with the program's own evaluate()
// on the tables of an evaluation source (data/evaluation.txt) and measure
// the mean squared error between the game's result (1, 1/2, 0 for white)
// and 1 / (1 + 10^(-K x score / 400)), K chosen once to fit the tables as
// they are. fit lowers the error by local search over square_table, the
// white pawn table (the black one is kept its mirror), and the values of
// rook, bishop and queen, each table entry within S (24) of its value
// before the fit (square_table the same in all four quarters of the board), and writes the source again with the new numbers
// in place of the old (the comments stay as they are: bring them up to date
// by hand). A position belongs to the held-out fifth when its game's number
// leaves the remainder F (0) by 5; fit never looks at those, and prints the error on
// both parts before and after. With START_POSITION.txt it writes the start
// position's source again too, with its non-pawn material (record 126 of
// zaklpos.tnl) worked out from the new piece values.
//
// Constraints the evaluation relies on, which fit keeps: the pawn is 100,
// the king 0, the knight exactly 340 and the bishop 341..360 (the draw rule
// compares the non-pawn material with 360, 680 and 720); square_table is
// the same seen from either side (rank r and rank 9 - r hold one value, as
// knights and kings of both colours read it); every entry stays within
// bounds small enough that no sum of the evaluation can leave 16 bits.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/evaluate.h"
#include "engine/search.h"
#include "files/data_formats.h"
#include "files/position_records.h"
#include "state/fen.h"
#include "state/game_end.h"
#include "state/game_state.h"
#include "state/rules.h"

namespace {

// ---- constants ----

// Bounds of the tuned entries. With them the largest material (nine queens,
// two rooks, bishops and knights against a bare king) and the largest
// positional sum stay far inside 16 bits and below the mate scores.
constexpr int SQUARE_LOW = -40, SQUARE_HIGH = 60;
constexpr int PAWN_LOW = -40, PAWN_HIGH = 160;
constexpr int ROOK_LOW = 400, ROOK_HIGH = 700;
constexpr int BISHOP_LOW = 341, BISHOP_HIGH = 360;
constexpr int QUEEN_LOW = 800, QUEEN_HIGH = 1250;
constexpr int KNIGHT_VALUE = 340;

// The worst score the evaluation may reach: no mate score comes near it.
constexpr int SAFE_SCORE = 30000;

// Positions scored beyond this are decided games; they teach the fit
// nothing about the tables.
constexpr int DECIDED_SCORE = 2500;

// How far a tuned quantity may move from its value before the fit.
constexpr int DEFAULT_SPREAD = 24;

// Every fifth game is held out.
constexpr int HELD_OUT_EVERY = 5;

// ---- types ----

// One position: the part of the game state evaluate() reads, as a set-up
// from its FEN leaves it, and the game's result for white.
struct Position {
    int16_t board[BOARD_CELLS];
    PieceEntry white[PIECE_SLOTS];
    PieceEntry black[PIECE_SLOTS];
    int16_t side;
    int16_t half_moves;
    int16_t ep;
    double result;
    bool held_out;
};

// An evaluation source: its lines, and where each number stands in them.
struct Source {
    std::vector<std::string> lines;
    std::vector<int> values;  // the records in order
    struct Place {
        size_t line;
        int first;  // the record of the first number on the line
        int count;
    };
    std::vector<Place> places;
};

// One tuned quantity: the records that carry it (a square and its mirror,
// a white pawn and its black mirror) and its bounds.
struct Parameter {
    std::vector<int> records;
    int low, high;
    std::string name;
};

// ---- variables ----

double scale_k = 1.0;  // the logistic curve's steepness
int held_out_fold = 0;  // games whose number leaves this remainder by 5 are held out
bool keep_squares = false;  // square_table stays as it is

// ---- functions ----

[[noreturn]] void fail(const std::string& text) {
    std::fprintf(stderr, "tarnolis_tune: %s\n", text.c_str());
    std::exit(1);
}

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail(path + ": cannot be read");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// read_source(path) reads an integer source of the data builder's format:
// "@name count" opens a table, whole numbers follow, '#' starts a comment.
Source read_source(const std::string& path) {
    Source source;
    source.lines = read_lines(path);
    for (size_t n = 0; n < source.lines.size(); ++n) {
        const std::string code = source.lines[n].substr(0, source.lines[n].find('#'));
        std::istringstream words(code);
        std::string word;
        const int first = static_cast<int>(source.values.size());
        int count = 0;
        while (words >> word) {
            if (word[0] == '@') {
                words >> word;  // the count
                continue;
            }
            source.values.push_back(std::atoi(word.c_str()));
            ++count;
        }
        if (count > 0) source.places.push_back({n, first, count});
    }
    return source;
}

// write_source(source, path, original) writes the source again; a number
// line whose numbers differ from original is written anew in the layout of
// the builder's sources (a row of a table in columns of four, a short row
// with single blanks), its comment kept.
void write_source(const Source& source, const std::string& path, const std::vector<int>& original) {
    std::vector<std::string> lines = source.lines;
    for (const Source::Place& place : source.places) {
        bool changed = false;
        for (int k = 0; k < place.count; ++k)
            changed = changed || source.values[place.first + k] != original[place.first + k];
        if (!changed) continue;
        std::string& line = lines[place.line];
        const size_t hash = line.find('#');
        const std::string comment = hash == std::string::npos ? "" : line.substr(hash);
        std::string numbers = place.count > 7 ? "" : " ";
        for (int k = 0; k < place.count; ++k) {
            char text[16];
            std::snprintf(text, sizeof text, place.count > 7 ? "%4d" : " %d", source.values[place.first + k]);
            numbers += text;
        }
        if (!comment.empty()) numbers += "    " + comment;
        line = numbers;
    }
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << "\n";
    if (!out) fail(path + ": cannot be written");
}

// install(values) puts the records into the game state's tables.
void install(const std::vector<int>& values) {
    std::vector<int16_t> records(values.begin(), values.end());
    evaluation_from_records(records.data());
}

// restore(p) makes the position the game state at ply 0, its material
// counted with the piece values installed.
void restore(const Position& p) {
    std::memcpy(board, p.board, sizeof board);
    std::memcpy(white_pieces, p.white, sizeof white_pieces);
    std::memcpy(black_pieces, p.black, sizeof black_pieces);
    side_to_move = p.side;
    half_move_count = p.half_moves;
    ply = 0;
    ep_square[0] = p.ep;
    castled[WHITE] = castled[BLACK] = 0;
    int balance = 0, non_pawn = 0;
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        for (int colour = 0; colour < 2; ++colour) {
            const PieceEntry& e = colour == 0 ? p.white[slot] : p.black[slot];
            if (e.square == NO_SQUARE) continue;
            const int type = std::abs(e.code);
            const int value = piece_value[type];
            balance += (colour == 0) == (p.side > 0) ? value : -value;
            if (type != PAWN) non_pawn += value;
        }
    }
    material[0] = static_cast<int16_t>(balance);
    non_pawn_material[0] = static_cast<int16_t>(non_pawn);
}

// white_score() is evaluate() of the game state, from white's side.
int white_score() {
    const int s = evaluate(NO_SCORE, KING_TAKEN, side_to_move);
    return side_to_move > 0 ? s : -s;
}

// snapshot(result, held_out) keeps the game state's position.
Position snapshot(double result, bool held_out) {
    Position p{};
    std::memcpy(p.board, board, sizeof board);
    std::memcpy(p.white, white_pieces, sizeof p.white);
    std::memcpy(p.black, black_pieces, sizeof p.black);
    p.side = side_to_move;
    p.half_moves = half_move_count;
    p.ep = ep_square[0];
    p.result = result;
    p.held_out = held_out;
    return p;
}

// set_up(fen, error) sets the position as the program's fronts set up a
// FEN: the empty list entries count as moved.
bool set_up(const std::string& fen, std::string& error) {
    if (!set_position_from_fen(fen, error)) return false;
    mark_empty_entries_moved();
    return true;
}

double result_of(const std::string& text) {
    if (text == "1-0") return 1.0;
    if (text == "0-1") return 0.0;
    if (text == "1/2-1/2") return 0.5;
    return -1.0;
}

// is_quiet() tells whether the position at ply 0 is one the capture search
// scores as it stands: not in check, no capture or promotion that raises
// the value above the static score.
bool is_quiet() {
    const int16_t stand = evaluate(NO_SCORE, KING_TAKEN, side_to_move);
    if (in_check != 0 || std::abs(stand) >= DECIDED_SCORE) return false;
    ply_limit = 3;
    move_list_top = 0;
    ply_first_move[0] = 0;
    const int16_t value = search(NO_SCORE, KING_TAKEN, 0);
    return value == stand;
}

// command_quiet(every, files) writes the quiet positions of the games as
// EPD, of each game every every-th (from the game's number modulo every).
int command_quiet(int every, const std::vector<std::string>& files) {
    load_default_evaluation_tables();
    long kept = 0, seen = 0;
    for (const std::string& file : files) {
        std::vector<std::string> game;  // the FENs of the game in hand
        for (const std::string& line : read_lines(file)) {
            if (line.rfind("# game ", 0) == 0) {
                std::istringstream words(line.substr(7));
                std::string number, name, result;
                words >> number >> name >> result;
                int quiet_seen = 0;
                for (const std::string& fen : game) {
                    ++seen;
                    std::string error;
                    if (!set_up(fen, error)) continue;
                    if (!is_quiet()) continue;
                    if ((quiet_seen++ + std::atoi(number.c_str())) % every != 0) continue;
                    std::istringstream fields(fen);
                    std::string placement, side, castling, ep, hmvc, fmvn;
                    fields >> placement >> side >> castling >> ep >> hmvc >> fmvn;
                    std::printf("%s %s %s %s hmvc %s; fmvn %s; c9 \"%s\"; id \"%s/%s\";\n", placement.c_str(),
                                side.c_str(), castling.c_str(), ep.c_str(), hmvc.c_str(), fmvn.c_str(),
                                result.c_str(), name.c_str(), number.c_str());
                    ++kept;
                }
                game.clear();
                continue;
            }
            const size_t bar = line.find(" | ");
            if (bar != std::string::npos) game.push_back(line.substr(0, bar));
        }
    }
    std::fprintf(stderr, "tarnolis_tune: %ld quiet positions kept of %ld\n", kept, seen);
    return 0;
}

// opcode(line, name) is the operand of an EPD opcode, "" when absent.
std::string opcode(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + " ");
    if (at == std::string::npos) return "";
    const size_t from = at + name.size() + 2;
    std::string value = line.substr(from, line.find(';', from) - from);
    if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

// read_positions(path) reads an EPD file of command_quiet's making.
std::vector<Position> read_positions(const std::string& path) {
    std::vector<Position> positions;
    for (const std::string& line : read_lines(path)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string placement, side, castling, ep;
        words >> placement >> side >> castling >> ep;
        const std::string fen = placement + " " + side + " " + castling + " " + ep + " " + opcode(line, "hmvc") +
                                " " + opcode(line, "fmvn");
        const double result = result_of(opcode(line, "c9"));
        const std::string id = opcode(line, "id");
        const int game = std::atoi(id.substr(id.find('/') + 1).c_str());
        std::string error;
        if (result < 0 || !set_up(fen, error)) fail(path + ": bad position: " + line);
        positions.push_back(snapshot(result, game % HELD_OUT_EVERY == held_out_fold));
    }
    return positions;
}

double expected(double score) { return 1.0 / (1.0 + std::pow(10.0, -scale_k * score / 400.0)); }

// mean_error(positions, held_out) is the mean squared error of the held-out
// part or of the rest, on the tables installed.
double mean_error(const std::vector<Position>& positions, bool held_out) {
    double sum = 0;
    long n = 0;
    for (const Position& p : positions) {
        if (p.held_out != held_out) continue;
        restore(p);
        const double e = p.result - expected(white_score());
        sum += e * e;
        ++n;
    }
    return n > 0 ? sum / static_cast<double>(n) : 0.0;
}

// fit_k(positions) chooses the curve's steepness for the tables as they
// are, on the positions fitted.
void fit_k(const std::vector<Position>& positions) {
    double low = 0.1, high = 3.0;
    for (int step = 0; step < 40; ++step) {
        const double a = low + (high - low) / 3, b = high - (high - low) / 3;
        scale_k = a;
        const double ea = mean_error(positions, false);
        scale_k = b;
        const double eb = mean_error(positions, false);
        if (ea < eb) high = b; else low = a;
    }
    scale_k = (low + high) / 2;
}

// parameters() is the tuned quantities and their records.
std::vector<Parameter> parameters() {
    std::vector<Parameter> list;
    // square_table: a square of the quarter a1..d4 and its mirrors in the
    // other three quarters.
    for (int rank = 1; rank <= (keep_squares ? 0 : 4); ++rank)
        for (int file = 1; file <= 4; ++file) {
            std::vector<int> records;
            for (int r : {rank, 9 - rank})
                for (int f : {file, 9 - file}) records.push_back(EV_SQUARE_TABLE + 10 * (r + 1) + f);
            list.push_back({records, SQUARE_LOW, SQUARE_HIGH, "square " + std::to_string(10 * (rank + 1) + file)});
        }
    // A white pawn on s and a black pawn on its mirror.
    for (int rank = 2; rank <= 7; ++rank)
        for (int file = 1; file <= 8; ++file) {
            const int s = 10 * (rank + 1) + file;
            const int mirror = 10 * (9 - rank + 1) + file;
            list.push_back({{EV_WHITE_PAWNS + s, EV_BLACK_PAWNS + mirror}, PAWN_LOW, PAWN_HIGH,
                            "pawn " + std::to_string(s)});
        }
    list.push_back({{EV_PIECE_VALUE + ROOK}, ROOK_LOW, ROOK_HIGH, "rook"});
    list.push_back({{EV_PIECE_VALUE + BISHOP}, BISHOP_LOW, BISHOP_HIGH, "bishop"});
    list.push_back({{EV_PIECE_VALUE + QUEEN}, QUEEN_LOW, QUEEN_HIGH, "queen"});
    return list;
}

// check_constraints(values) refuses tables the evaluation cannot rely on.
void check_constraints(const std::vector<int>& v) {
    const int* value = v.data() + EV_PIECE_VALUE;
    if (value[PAWN] != 100 || value[KING] != 0 || value[KNIGHT] != KNIGHT_VALUE || value[BISHOP] < BISHOP_LOW ||
        value[BISHOP] > BISHOP_HIGH)
        fail("the pawn must be 100, the king 0, the knight 340 and the bishop 341..360");
    int square_max = 0, pawn_max = 0;
    for (int s = A1; s <= H8; ++s) {
        if (!is_playing_square(s)) continue;
        const int mirror = 10 * (11 - s / 10) + s % 10;
        if (v[EV_SQUARE_TABLE + s] != v[EV_SQUARE_TABLE + mirror] ||
            v[EV_SQUARE_TABLE + s] != v[EV_SQUARE_TABLE + 10 * (s / 10) + 9 - s % 10])
            fail("square_table is not the same from every side");
        square_max = std::max(square_max, std::abs(v[EV_SQUARE_TABLE + s]));
        if (s >= 31 && s <= 88) {
            if (v[EV_WHITE_PAWNS + s] != v[EV_BLACK_PAWNS + mirror]) fail("the black pawn table is not the white one mirrored");
            pawn_max = std::max(pawn_max, std::abs(v[EV_WHITE_PAWNS + s]));
        }
    }
    // The largest score: every pawn of one side promoted to a queen against a
    // bare king, and every positional term at its largest (kings pay four
    // times their square, knights get half of theirs, pawns their table and
    // at most 8 x 48 of passed-pawn terms, a few hundred for the rest).
    const int largest_material = 9 * value[QUEEN] + 2 * (value[ROOK] + value[BISHOP] + value[KNIGHT]);
    const int largest_positional = 2 * 4 * square_max + 4 * square_max + 16 * (pawn_max + 8 * 48) + 2000;
    if (largest_material + largest_positional >= SAFE_SCORE) fail("the tables allow a score near 16 bits");
}

// command_error(source, epd) prints the error of the tables on the positions.
int command_error(const std::string& source_path, const std::string& epd) {
    load_default_evaluation_tables();
    Source source = read_source(source_path);
    if (static_cast<int>(source.values.size()) != EVALUATION_RECORDS) fail(source_path + ": not an evaluation source");
    install(source.values);
    const std::vector<Position> positions = read_positions(epd);
    fit_k(positions);
    std::printf("K %.4f  error fitted part %.6f  held-out %.6f  (%zu positions)\n", scale_k,
                mean_error(positions, false), mean_error(positions, true), positions.size());
    return 0;
}

// command_fit(...) fits the tables and writes the sources again.
int command_fit(const std::string& source_path, const std::string& epd, const std::string& out,
                const std::string& start_path, const std::string& start_out, int spread) {
    // Step 1. The tables as they are, the positions, and the curve.
    load_default_evaluation_tables();
    Source source = read_source(source_path);
    if (static_cast<int>(source.values.size()) != EVALUATION_RECORDS) fail(source_path + ": not an evaluation source");
    check_constraints(source.values);
    install(source.values);
    const std::vector<Position> positions = read_positions(epd);
    fit_k(positions);
    const double before_fit = mean_error(positions, false), before_held = mean_error(positions, true);
    std::printf("K %.4f; before: error fitted part %.6f, held-out %.6f (%zu positions)\n", scale_k, before_fit,
                before_held, positions.size());
    std::fflush(stdout);

    // Step 2. Local search: each quantity a step up or down while that
    // lowers the error on the fitted part, the steps halving from 8 to 1.
    std::vector<int>& v = source.values;
    const std::vector<int> original = v;
    std::vector<Parameter> params = parameters();
    // Each table entry stays within the spread of its value before the fit:
    // what the games can tell apart is a correction of the tables, not new
    // tables (the positions of a few thousand games leave most entries
    // seen too rarely to be set on their own).
    // The piece values keep their own bounds.
    for (Parameter& p : params) {
        if (p.records[0] >= EV_PIECE_VALUE) continue;
        p.low = std::max(p.low, original[p.records[0]] - spread);
        p.high = std::min(p.high, original[p.records[0]] + spread);
    }
    double best = before_fit;
    for (int step = 8; step >= 1; step /= 2) {
        for (int pass = 0; pass < 10; ++pass) {
            bool improved = false;
            for (const Parameter& p : params) {
                for (int direction : {+1, -1}) {
                    const int old = v[p.records[0]];
                    const int next = std::clamp(old + direction * step, p.low, p.high);
                    if (next == old) continue;
                    for (int r : p.records) v[r] = next;
                    install(v);
                    const double e = mean_error(positions, false);
                    if (e < best) {
                        best = e;
                        improved = true;
                        break;
                    }
                    for (int r : p.records) v[r] = old;
                }
            }
            install(v);
            std::printf("step %d pass %d: error fitted part %.6f\n", step, pass + 1, best);
            std::fflush(stdout);
            if (!improved) break;
        }
    }

    // Step 3. The result, checked, measured and written.
    check_constraints(v);
    install(v);
    std::printf("after: error fitted part %.6f, held-out %.6f (before %.6f, %.6f)\n", mean_error(positions, false),
                mean_error(positions, true), before_fit, before_held);
    std::printf("piece values: rook %d bishop %d knight %d queen %d\n", v[EV_PIECE_VALUE + ROOK],
                v[EV_PIECE_VALUE + BISHOP], v[EV_PIECE_VALUE + KNIGHT], v[EV_PIECE_VALUE + QUEEN]);
    write_source(source, out, original);

    // Step 4. The start position's non-pawn material from the new values.
    if (!start_path.empty()) {
        Source start = read_source(start_path);
        const int non_pawn = 2 * (2 * v[EV_PIECE_VALUE + ROOK] + 2 * v[EV_PIECE_VALUE + BISHOP] +
                                  2 * v[EV_PIECE_VALUE + KNIGHT] + v[EV_PIECE_VALUE + QUEEN]);
        const std::vector<int> start_original = start.values;
        start.values[POS_NON_PAWN] = non_pawn;
        write_source(start, start_out.empty() ? start_path : start_out, start_original);
        std::printf("start position: non-pawn material %d\n", non_pawn);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 4 && args[0] == "quiet" && args[1] == "--every")
        return command_quiet(std::max(1, std::atoi(args[2].c_str())), {args.begin() + 3, args.end()});
    if (args.size() >= 2 && args[0] == "quiet") return command_quiet(1, {args.begin() + 1, args.end()});
    if (args.size() == 3 && args[0] == "error") return command_error(args[1], args[2]);
    if (args.size() >= 4 && args[0] == "fit") {
        std::vector<std::string> rest(args.begin() + 1, args.end());
        int spread = DEFAULT_SPREAD;
        while (!rest.empty() && rest[0] == "--keep-squares") {
            keep_squares = true;
            rest.erase(rest.begin());
        }
        while (rest.size() >= 2 && (rest[0] == "--spread" || rest[0] == "--fold")) {
            const int value = std::max(0, std::atoi(rest[1].c_str()));
            if (rest[0] == "--spread") spread = value; else held_out_fold = value % HELD_OUT_EVERY;
            rest.erase(rest.begin(), rest.begin() + 2);
        }
        if (rest.size() >= 3 && rest.size() <= 5)
            return command_fit(rest[0], rest[1], rest[2], rest.size() > 3 ? rest[3] : "", rest.size() > 4 ? rest[4] : "",
                               spread);
    }
    std::fprintf(stderr,
                 "usage: tarnolis_tune quiet [--every N] GAMES... > POSITIONS.epd\n"
                 "       tarnolis_tune error EVALUATION.txt POSITIONS.epd\n"
                 "       tarnolis_tune fit [--keep-squares] [--spread S] [--fold F] EVALUATION.txt POSITIONS.epd OUT.txt [START_POSITION.txt [OUT_START.txt]]\n");
    return 2;
}
