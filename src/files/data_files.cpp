// The data files: the settings, the built-in contents of every file, the
// opening of the channels (the message file of the language among them), the
// checks that keep a damaged evaluation or position file from taking the
// program off its board or out of its tables, and the copies between the
// game state and the records of those files.
#include "files/data_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/default_files.h"
#include "files/earlier_defaults.h"
#include "files/game_record.h"
#include "platform/file_system.h"
#include "platform/record_file.h"
#include "state/game_state.h"
#include "state/square.h"

namespace {

// ---- constants ----

// The offsets a king and a knight step by.
constexpr int KING_STEPS[8] = {1, -1, 10, -10, 9, -9, 11, -11};
constexpr int KNIGHT_JUMPS[8] = {8, -8, 12, -12, 19, -19, 21, -21};

// ---- variables ----

// Names of the data files found damaged, and of those that could not be
// read, since they were last handed over.
std::vector<std::string> damaged_files;
std::vector<std::string> unreadable_files;
std::vector<std::string> unreadable_ever;  // every file found unreadable in this run

// The settings found out of their ranges (and put right) at start-up.
std::vector<std::string> mended_settings;

// What was found wrong with the game record in the last load, and how
// many half-moves the game kept of it.
GameRecordFault game_fault = GameRecordFault::none;
int game_fault_kept = 0;

// The data files found to be symbolic links, which are not followed.
std::vector<std::string> linked_files;

// The files whose writes the system refused, with the first reason.
std::vector<std::string> unwritable_files;
std::string unwritable_reason;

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

// record_at(file, index) decodes the 16-bit record at index 0.. of a
// built-in file, low byte first.
int16_t record_at(const DefaultFile& file, int index) {
    return static_cast<int16_t>(file.bytes[2 * index] | (file.bytes[2 * index + 1] << 8));
}

}  // namespace

int16_t read_setting(int record) { return record_file::read_int(CH_SETTINGS, record); }

void write_setting(int record, int16_t value) { record_file::write_int(CH_SETTINGS, record, value); }

int16_t read_book_record(int record) { return record_file::read_int(CH_BOOK, record); }

// book_record_count() is the number of whole records in the book file.
int book_record_count() { return record_file::record_count(CH_BOOK); }

int16_t read_level_record(int record) { return record_file::read_int(CH_LEVELS, record); }

// replace_file(name, bytes, size, reason) writes a new file beside NAME
// and renames it to NAME.
bool replace_file(const char* name, const uint8_t* bytes, size_t size, std::string& reason) {
    std::string made;
    const std::string_view contents(reinterpret_cast<const char*>(bytes), size);
    if (record_file::write_new_file(name, contents, made, reason) && record_file::rename_file(made, name, reason))
        return true;
    if (!made.empty()) record_file::remove_file(made);
    return false;
}

