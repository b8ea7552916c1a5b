// The game record's layout, on its channel and in memory.
#include "files/game_record.h"

#include <algorithm>

#include "files/channels.h"
#include "files/data_formats.h"
#include "platform/record_file.h"

namespace {

// ---- functions ----

// move_record(k) is the first of the three records of half-move k.
constexpr int move_record(int k) { return 3 * k; }

// records_for(count) is the number of records that hold count half-moves.
constexpr int records_for(int count) { return move_record(count) + 2; }

}  // namespace

// ---- in memory ----

int GameRecord::count() const { return records.size() >= GAME_COUNT ? records[GAME_COUNT - 1] : 0; }

void GameRecord::set_count(int count) {
    // An empty record grows to one entry here, so the start flag may still be absent; set_up()
    // checks the size for that reason. The count is kept in 16 bits, so it must not exceed 32767.
    if (records.size() < GAME_COUNT) records.resize(GAME_COUNT, 0);
    records[GAME_COUNT - 1] = static_cast<int16_t>(count);
}

bool GameRecord::set_up() const { return records.size() >= GAME_START_FLAG && records[GAME_START_FLAG - 1] == 1; }

void GameRecord::set_start(bool set_up) {
    // Growing an empty record to two entries also creates its count, as 0.
    if (records.size() < GAME_START_FLAG) records.resize(GAME_START_FLAG, 0);
    records[GAME_START_FLAG - 1] = set_up ? 1 : 0;
}

// Half-moves are numbered from 1: move(3) reads records 9, 10 and 11, at indices 8 to 10. With k =
// 0 the same arithmetic would land on the count and the start flag.
StoredMove GameRecord::move(int k) const {
    auto at = [this](int record) {
        return record >= 1 && record <= static_cast<int>(records.size()) ? records[record - 1] : int16_t{0};
    };
    return StoredMove{at(move_record(k)), at(move_record(k) + 1), at(move_record(k) + 2)};
}

void GameRecord::set_move(int k, const StoredMove& move) {
    // Room comes first, since the three assignments index without a check. The count stays as it
    // was; the caller sets it with set_count().
    make_room(k);
    records[move_record(k) - 1] = move.code;
    records[move_record(k)] = move.piece;
    records[move_record(k) + 1] = move.detail;
}

// The two leading records are taken off before dividing: 11 records give 3, 10 give 2. An empty
// record gives -2 / 3, which truncates to 0.
int GameRecord::whole_half_moves() const { return (static_cast<int>(records.size()) - 2) / 3; }

void GameRecord::make_room(int count) {
    // The larger of the two is taken before the cast, so a negative count cannot turn into a huge
    // size. The record is only ever lengthened.
    const size_t wanted = static_cast<size_t>(std::max(records_for(count), GAME_START_FLAG));
    if (records.size() < wanted) records.resize(wanted, 0);
}

// ---- on the channel ----

void reopen_game_record() {
    if (record_file::is_open(CH_GAME)) record_file::open(CH_GAME, GAME_FILE, 2);
}

StoredMove read_stored_move(int k) {
    return StoredMove{record_file::read_int(CH_GAME, move_record(k)), record_file::read_int(CH_GAME, move_record(k) + 1),
                      record_file::read_int(CH_GAME, move_record(k) + 2)};
}

// The count becomes k even when it was higher, so storing an earlier half-move again also shortens
// the game to it.
void store_half_move(int k, const StoredMove& move, const std::function<void(int record)>& after_write) {
    const int16_t values[3] = {move.code, move.piece, move.detail};
    for (int n = 0; n < 3; ++n) {
        record_file::write_int(CH_GAME, move_record(k) + n, values[n]);
        if (after_write) after_write(move_record(k) + n);
    }
    // If one of the three writes above was refused, this call holds the count in memory instead of
    // naming a half-move the file lacks.
    write_game_count(k);
    if (after_write) after_write(GAME_COUNT);
}

void clear_stored_move(int k) {
    for (int n = 0; n < 3; ++n) record_file::write_int(CH_GAME, move_record(k) + n, 0);
}

int read_game_count() { return record_file::read_int(CH_GAME, GAME_COUNT); }

void write_game_count(int count) {
    const auto value = static_cast<int16_t>(count);
    if (record_file::write_failed(CH_GAME))
        record_file::hold_int(CH_GAME, GAME_COUNT, value);
    else
        record_file::write_int(CH_GAME, GAME_COUNT, value);
}

void write_game_count_through(int count) { record_file::write_int(CH_GAME, GAME_COUNT, static_cast<int16_t>(count)); }

bool game_starts_set_up() { return record_file::read_int(CH_GAME, GAME_START_FLAG) == 1; }

void write_game_start(bool set_up) { record_file::write_int(CH_GAME, GAME_START_FLAG, set_up ? 1 : 0); }

int whole_stored_half_moves() { return (record_file::record_count(CH_GAME) - 2) / 3; }

int game_record_size() { return record_file::record_count(CH_GAME); }

GameRecord copy_game_record() {
    GameRecord game;
    // A channel with fewer than two records is padded with the zeros read past its end.
    const int count = std::max(record_file::record_count(CH_GAME), GAME_START_FLAG);
    for (int record = 1; record <= count; ++record) game.records.push_back(record_file::read_int(CH_GAME, record));
    return game;
}

std::string game_record_bytes() {
    std::string bytes;
    for (int record = 1; record <= record_file::record_count(CH_GAME); ++record) {
        // The unsigned copy makes the shift below bring in zeros for negative values too. The low
        // byte goes first: 258 becomes 2, 1.
        const auto bits = static_cast<uint16_t>(record_file::read_int(CH_GAME, record));
        bytes.push_back(static_cast<char>(bits & 0xFF));
        bytes.push_back(static_cast<char>(bits >> 8));
    }
    return bytes;
}

// ---- checks ----

bool game_record_count_valid(int count, std::string& reason) {
    return game_record_count_valid(count, record_file::record_count(CH_GAME), reason);
}

bool game_record_count_valid(int count, int records, std::string& reason) {
    if (count < 0) {
        reason = "its count of half-moves is " + std::to_string(count);
        return false;
    }
    // A count of 0 passes even with no records at all, though records_for(0) is 2. A count of 3
    // needs 11 records, so it fails with 10.
    if (count > 0 && records_for(count) > records) {
        reason = "its count of " + std::to_string(count) + (count == 1 ? " half-move" : " half-moves") +
                 " runs past its " + std::to_string(records) + (records == 1 ? " record" : " records");
        return false;
    }
    return true;
}

// stored_game_is_set_up() reads the start flag of the game record file as
// it is on the disk.
bool stored_game_is_set_up() {
    std::string bytes;
    // Four bytes are needed before bytes[2] and bytes[3], which hold record 2, may be read.
    if (!record_file::read_regular_file(GAME_FILE, bytes) || bytes.size() < 2 * GAME_START_FLAG) return false;
    // Both bytes are compared, so a flag of 257 (bytes 1, 1) does not pass for 1.
    return static_cast<uint8_t>(bytes[2]) == 1 && bytes[3] == 0;
}
