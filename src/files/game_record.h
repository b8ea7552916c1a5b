// The game record, aktuagam.tnl: record 1 is the count of half-moves
// stored, record 2 the start flag (1: the game started from lastpos.tnl),
// and half-move k lies in records 3k (move code, from x 100 + to), 3k + 1
// (the piece type on the destination afterwards) and 3k + 2 (the detail).
// Only this module knows that layout: the game reads and writes the record
// through the functions below, on the game record's channel or on a copy of
// its records in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The last half-move the game record can hold: its three records end at
// 3k + 2, which must stay a 16-bit record number.
constexpr int GAME_LAST_HALF_MOVE = (32767 - 2) / 3;  // 10921

// The most records a reader of the file needs: the count, the start flag
// and 32767 half-moves of three records each.
constexpr int MOST_GAME_RECORDS = 2 + 3 * 32767;

// The records of the count and the start flag.
constexpr int GAME_COUNT = 1;
constexpr int GAME_START_FLAG = 2;

// A half-move as the game record stores it.
struct StoredMove {
    int16_t code = 0;    // from x 100 + to
    int16_t piece = 0;   // the piece type on the destination afterwards
    int16_t detail = 0;  // as move generation gave it
};

// A game record in memory: records[0] is record 1. Reads past the end are
// 0, as they are on the channel; writes past the end lengthen it.
struct GameRecord {
    std::vector<int16_t> records;

    int count() const;
    void set_count(int count);
    bool set_up() const;  // the start flag is 1
    void set_start(bool set_up);
    StoredMove move(int k) const;
    void set_move(int k, const StoredMove& move);
    // whole_half_moves() is the number of half-moves whose three records
    // are all there.
    int whole_half_moves() const;
    // make_room(count) lengthens the record to hold count half-moves.
    void make_room(int count);
};

// ---- the game record's channel ----

// reopen_game_record() opens the channel again on the file, when it is
// open, after the file was replaced (the data files open it at start-up,
// with the built-in contents in memory when it cannot be read).
void reopen_game_record();

// read_stored_move(k) is half-move k of the game record.
StoredMove read_stored_move(int k);

// store_half_move(k, move, after_write) writes half-move k, then the count
// k: a program stopped between the writes thus never leaves a count that
// names a half-move whose records are not yet written. after_write, when
// given, is told the record number after each write (a seam for tests).
void store_half_move(int k, const StoredMove& move, const std::function<void(int record)>& after_write = {});

// clear_stored_move(k) writes half-move k as zeros.
void clear_stored_move(int k);

// read_game_count() is the count of half-moves stored (record 1).
int read_game_count();

// write_game_count(count) sets the count. It reaches the file only while
// the file has taken every write since it was opened: once it refused one
// (a full disk), the file keeps the count of the half-moves it holds whole,
// and the new count is kept in memory only, for take-back and the move
// list.
void write_game_count(int count);

// write_game_count_through(count) writes the count to the file whatever
// was refused before (a game record rewritten as a whole in place).
void write_game_count_through(int count);

// game_starts_set_up() tells whether the start flag on the channel is 1;
// write_game_start(set_up) writes it.
bool game_starts_set_up();
void write_game_start(bool set_up);

// whole_stored_half_moves() is the number of half-moves of the channel's
// record whose three records are all there.
int whole_stored_half_moves();

// game_record_size() is the number of records on the channel.
int game_record_size();

// copy_game_record() is the channel's record in memory, at least its count
// and start flag.
GameRecord copy_game_record();

// game_record_bytes() is the channel's record as the file holds it.
std::string game_record_bytes();

// ---- checks ----

// game_record_count_valid(count, reason) tells whether the game record's
// count of half-moves fits the file (0 or more, its records all there);
// with records, whether it fits a record of that many records.
bool game_record_count_valid(int count, std::string& reason);
bool game_record_count_valid(int count, int records, std::string& reason);

// stored_game_is_set_up() tells whether the game record on the disk says
// its game starts from lastpos.tnl (start flag 1).
bool stored_game_is_set_up();