// write_position_file(name, records) encodes the records, low byte first.
bool write_position_file(const char* name, const int16_t* records, std::string& reason) {
    uint8_t bytes[2 * POSITION_RECORDS];
    for (int i = 0; i < POSITION_RECORDS; ++i) {
        const auto value = static_cast<uint16_t>(records[i]);
        bytes[2 * i] = static_cast<uint8_t>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    return replace_file(name, bytes, sizeof bytes, reason);
}

namespace {

// holds_earlier_default(name, file) tells whether the data file on disk is
// byte for byte a built-in default of an earlier version and not the
// present one: nobody has changed it, so the present default replaces it.
bool holds_earlier_default(const char* name, const DefaultFile& file) {
    std::FILE* in = file_system::open_stream(name, "rb");
    if (!in) return false;
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(in);
    const bool present = bytes.size() == file.size && std::memcmp(bytes.data(), file.bytes, file.size) == 0;
    if (present || !is_earlier_default(name, bytes.data(), bytes.size())) return false;
    std::fprintf(stderr, "tarnolis: %s holds the built-in contents of an earlier version; the present ones replace them\n",
                 name);
    return true;
}

}  // namespace

// restore_default_file(name) writes the built-in contents of a data file
// that is missing or empty (an empty file holds nothing that could be
// lost), or that still holds an earlier version's default.
// The file appears whole or not at all, so a start stopped half-way never
// leaves a part of a file that the next start would take for the file.
bool restore_default_file(const char* name) {
    const DefaultFile* file = find_default_file(name);
    const file_system::Entry entry = file_system::look_up(name);
    if (entry.kind != file_system::Kind::none) {
        if (entry.kind == file_system::Kind::link) return false;  // not followed; named when it is opened
        if (entry.kind != file_system::Kind::regular) return true;
        if (entry.size > 0 && !(file && holds_earlier_default(name, *file))) return true;
    }
    if (!file) return false;
    std::string reason;
    const bool written = replace_file(name, file->bytes, file->size, reason);
    if (!written) note_unwritable_file(name, reason);
    return written;
}

// open_data_file(channel, name, record_length) opens a data file whose
// built-in contents stand in for it when it cannot be read: a file that is
// there but cannot be read is noted as unreadable; one that is missing and
// cannot be created is noted as unwritable; either way the channel works
// on the built-in contents in memory.
bool open_data_file(int channel, const char* name, int record_length) {
    restore_default_file(name);
    const DefaultFile* file = find_default_file(name);
    const bool read = record_file::open(channel, name, record_length);
    if (read && (record_file::record_count(channel) > 0 || !file)) return true;
    if (!read && record_file::error(channel) == record_file::SYMLINK_REASON)
        note_linked_file(name);
    else if (!read && file_system::look_up(name).kind != file_system::Kind::none)
        note_unreadable_file(name, record_file::error(channel));
    if (file) record_file::set_image(channel, std::string_view(reinterpret_cast<const char*>(file->bytes), file->size));
    return read;
}

// open_table_file(channel, name) opens a table of fixed length (levels,
// board coordinates): one with fewer records than its built-in contents
// cannot answer every lookup, so it is reported as damaged and the built-in
// table is used in memory; the file itself is left as it is.
void open_table_file(int channel, const char* name) {
    if (!open_data_file(channel, name, 2)) return;
    const DefaultFile* file = find_default_file(name);
    if (!file) return;
    const int wanted = static_cast<int>(file->size / 2);
    const int found = record_file::record_count(channel);
    if (found >= wanted) return;
    note_damaged_file(name, std::to_string(found) + " of its " + std::to_string(wanted) + " records");
    record_file::set_image(channel, std::string_view(reinterpret_cast<const char*>(file->bytes), file->size));
}

// check_level_table() reads the level table as it stands (the file, or the
// built-in table standing in for it) and names it as damaged when a record
// is out of range: the built-in table is then used in memory, the file
// itself left as it is.
void check_level_table() {
    int16_t records[LEVEL_RECORDS];
    for (int i = 0; i < LEVEL_RECORDS; ++i) records[i] = read_level_record(i + 1);
    std::string reason;
    if (level_records_valid(records, reason)) return;
    const DefaultFile* file = find_default_file(LEVEL_FILE);
    if (!file) return;
    note_damaged_file(LEVEL_FILE, reason);
    record_file::set_image(CH_LEVELS, std::string_view(reinterpret_cast<const char*>(file->bytes), file->size));
}

// complete_short_file(channel, name) gives a file that is written to (the
// settings) and was cut short its missing records from the built-in file,
// so a lost setting never reads as 0; the file is reported as damaged.
void complete_short_file(int channel, const char* name) {
    const DefaultFile* file = find_default_file(name);
    if (!file) return;
    const int wanted = static_cast<int>(file->size / 2);
    const int found = record_file::record_count(channel);
    if (found >= wanted) return;
    note_damaged_file(name, std::to_string(found) + " of its " + std::to_string(wanted) + " records");
    for (int record = found + 1; record <= wanted; ++record)
        record_file::write_int(channel, record, record_at(*file, record - 1));
}

// write_missing_data_files() gives every data file that is missing (or
// empty) its built-in contents, before any of them is opened.
void write_missing_data_files() {
    const bool set_up = stored_game_is_set_up();
    for (int i = 0; i < default_file_count; ++i) {
        // The start of a set-up game is never made up: a missing lastpos.tnl
        // is the game's lost start, not a file to restore.
        if (set_up && std::strcmp(default_files[i].name, SET_UP_POSITION_FILE) == 0) continue;
        restore_default_file(default_files[i].name);
    }
}

// built_in_records(name, records, count) decodes the first count records
// of the built-in file.
bool built_in_records(const char* name, int16_t* records, int count) {
    const DefaultFile* file = find_default_file(name);
    if (!file || file->size < static_cast<size_t>(2 * count)) return false;
    for (int i = 0; i < count; ++i) records[i] = record_at(*file, i);
    return true;
}

int16_t built_in_record(const char* name, int record) {
    const DefaultFile* file = find_default_file(name);
    if (!file || record < 1 || file->size < static_cast<size_t>(2 * record)) return 0;
    return record_at(*file, record - 1);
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

// level_value_valid(value) tells whether value is a level the level
// command can choose: 3 x (9 x letter + digit) - 2 for A1 .. D9.
bool level_value_valid(int value) { return value >= 1 && value <= 106 && (value + 2) % 3 == 0; }

// level_records_valid(records, reason): level L (1, 4, .. 106) holds its
// seconds in record L, its moves in L + 1 and its depth in L + 2. An
// iteration of depth d searches to ply d + 3, and the search's stacks end
// at ply 17, so 14 is the deepest; a deeper one would never end its
// iterations. The A levels (up to 25) use neither seconds nor moves; the
// C and D levels use no moves.
bool level_records_valid(const int16_t* records, std::string& reason) {
    constexpr int deepest = MAX_PLY - 4;
    for (int value = 1; value <= LEVEL_RECORDS; value += 3) {
        const int letter = (value - 1) / 27, digit = (value - 1) % 27 / 3 + 1;
        const std::string name = std::string(1, static_cast<char>('A' + letter)) + static_cast<char>('0' + digit);
        struct Field {
            const char* what;
            int lowest, highest;
        };
        const Field fields[3] = {
            {"seconds", letter == 0 ? 0 : 1, INT16_MAX},
            {"moves", letter == 1 ? 1 : 0, INT16_MAX},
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

// position_from_records(records): the list entries are stored as code,
// square, move count; PieceEntry holds square, move count, code.
bool load_standard_position() {
    int16_t records[POSITION_RECORDS];
    if (!built_in_records(STANDARD_POSITION_FILE, records, POSITION_RECORDS)) return false;
    position_from_records(records);
    return true;
}

void position_from_records(const int16_t* records) {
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

// position_to_records(records) writes the unused castling entry
// (castled[0]) too, so a file read and written again is unchanged.
void position_to_records(int16_t* records) {
    for (int cell = 0; cell < BOARD_CELLS; ++cell) records[cell] = board[cell];
    records[POS_HALF_MOVES] = half_move_count;
    records[POS_CASTLED] = castled[-1];
    records[POS_CASTLED + 1] = castled[0];
    records[POS_CASTLED + 2] = castled[1];
    records[POS_EP_SQUARE] = ep_square[0];
    records[POS_NON_PAWN] = non_pawn_material[0];
    records[POS_MATERIAL] = material[0];
    records[POS_FIRST_MOVE] = ply_first_move[0];
    records[POS_PLY] = ply;
    records[POS_SIDE] = side_to_move;
    records[POS_STOP] = search_stop;
    records[POS_CURSOR] = cursor_square;
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        int16_t* white = records + POS_WHITE_LIST + 3 * slot;
        int16_t* black = records + POS_BLACK_LIST + 3 * slot;
        white[0] = white_pieces[slot].code;
        white[1] = white_pieces[slot].square;
        white[2] = white_pieces[slot].move_count;
        black[0] = black_pieces[slot].code;
        black[1] = black_pieces[slot].square;
        black[2] = black_pieces[slot].move_count;
    }
}

void evaluation_from_records(const int16_t* records) {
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

// load_default_evaluation_tables() fills the rule and value tables from the
// built-in evaluation file (rook steps 0..3, bishop steps 4..7, knight
// jumps 8..15; pawn 100, rook 500, bishop 350, knight 340, queen 900).
void load_default_evaluation_tables() {
    int16_t records[EVALUATION_RECORDS];
    if (built_in_records(EVALUATION_FILE, records, EVALUATION_RECORDS)) evaluation_from_records(records);
}

// message_file_name(language) names the message file of a language: 0
// Czech, 1 German, 2 English; any other value names the English file.
const char* message_file_name(int language) {
    switch (language) {
        case 0: return "vyst-cze.dat";
        case 1: return "vyst-ger.dat";
        default: return "vyst-eng.dat";
    }
}

namespace {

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

}  // namespace

// open_message_file(language) opens the language's message file on channel
// 2 (English for a value outside 0..2); a file that is missing or empty
// gets its built-in texts first, and a damaged one is named and replaced
// in memory by the built-in English texts.
void open_message_file(int language) {
    const char* name = message_file_name(language);
    open_data_file(CH_MESSAGES, name, MESSAGE_LENGTH);
    std::string reason;
    if (message_file_valid(reason)) return;
    note_damaged_file(name, reason);
    const DefaultFile* english = find_default_file(message_file_name(2));
    if (english)
        record_file::set_image(CH_MESSAGES,
                               std::string_view(reinterpret_cast<const char*>(english->bytes), english->size));
}

// open_data_files() opens the settings file and, by its language, the
// message file, then the game record, level, coordinate and book files.
void open_data_files() {
    // Step 0. Every write the system refuses from now on is noted.
    record_file::set_failure_listener([](int, const std::string& path, const std::string& reason) {
        if (reason == record_file::SYMLINK_REASON)
            note_linked_file(path);
        else
            note_unwritable_file(path, reason);
    });

    // Step 1. The settings, and the language they name.
    open_data_file(CH_SETTINGS, SETTINGS_FILE, 2);
    complete_short_file(CH_SETTINGS, SETTINGS_FILE);
    int16_t language = read_setting(SET_LANGUAGE);
    if (language < 0 || language > 2) {
        mended_settings.push_back("the language is " + std::to_string(language));
        language = FALLBACK_LANGUAGE;
        write_setting(SET_LANGUAGE, language);
    }

    // Step 2. The message file of that language.
    open_message_file(language);

    // Step 3. The files that stay open for the whole run.
    open_game_record();
    open_table_file(CH_LEVELS, LEVEL_FILE);
    check_level_table();
    open_table_file(CH_COORDINATES, COORDINATE_FILE);
    open_data_file(CH_BOOK, BOOK_FILE, 2);
}

// read_play_settings() brings play_mode and level into memory and mends
// the settings the program uses as indices.
void read_play_settings() {
    // Step 1. The play mode names one of three message texts.
    play_mode = read_setting(SET_PLAY_MODE);
    if (play_mode < 0 || play_mode > 2) {
        mended_settings.push_back("the play mode is " + std::to_string(play_mode));
        play_mode = built_in_record(SETTINGS_FILE, SET_PLAY_MODE);
        write_setting(SET_PLAY_MODE, play_mode);
    }

    // Step 2. The level is a record number of the level file.
    level = read_setting(SET_LEVEL);
    if (!level_value_valid(level)) {
        mended_settings.push_back("the level is " + std::to_string(level));
        level = built_in_record(SETTINGS_FILE, SET_LEVEL);
        write_setting(SET_LEVEL, level);
    }

    // Step 3. The square colours are palette entries that the board's flood
    // fill can draw: not the outlines (0), the cursor hatch (1) nor the
    // grid (8), which bound the fill. Two equal colours, or a dark colour
    // the commands would not choose, are drawn as the file says.
    const int a = read_setting(SET_COLOUR_A);
    const int b = read_setting(SET_COLOUR_B);
    auto drawable = [](int colour) { return colour >= 2 && colour <= 15 && colour != 8; };
    if (!drawable(a) || !drawable(b)) {
        mended_settings.push_back("the square colours are " + std::to_string(a) + " and " + std::to_string(b));
        write_setting(SET_COLOUR_A, built_in_record(SETTINGS_FILE, SET_COLOUR_A));
        write_setting(SET_COLOUR_B, built_in_record(SETTINGS_FILE, SET_COLOUR_B));
    }

    // Step 4. A clock holds the seconds a side has used, 0..32767; on a level
    // with periods (B) it may lie below 0 by up to a period, the time a side
    // kept back from the period before.
    const int lowest = level > 25 && level < 55 ? -std::abs(static_cast<int>(read_level_record(level))) : 0;
    for (int record : {SET_WHITE_CLOCK, SET_BLACK_CLOCK}) {
        const int clock = read_setting(record);
        if (clock >= lowest) continue;
        mended_settings.push_back(std::string(record == SET_WHITE_CLOCK ? "white" : "black") + "'s clock is " +
                                  std::to_string(clock));
        write_setting(record, 0);
    }

    // Step 5. Values the program never writes mean a damaged file: it is
    // named, with what was put right.
    if (mended_settings.empty()) return;
    std::string what;
    for (const std::string& item : mended_settings) what += (what.empty() ? "" : ", ") + item;
    std::fprintf(stderr, "tarnolis: %s is damaged (%s); those settings are set to their defaults\n", SETTINGS_FILE,
                 what.c_str());
    damaged_files.push_back(SETTINGS_FILE);
    mended_settings.clear();
}

// keep_damaged_game_record(reason) reports the game record as damaged and
// keeps a copy of it beside it, aktuagam.tnl.damaged (or .damaged2, ... when
// an older, different copy has that name; an identical copy is not made
// twice), so that the next move, which overwrites the record, does not
// destroy the only record of the game.
// keep_game_record_copy() keeps a copy of the game record beside it and
// tells where ("a copy is kept as aktuagam.tnl.damaged").
std::string keep_game_record_copy() {
    const std::string bytes = game_record_bytes();
    // A name is free when nothing stands there, not even a link; a copy
    // is made new under it and never written through an existing name.
    std::string copy, where;
    for (int n = 1; n <= 99 && copy.empty() && where.empty(); ++n) {
        const std::string name = std::string(GAME_FILE) + ".damaged" + (n == 1 ? "" : std::to_string(n));
        const file_system::Kind kind = file_system::look_up(name).kind;
        if (kind == file_system::Kind::none) {
            copy = name;
            break;
        }
        std::string held;
        if (kind == file_system::Kind::regular && record_file::read_regular_file(name, held) && held == bytes)
            where = "a copy is kept already";
    }
    if (where.empty() && copy.empty()) where = "no copy could be kept (every name for one is taken)";
    if (!copy.empty()) {
        std::string made, why;
        if (record_file::write_new_file(copy, bytes, made, why) && record_file::rename_file(made, copy, why)) {
            where = "a copy is kept as " + copy;
        } else {
            if (!made.empty()) record_file::remove_file(made);
            where = "no copy could be kept (" + why + ")";
        }
    }
    return where;
}

// keep_damaged_game_record(reason) reports the game record once per load,
// with the half-moves the game kept (those replayed so far).
void keep_damaged_game_record(const std::string& reason) {
    if (game_fault != GameRecordFault::none) return;  // reported already
    const int kept = half_move_count - start_half_move_count;
    const std::string where = keep_game_record_copy();
    std::fprintf(stderr, "tarnolis: %s, and %s\n", damaged_game_text(reason, kept).c_str(), where.c_str());
    game_fault = GameRecordFault::cut_short;
    game_fault_kept = kept;
}

// set_aside_game_of_lost_start(reason, moves) reports a set-up game whose
// start position is lost and keeps its record aside when it holds moves.
void set_aside_game_of_lost_start(const std::string& reason, bool moves) {
    const std::string where = moves ? "its record is set aside: " + keep_game_record_copy() : "it held no moves";
    std::fprintf(stderr, "tarnolis: %s, %s; a new game begins from the standard position\n",
                 lost_start_text(reason).c_str(), where.c_str());
    game_fault = GameRecordFault::start_lost;
    game_fault_kept = 0;
}

GameRecordFault take_game_record_fault(int& kept) {
    const GameRecordFault fault = game_fault;
    kept = game_fault_kept;
    game_fault = GameRecordFault::none;
    game_fault_kept = 0;
    return fault;
}

std::string damaged_game_text(const std::string& reason, int kept) {
    return std::string(GAME_FILE) + " is damaged (" + reason + "); the game keeps the first " + std::to_string(kept) +
           " half-move" + (kept == 1 ? "" : "s");
}

std::string damaged_text(const char* name, const std::string& reason) {
    return std::string(name) + " is damaged (" + reason + "); the built-in contents are used instead";
}

std::string linked_text(const std::string& name) {
    return name + " is a symbolic link, which is not followed; the built-in contents are used and nothing is "
                  "saved to it";
}

std::string lost_start_text(const std::string& reason) {
    return std::string(SET_UP_POSITION_FILE) + ", the start position of the stored game, is damaged (" + reason +
           "); the game cannot be played on from it";
}

void note_damaged_file(const char* name, const std::string& reason) {
    std::fprintf(stderr, "tarnolis: %s\n", damaged_text(name, reason).c_str());
    damaged_files.push_back(name);
}

std::vector<std::string> take_damaged_files() {
    std::vector<std::string> names;
    names.swap(damaged_files);
    return names;
}

// note_unreadable_file(name, reason) reports a data file that is there but
// cannot be read, and keeps its name for the notice on the screen.
std::string unreadable_text(const char* name, const std::string& reason) {
    return std::string(name) + " cannot be read (" + reason + "); the built-in contents are used instead";
}

void note_unreadable_file(const char* name, const std::string& reason) {
    std::fprintf(stderr, "tarnolis: %s\n", unreadable_text(name, reason).c_str());
    unreadable_files.push_back(name);
    unreadable_ever.push_back(name);
}

// take_unreadable_files() hands over the names noted since the last call.
std::vector<std::string> take_unreadable_files() {
    std::vector<std::string> names;
    names.swap(unreadable_files);
    return names;
}

// note_unwritable_file(name, reason) reports, once per file, that the
// system refused to write it; a file already reported as unreadable needs
// no second report.
void note_unwritable_file(const std::string& name, const std::string& reason) {
    for (const std::string& known : linked_files)
        if (known == name) return;
    for (const std::string& known : unwritable_files)
        if (known == name) return;
    for (const std::string& known : unreadable_ever)
        if (known == name) return;
    std::fprintf(stderr, "tarnolis: %s cannot be written (%s); the game goes on in memory and will not be saved\n",
                 name.c_str(), reason.c_str());
    if (unwritable_files.empty()) unwritable_reason = reason;
    unwritable_files.push_back(name);
}

// note_linked_file(name) names the link once; it counts as a file that is
// not saved.
void note_linked_file(const std::string& name) {
    for (const std::string& known : linked_files)
        if (known == name) return;
    std::fprintf(stderr, "tarnolis: %s\n", linked_text(name).c_str());
    linked_files.push_back(name);
}

// storage_notice(width) is the text that tells which file is not being
// saved and why: the links not followed first, then the refused file, or,
// when several were refused, the game (if its record is one of them) and
// how many files besides, in the longest words whose row fits the width.
std::string storage_notice(size_t width) {
    std::string links;
    if (!linked_files.empty()) {
        links = "Symbolic link, not used:";
        for (const std::string& name : linked_files) links += " " + name;
    }
    if (unwritable_files.empty()) return links;
    if (!links.empty()) links += "; ";
    const std::string reason = " (" + unwritable_reason + ")";
    const size_t count = unwritable_files.size();
    if (count == 1) return links + "Not saved: " + unwritable_files.front() + reason;
    const bool game = std::find(unwritable_files.begin(), unwritable_files.end(), GAME_FILE) != unwritable_files.end();
    const std::string others = std::to_string(count - 1) + (count == 2 ? " file" : " files");
    std::vector<std::string> words;
    if (game)
        words = {"the game and " + std::to_string(count - 1) + (count == 2 ? " other file" : " other files"),
                 "the game and " + others, "game and " + others, "game, " + others};
    else
        words = {std::to_string(count) + " files"};
    std::string text;
    for (const std::string& what : words) {
        text = "Not saved: " + what + reason;
        if (text.size() <= width) break;
    }
    return links + text;
}

// forget_storage_faults() starts a run with no file noted (tests).
void forget_storage_faults() {
    damaged_files.clear();
    mended_settings.clear();
    game_fault = GameRecordFault::none;
    game_fault_kept = 0;
    linked_files.clear();
    unreadable_files.clear();
    unreadable_ever.clear();
    unwritable_files.clear();
    unwritable_reason.clear();
}

// load_evaluation_file() reads the evaluation file on channel 1 and closes
// it again; a short or damaged file is reported and the built-in tables
// take its place.
void load_evaluation_file() {
    int16_t records[EVALUATION_RECORDS];
    open_data_file(CH_EVALUATION, EVALUATION_FILE, 2);
    int count = record_file::record_count(CH_EVALUATION);
    for (int i = 0; i < EVALUATION_RECORDS; ++i) records[i] = record_file::read_int(CH_EVALUATION, i + 1);
    record_file::close(CH_EVALUATION);

    std::string reason;
    if (count < EVALUATION_RECORDS) {
        reason = "it holds " + std::to_string(count) + " of its " + std::to_string(EVALUATION_RECORDS) + " records";
    } else if (evaluation_records_valid(records, reason)) {
        evaluation_from_records(records);
        return;
    }
    note_damaged_file(EVALUATION_FILE, reason);
    load_default_evaluation_tables();
}
