// Start-up, the data files and shut-down: the order in which the program
// comes up, the loading of the evaluation tables and of positions, the
// replay of the stored game, and the checks that keep a damaged data file
// from taking the program off its board or out of its tables.
#include "control/startup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/command_loop.h"
#include "control/default_files.h"
#include "control/messages.h"
#include "control/move_entry.h"
#include "platform/console.h"
#include "platform/presenter.h"
#include "platform/random.h"
#include "platform/record_file.h"
#include "platform/sys_clock.h"
#include "screen/board.h"
#include "screen/frame.h"
#include "state/game_state.h"

namespace {

// ---- constants ----

// Records of the game record file.
constexpr int GAME_COUNT = 1;       // half-moves stored
constexpr int GAME_START_FLAG = 2;  // 1: the game started from lastpos.tnl

// Where the tables lie in the evaluation file (0-based record index).
constexpr int EV_SQUARE_TABLE = 0;
constexpr int EV_WHITE_PAWNS = 99;
constexpr int EV_BLACK_PAWNS = 188;
constexpr int EV_PIECE_VALUE = 277;
constexpr int EV_DIRECTIONS = 284;
constexpr int EV_MOVE_RULES = 300;

// Where the parts lie in a position file (0-based record index).
constexpr int POS_HALF_MOVES = 120;
constexpr int POS_CASTLED = 121;  // black, unused entry, white
constexpr int POS_EP_SQUARE = 124;
constexpr int POS_NON_PAWN = 125;
constexpr int POS_MATERIAL = 126;
constexpr int POS_FIRST_MOVE = 127;
constexpr int POS_PLY = 128;
constexpr int POS_SIDE = 129;
constexpr int POS_STOP = 130;
constexpr int POS_CURSOR = 131;
constexpr int POS_WHITE_LIST = 132;
constexpr int POS_BLACK_LIST = 180;
constexpr int POS_FIRST_LIST_RECORD = 133;  // records 1..132 come before the lists

// The offsets a king and a knight step by.
constexpr int KING_STEPS[8] = {1, -1, 10, -10, 9, -9, 11, -11};
constexpr int KNIGHT_JUMPS[8] = {8, -8, 12, -12, 19, -19, 21, -21};

// The row of the board area above the board, where a damaged file is named.
constexpr int NOTICE_ROW = 4;
constexpr int NOTICE_COLOUR = 12;

const char* const EVALUATION_FILE = "oceneni.tnl";
const char* const STANDARD_POSITION_FILE = "zaklpos.tnl";
const char* const SET_UP_POSITION_FILE = "lastpos.tnl";
const char* const GAME_FILE = "aktuagam.tnl";
const char* const SETTINGS_FILE = "tarnolis.ini";
const char* const LEVEL_FILE = "level.dat";
const char* const COORDINATE_FILE = "sour-xy.dat";
const char* const BOOK_FILE = "tarnolis.teo";

// ---- types ----

// Sets replaying for its lifetime, so every way out of a replay clears it.
struct ReplayFlag {
    ReplayFlag() { replaying = 1; }
    ~ReplayFlag() { replaying = 0; }
    ReplayFlag(const ReplayFlag&) = delete;
    ReplayFlag& operator=(const ReplayFlag&) = delete;
};

// ---- variables ----

// Names of the data files found damaged since the last notice was shown.
std::vector<std::string> damaged_files;

// ---- prototypes ----

bool is_playing_square(int cell);
bool is_permutation_of(const int16_t* values, const int* wanted);
bool run_holds_only(const int16_t* directions, int first, int last, bool orthogonal);
bool built_in_records(const char* name, int16_t* records, int count);
int16_t built_in_record(const char* name, int record);
void note_damaged_file(const char* name, const std::string& reason);
void show_damage_notice();
void install_evaluation(const int16_t* records);
void install_position(const int16_t* records);

// ---- functions ----

// is_playing_square(cell) tells whether a cell of the 10 x 12 board is one
// of the 64 squares.
bool is_playing_square(int cell) {
    int row = cell / 10;
    int file = cell % 10;
    return cell >= 0 && cell < BOARD_CELLS && row >= 2 && row <= 9 && file >= 1 && file <= 8;
}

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

// built_in_records(name, records, count) fills records with the first count
// records of the built-in file; false when it is missing or short.
bool built_in_records(const char* name, int16_t* records, int count) {
    const DefaultFile* file = find_default_file(name);
    if (!file || file->size < static_cast<size_t>(2 * count)) return false;
    for (int i = 0; i < count; ++i)
        records[i] = static_cast<int16_t>(file->bytes[2 * i] | (file->bytes[2 * i + 1] << 8));
    return true;
}

// built_in_record(name, record) is one record of a built-in file (0 when
// there is none).
int16_t built_in_record(const char* name, int record) {
    const DefaultFile* file = find_default_file(name);
    if (!file || record < 1 || file->size < static_cast<size_t>(2 * record)) return 0;
    size_t at = static_cast<size_t>(2 * (record - 1));
    return static_cast<int16_t>(file->bytes[at] | (file->bytes[at + 1] << 8));
}

// note_damaged_file(name, reason) reports a damaged data file on standard
// error at once and keeps its name for the notice on the screen.
void note_damaged_file(const char* name, const std::string& reason) {
    std::fprintf(stderr, "tarnolis: %s is damaged (%s); the built-in contents are used instead\n", name,
                 reason.c_str());
    damaged_files.push_back(name);
}

// show_damage_notice() names the damaged files on the free row above the
// board, where neither the board nor the frame draws, and forgets them.
void show_damage_notice() {
    if (damaged_files.empty()) return;
    std::string text = "Damaged, built-in data used:";
    for (const std::string& name : damaged_files) text += " " + name;
    text.resize(std::min<size_t>(text.size(), 52));
    int old_colour = console::colour();
    console::locate(NOTICE_ROW, 1);
    console::set_colour(NOTICE_COLOUR);
    console::print(text);
    console::set_colour(old_colour);
    damaged_files.clear();
}

// install_evaluation(records) copies the 321 records of an evaluation file
// into the rule and value tables.
void install_evaluation(const int16_t* records) {
    for (int i = 0; i < 99; ++i) square_table[i] = records[EV_SQUARE_TABLE + i];
    for (int i = 0; i < 89; ++i) white_pawn_table[i] = records[EV_WHITE_PAWNS + i];
    for (int i = 0; i < 89; ++i) black_pawn_table[i] = records[EV_BLACK_PAWNS + i];
    for (int i = 0; i < 7; ++i) piece_value[i] = records[EV_PIECE_VALUE + i];
    for (int i = 0; i < 16; ++i) direction_table[i] = records[EV_DIRECTIONS + i];
    for (int t = 0; t < 7; ++t) {
        move_rules[t].first_direction = records[EV_MOVE_RULES + 3 * t];
        move_rules[t].last_direction = records[EV_MOVE_RULES + 3 * t + 1];
        move_rules[t].slides = records[EV_MOVE_RULES + 3 * t + 2];
    }
}

// install_position(records) copies the 228 records of a position file into
// the board, the piece lists and the depth-0 entries of the game state.
void install_position(const int16_t* records) {
    for (int cell = 0; cell < BOARD_CELLS; ++cell) board[cell] = records[cell];
    half_move_count = records[POS_HALF_MOVES];
    castled[-1] = records[POS_CASTLED];
    castled[0] = records[POS_CASTLED + 1];
    castled[1] = records[POS_CASTLED + 2];
    ep_square[0] = records[POS_EP_SQUARE];
    non_pawn_material[0] = records[POS_NON_PAWN];
    material[0] = records[POS_MATERIAL];
    ply_first_move[0] = records[POS_FIRST_MOVE];
    ply = records[POS_PLY];
    side_to_move = records[POS_SIDE];
    search_stop = records[POS_STOP];
    cursor_square = records[POS_CURSOR];
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        const int16_t* white = records + POS_WHITE_LIST + 3 * slot;
        const int16_t* black = records + POS_BLACK_LIST + 3 * slot;
        white_pieces[slot] = PieceEntry{white[1], white[2], white[0]};
        black_pieces[slot] = PieceEntry{black[1], black[2], black[0]};
    }
}

}  // namespace

