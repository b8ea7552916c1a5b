// The current game for other chess software. The data files of the current
// folder are read as they are (nothing is created or written): the start
// position the game record names, then its stored half-moves, replayed by
// the rules as the program replays them at start-up. The game is printed as
// PGN ("tarnolis fen" prints the position it reaches).
#include "cli/pgn.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "control/play_by_rules.h"
#include "files/data_checks.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "files/position_records.h"
#include "files/replace_game.h"
#include "files/storage_faults.h"
#include "platform/record_file.h"
#include "state/fen.h"
#include "state/game_end.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/san.h"
#include "state/square.h"

namespace {

// ---- constants ----

constexpr int LINE_WIDTH = 80;  // the longest line of PGN movetext

// ---- functions ----

// read_records(name, most, records, reason, size) reads up to most 2-byte records
// of a data file as its game reads them (the contents a committed
// replacement gives it, never through a link): 1 when read, 0 when the
// file is missing, -1 when it cannot be read, with the reason; size is
// the number of bytes read.
int read_records(const char* name, int most, std::vector<int16_t>& records, std::string& reason, size_t& size) {
    records.clear();
    std::string bytes;
    const int found = record_file::read_file(committed_file(name), 2 * static_cast<size_t>(most), bytes, reason);
    size = bytes.size();
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        records.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    return found;
}

// load_start_position(name, warnings) puts the position file's position on
// the board as the game's start-up would: the built-in contents of a
// missing or empty standard position (a start writes them), the built-in standard
// position for one that cannot be read or is short or damaged. A set-up
// position is never made up: missing, unreadable or damaged, the game that
// started from it is lost. false when the standard position had to stand
// in, with the warning the game gives.
bool load_start_position(const char* name, std::vector<std::string>& warnings) {
    const bool set_up = std::string(name) == SET_UP_POSITION_FILE;
    std::vector<int16_t> records;
    std::string system_reason;
    size_t size = 0;
    const int found = read_records(name, POSITION_RECORDS, records, system_reason, size);
    const bool linked = system_reason == record_file::SYMLINK_REASON;

    // Step 1. A missing or empty standard position is the built-in one, as
    // a start of the game writes it.
    if ((found == 0 || (found > 0 && size == 0)) && !set_up) {
        records.assign(POSITION_RECORDS, 0);
        built_in_records(name, records.data(), POSITION_RECORDS);
        position_from_records(records.data());
        return true;
    }

    // Step 2. What keeps the file's position out, if anything.
    std::string reason;
    if (found == 0) {
        reason = "it is missing";
    } else if (found < 0) {
        reason = linked ? "it is " + system_reason : "it cannot be read: " + system_reason;
    } else if (static_cast<int>(records.size()) < POSITION_RECORDS) {
        reason = "it holds " + std::to_string(records.size()) + " of its " + std::to_string(POSITION_RECORDS) +
                 " records";
    } else {
        std::string mended;
        mend_en_passant_square(records.data(), mended);
        if (position_records_valid(records.data(), reason)) {
            position_from_records(records.data());
            return true;
        }
    }

    // Step 3. Said as the game says it; the standard position stands in.
    if (set_up)
        warnings.push_back(lost_start_text(reason));
    else if (found < 0)
        warnings.push_back(linked ? linked_text(name) : unreadable_text(name, system_reason));
    else
        warnings.push_back(damaged_text(name, reason));
    records.assign(POSITION_RECORDS, 0);
    built_in_records(STANDARD_POSITION_FILE, records.data(), POSITION_RECORDS);
    position_from_records(records.data());
    return false;
}

// result_of(end) is the PGN result of the way the game stands.
std::string result_of(GameEnd end) {
    switch (end) {
    case GameEnd::none:
        return "*";
    case GameEnd::checkmate:
        return side_to_move == BLACK ? "1-0" : "0-1";
    default:
        return "1/2-1/2";
    }
}

// tag(name, value) is one tag pair line.
std::string tag(const char* name, const std::string& value) {
    return std::string("[") + name + " \"" + value + "\"]\n";
}

}  // namespace