// read_setting(record) reads one record of the settings file.
int16_t read_setting(int record) { return record_file::read_int(CH_SETTINGS, record); }

// write_setting(record, value) writes one record of the settings file.
void write_setting(int record, int16_t value) { record_file::write_int(CH_SETTINGS, record, value); }

// restore_default_file(name) writes the built-in contents of a data file
// that is missing or empty; an empty file holds nothing that could be lost.
bool restore_default_file(const char* name) {
    struct stat info;
    if (stat(name, &info) == 0 && info.st_size > 0) return true;
    const DefaultFile* file = find_default_file(name);
    if (!file) return false;
    std::FILE* out = std::fopen(name, "wb");
    bool written = out && std::fwrite(file->bytes, 1, file->size, out) == file->size;
    if (out && std::fclose(out) != 0) written = false;
    if (!written) std::fprintf(stderr, "tarnolis: %s cannot be written in the current folder\n", name);
    return written;
}

// write_missing_data_files() gives every data file that is missing (or
// empty) its built-in contents, before any of them is opened.
void write_missing_data_files() {
    for (int i = 0; i < default_file_count; ++i) restore_default_file(default_files[i].name);
}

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

// level_value_valid(value) tells whether value is a level the level
// command can choose: 3 x (9 x letter + digit) - 2 for A1 .. D9.
bool level_value_valid(int value) { return value >= 1 && value <= 106 && (value + 2) % 3 == 0; }

// load_evaluation_file() reads the evaluation file on channel 1 and closes
// it again; a short or damaged file is reported and the built-in tables
// take its place.
void load_evaluation_file() {
    int16_t records[EVALUATION_RECORDS];
    record_file::open(CH_EVALUATION, EVALUATION_FILE, 2);
    int count = record_file::record_count(CH_EVALUATION);
    for (int i = 0; i < EVALUATION_RECORDS; ++i) records[i] = record_file::read_int(CH_EVALUATION, i + 1);
    record_file::close(CH_EVALUATION);

    std::string reason;
    if (count < EVALUATION_RECORDS) {
        reason = "it holds " + std::to_string(count) + " of its " + std::to_string(EVALUATION_RECORDS) + " records";
    } else if (evaluation_records_valid(records, reason)) {
        install_evaluation(records);
        return;
    }
    note_damaged_file(EVALUATION_FILE, reason);
    load_default_evaluation_tables();
}

// load_default_evaluation_tables() fills the rule and value tables from the
// built-in evaluation file (rook steps 0..3, bishop steps 4..7, knight
// jumps 8..15; pawn 100, rook 500, bishop 350, knight 340, queen 900).
void load_default_evaluation_tables() {
    int16_t records[EVALUATION_RECORDS];
    if (built_in_records(EVALUATION_FILE, records, EVALUATION_RECORDS)) install_evaluation(records);
}

// open_data_files() opens the settings file and, by its language, the
// message file, then the game record, level, coordinate and book files.
void open_data_files() {
    // Step 1. The settings, and the language they name.
    record_file::open(CH_SETTINGS, SETTINGS_FILE, 2);
    int16_t language = read_setting(SET_LANGUAGE);
    if (language < 0 || language > 2) {
        language = FALLBACK_LANGUAGE;
        write_setting(SET_LANGUAGE, language);
    }

    // Step 2. The message file of that language.
    open_message_file(language);

    // Step 3. The files that stay open for the whole run.
    record_file::open(CH_GAME, GAME_FILE, 2);
    record_file::open(CH_LEVELS, LEVEL_FILE, 2);
    record_file::open(CH_COORDINATES, COORDINATE_FILE, 2);
    record_file::open(CH_BOOK, BOOK_FILE, 2);
}

// read_play_settings() brings play_mode and level into memory and mends
// the settings the program uses as indices.
void read_play_settings() {
    // Step 1. The play mode names one of three message texts.
    play_mode = read_setting(SET_PLAY_MODE);
    if (play_mode < 0 || play_mode > 2) {
        play_mode = built_in_record(SETTINGS_FILE, SET_PLAY_MODE);
        write_setting(SET_PLAY_MODE, play_mode);
    }

    // Step 2. The level is a record number of the level file.
    level = read_setting(SET_LEVEL);
    if (!level_value_valid(level)) {
        level = built_in_record(SETTINGS_FILE, SET_LEVEL);
        write_setting(SET_LEVEL, level);
    }

    // Step 3. The square colours are palette entries, and must differ from
    // the grid (8), the outlines (0) and the cursor hatch (1) and from each
    // other, as the colour commands keep them.
    int a = read_setting(SET_COLOUR_A);
    int b = read_setting(SET_COLOUR_B);
    bool a_ok = a >= 2 && a <= 15 && a != 8;
    bool b_ok = b >= 2 && b <= 14 && b != 8;
    if (!a_ok || !b_ok || a == b) {
        write_setting(SET_COLOUR_A, built_in_record(SETTINGS_FILE, SET_COLOUR_A));
        write_setting(SET_COLOUR_B, built_in_record(SETTINGS_FILE, SET_COLOUR_B));
    }
}

// start_program() brings the program up and enters the command loop.
void start_program() {
    // Step 1. Every table starts clear (the evaluation's per-file pawn and
    // rook counters are fixed tables of the game state).
    reset_game_state();

    // Step 2. Graphics, 640 x 480 with 16 colours.
    console::set_graphics_mode();

    // Step 3. Missing data files get their built-in contents; then the
    // settings, the message file of their language and the other files.
    write_missing_data_files();
    open_data_files();

    // Step 4. The random generator starts from the time of day.
    random_gen::seed(static_cast<uint32_t>(sys_clock::seconds_since_midnight()));

    // Step 5. The rule and value tables.
    load_evaluation_file();

    // Step 6. The piece letters; the notation writes no letter for a pawn.
    notation_letter[0] = ' ';
    notation_letter[1] = ' ';
    load_piece_letters();

    // Step 7. Play mode and level.
    read_play_settings();

    // Step 8. The start position of the current game, and its moves.
    load_position(0);

    // Step 9. The board, then the frame and its panels.
    draw_board();
    draw_frame();

    // Step 10. The command loop; it ends the program itself.
    command_loop();
}