// read_stored_game(game, warnings) loads the start position and replays the
// stored moves, keeping their notation, the positions for the repetition
// rule and the count of half-moves without a capture or a pawn move.
void read_stored_game(StoredGame& game, std::vector<std::string>& warnings) {
    // Step 1. The rules of movement, and the game record.
    reset_game_state();
    load_default_evaluation_tables();
    GameRecord stored;
    std::string reason;
    size_t size = 0;
    if (read_records(GAME_FILE, MOST_GAME_RECORDS, stored.records, reason, size) < 0) {
        warnings.push_back(reason == record_file::SYMLINK_REASON ? linked_text(GAME_FILE)
                                                                 : unreadable_text(GAME_FILE, reason));
        stored.records.clear();
    } else if (size > 0 && stored.records.empty()) {
        // Some bytes but not one record: the game starts with no moves,
        // and says so.
        warnings.push_back(damaged_game_text(shorter_than_a_record_reason(size), 0));
    }

    // Step 2. The start position the game record names; the moves of a
    // game whose set-up start is lost are played on no other position.
    const bool from_editor = stored.set_up();
    if (!load_start_position(from_editor ? SET_UP_POSITION_FILE : STANDARD_POSITION_FILE, warnings) && from_editor)
        stored.records.clear();
    game = StoredGame{};
    game.first_half_move = half_move_count;
    game.start_fen = position_fen(0);
    game.set_up = game.start_fen != START_FEN;

    // Step 3. Each stored half-move, played by the rules as the game
    // replays it (no opening book here). A count the record cannot hold, or
    // a stored move the rules refuse, is reported once as the game reports
    // it, with the half-moves it keeps: those the record holds whole.
    book_node = 0;
    std::vector<std::string> history{position_key()};
    int quiet = 0;
    const int count = stored.count();
    std::string damage;
    const bool count_sound = game_record_count_valid(count, static_cast<int>(stored.records.size()), damage);
    const int replay_to = count_sound ? count : std::min(count, stored.whole_half_moves());
    for (int k = half_move_count + 1; k <= replay_to; ++k) {
        const int code = stored.move(k).code;
        const int detail = stored.move(k).detail;
        const int from = code / 100, to = code % 100;
        bool resets = false;
        std::string san;
        const MovePlay played = play_stored_move(code, detail, [&](int index) {
            resets = std::abs(board[from]) == PAWN || board[to] != EMPTY;
            san = san_of(index);
        });
        if (played != MovePlay::played) {
            damage = stored_move_fault(k, code, detail);
            break;
        }
        game.sans.push_back(san);
        quiet = resets ? 0 : quiet + 1;
        history.push_back(position_key());
    }

    if (!damage.empty()) warnings.push_back(damaged_game_text(damage, half_move_count - game.first_half_move));

    // Step 4. How the game stands now.
    game.final_fen = position_fen(quiet);
    game.result = result_of(game_end(history, quiet));
}

// pgn_text(game) writes the tags, a blank line and the movetext.
std::string pgn_text(const StoredGame& game) {
    // Step 1. The Seven Tag Roster, then the start position when it is not
    // the standard one.
    std::string text = tag("Event", "?") + tag("Site", "?") + tag("Date", "????.??.??") + tag("Round", "-") +
                       tag("White", "?") + tag("Black", "?") + tag("Result", game.result);
    if (game.set_up) text += tag("SetUp", "1") + tag("FEN", game.start_fen);
    text += "\n";

    // Step 2. The moves with their numbers, white's "1." and a black move
    // that opens the game "1...", in lines of at most 80 characters.
    std::string line;
    auto add = [&](const std::string& token) {
        if (!line.empty() && line.size() + 1 + token.size() > LINE_WIDTH) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + token;
    };
    int half_move = game.first_half_move;
    for (size_t i = 0; i < game.sans.size(); ++i, ++half_move) {
        const std::string number = std::to_string(half_move / 2 + 1);
        if (half_move % 2 == 0) {
            add(number + ". " + game.sans[i]);
        } else if (i == 0) {
            add(number + "... " + game.sans[i]);
        } else {
            add(game.sans[i]);
        }
    }
    add(game.result);
    return text + line + "\n";
}

// read_stored_game_told() reads the stored game and tells its warnings on
// standard error.
StoredGame read_stored_game_told() {
    StoredGame game;
    std::vector<std::string> warnings;
    read_stored_game(game, warnings);
    for (const std::string& warning : warnings) std::fprintf(stderr, "tarnolis: %s\n", warning.c_str());
    return game;
}

// run_pgn_command() prints the game.
int run_pgn_command() {
    std::fputs(pgn_text(read_stored_game_told()).c_str(), stdout);
    return 0;
}