// load_position(mode) loads a start position: mode 1 starts a new game from
// the standard position, mode 0 reloads the current game's start position
// and replays its stored moves. A damaged position file is reported and
// the built-in standard position is loaded instead.
void load_position(int mode) {
    // Step 1. Clear the screen.
    console::clear_screen();

    // Step 2. Choose the position file. A new game is a game record without
    // moves that starts from the standard position, with both clocks at 0;
    // all of it is stored at once, so that neither a take-back nor the
    // next start brings the previous game back.
    const char* name = STANDARD_POSITION_FILE;
    if (mode == 1) {
        record_file::write_int(CH_GAME, GAME_COUNT, 0);  // first: the old moves are gone
        record_file::write_int(CH_GAME, GAME_START_FLAG, 0);
        book_node = 1;
        white_clock = 0;
        black_clock = 0;
        write_setting(SET_WHITE_CLOCK, 0);
        write_setting(SET_BLACK_CLOCK, 0);
    } else if (record_file::read_int(CH_GAME, GAME_START_FLAG) == 1) {
        name = SET_UP_POSITION_FILE;
        book_node = 0;
    } else {
        book_node = 1;
    }
    restore_default_file(name);
    record_file::open(CH_POSITION, name, 2);

    // Step 3. Read the board and the scalars, clear the screen again, then
    // read the two piece lists.
    int16_t records[POSITION_RECORDS];
    for (int i = 0; i < POS_FIRST_LIST_RECORD - 1; ++i) records[i] = record_file::read_int(CH_POSITION, i + 1);
    console::clear_screen();
    for (int i = POS_FIRST_LIST_RECORD - 1; i < POSITION_RECORDS; ++i)
        records[i] = record_file::read_int(CH_POSITION, i + 1);
    int count = record_file::record_count(CH_POSITION);

    // Step 4. Close channel 1, and take the position only when it is sound.
    record_file::close(CH_POSITION);
    std::string reason;
    if (count < POSITION_RECORDS)
        reason = "it holds " + std::to_string(count) + " of its " + std::to_string(POSITION_RECORDS) + " records";
    if (count < POSITION_RECORDS || !position_records_valid(records, reason)) {
        note_damaged_file(name, reason);
        built_in_records(STANDARD_POSITION_FILE, records, POSITION_RECORDS);
        book_node = 1;
    }
    install_position(records);
    show_damage_notice();

    // Step 5. A new game ends here.
    if (mode != 0) return;

    // Step 6. The stored game: its length and the clocks.
    int stored = record_file::read_int(CH_GAME, GAME_COUNT);
    white_clock = read_setting(SET_WHITE_CLOCK);
    black_clock = read_setting(SET_BLACK_CLOCK);

    // Step 7. Replay its moves.
    if (stored > 0) replay_game(stored);
}

// replay_game(count) plays the stored half-moves after the loaded
// position's own count up to count again through move entry; a move that
// move entry refuses ends the replay there.
void replay_game(int count) {
    ReplayFlag flag;

    // Step 1. The board's grid and labels.
    draw_board_frame();

    // Step 2. Each stored half-move as its text, E2E4 with the promotion
    // piece's letter after it.
    int last_destination = 0;
    for (int k = half_move_count + 1; k <= count; ++k) {
        int code = record_file::read_int(CH_GAME, 3 * k);
        int detail = record_file::read_int(CH_GAME, 3 * k + 2);
        std::string text = square_name(code / 100) + square_name(code % 100);
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        int promotion = detail > 0 ? (detail % 100) / 10 : 0;
        if (promotion >= PAWN && promotion <= KING) text += piece_letter[promotion];
        last_destination = code % 100;
        if (play_move_text(text) == 0) return;
    }

    // Step 3. The cursor on the last destination (none without a move),
    // and the whole board again.
    set_cursor_square(last_destination);
    draw_board();
}

// quit_program() closes every channel and ends the program.
void quit_program() { end_program(0); }

// end_program(status) closes every channel, lets the presenter finish
// (the screenshot or the window) and ends with the status.
void end_program(int status) {
    record_file::close_all();
    presenter::shutdown();
    std::exit(status);
}
