// "tarnolis load": a PGN game or a FEN position from elsewhere becomes the
// game of the data folder. Everything is read, checked and played through
// in memory first; only a game that is whole reaches the files, and then
// all of it at once, so a refused load leaves the folder as it was.
#include "cli/load.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

#include "cli/pgn_reader.h"
#include "control/play_by_rules.h"
#include "files/data_checks.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "files/position_records.h"
#include "files/replace_game.h"
#include "platform/file_system.h"
#include "state/fen.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/san.h"
#include "state/square.h"

namespace {

// ---- constants ----

// The largest file load reads: far above any game, and it keeps a device
// that never ends (/dev/zero) from filling the memory.
constexpr size_t MOST_LOAD_BYTES = 64u << 20;

// ---- functions ----

// fen_fields(fen, count) is the first count fields of a FEN, one blank
// between them.
std::string fen_fields(const std::string& fen, int count) {
    std::istringstream in(fen);
    std::string field, out;
    for (int i = 0; i < count && in >> field; ++i) out += (i ? " " : "") + field;
    return out;
}

// looks_like_fen(text) tells whether the text is one line whose first
// field is a board of eight ranks.
bool looks_like_fen(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    const size_t last = text.find_last_not_of(" \t\r\n");
    if (text.find('\n', first) < last) return false;
    const std::string board_field = fen_fields(text.substr(first), 1);
    size_t slashes = 0;
    for (char c : board_field) slashes += c == '/';
    return slashes == 7;
}

// start_from_fen(fen, game, error) sets up the position as the position
// editor leaves one (its move counters dropped: the game's first half-move
// is the side to move's), or the standard position as a new game begins
// it when the FEN is the standard start.
bool start_from_fen(const std::string& fen, GameToLoad& game, std::string& error) {
    reset_game_state();
    load_default_evaluation_tables();
    if (fen_fields(fen, 4) == fen_fields(START_FEN, 4)) {
        if (!load_standard_position()) {
            error = "the standard position is missing";
            return false;
        }
        game.set_up = false;
        game.first_half_move = half_move_count;
        return true;
    }
    std::string reason;
    if (!set_position_from_fen(fen, reason)) {
        error = "the FEN is no position: " + reason;
        return false;
    }
    half_move_count = side_to_move == BLACK ? 1 : 0;
    mark_empty_entries_moved();
    const PieceEntry& enemy_king = side_to_move == WHITE ? black_pieces[0] : white_pieces[0];
    if (is_square_attacked(enemy_king.square, side_to_move)) {
        error = "the FEN is no position: the side to move can take the enemy king";
        return false;
    }
    game.set_up = true;
    game.first_half_move = half_move_count;
    game.position.assign(POSITION_RECORDS, 0);
    position_to_records(game.position.data());
    game.position[POS_FIRST_MOVE] = 0;
    game.position[POS_PLY] = 0;
    if (!position_records_valid(game.position.data(), reason)) {
        error = "the FEN is no position the program can store: " + reason;
        return false;
    }
    return true;
}

// move_name(half_move, san) names a half-move as a reader of the PGN finds
// it: "move 10: Qxh7" for white's, "move 10: ... Qxh7" for black's.
std::string move_name(int half_move, const std::string& san) {
    const int number = half_move / 2 + 1;
    return "move " + std::to_string(number) + ": " + (half_move % 2 == 1 ? "... " : "") + san;
}

// read_whole(path, text, error) reads a file ("-": standard input) whole.
bool read_whole(const std::string& path, std::string& text, std::string& error) {
    FILE* file = path == "-" ? stdin : file_system::open_stream(path, "rb");
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= MOST_LOAD_BYTES)
        text.append(buffer, got);
    const bool failed = std::ferror(file);
    const int reason = errno;
    if (file != stdin) std::fclose(file);
    if (failed) {
        error = "cannot read " + (path == "-" ? std::string("standard input") : path) + ": " + std::strerror(reason);
        return false;
    }
    if (text.size() > MOST_LOAD_BYTES) {
        error = path + " is larger than " + std::to_string(MOST_LOAD_BYTES >> 20) + " MiB";
        return false;
    }
    return true;
}

// store_loaded_game(game, error) puts the game in place of the stored one
// in a single step: the set-up position, the game record and the clocks
// (both 0) change together or not at all, and the game it replaces is kept
// beside it as NAME.before-load in the same step (the set-up position only
// when the new game changes it). A replacement that a stopped program
// committed is finished first, so the copies are of the game the folder
// really held; while it cannot be, nothing is replaced. unchanged tells
// whether a refusal left the folder's game as it was.
bool store_loaded_game(const GameToLoad& game, std::string& error, bool& unchanged) {
    unchanged = true;
    std::string reason;
    if (!finish_replaced_game(reason)) {
        error = "the folder's last new game is not stored whole: " + reason;
        return false;
    }
    NewGame replacement;
    replacement.from_set_up = game.set_up;
    replacement.position = game.position;
    replacement.records = game_record_of(game);
    replacement.keep.push_back(GAME_FILE);
    if (game.set_up) replacement.keep.push_back(SET_UP_POSITION_FILE);
    switch (replace_game(replacement, reason)) {
    case Replacement::done:
        return true;
    case Replacement::refused:
        error = reason.rfind("cannot keep", 0) == 0 ? reason : "cannot write the new game: " + reason;
        return false;
    case Replacement::unfinished:
        break;
    }
    unchanged = false;
    error = "the new game is committed but not stored whole: " + reason + "; the next start finishes it";
    return false;
}

}  // namespace

// read_game_to_load(text, game_number, game, error) sets up the start, then
// plays the moves one by one.
bool read_game_to_load(const std::string& text, int game_number, GameToLoad& game, std::string& error) {
    game = GameToLoad{};

    // Step 1. A FEN is a start without moves.
    std::string body = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
    if (looks_like_fen(body)) {
        if (game_number != 1) {
            error = "a FEN holds one position, not a game " + std::to_string(game_number);
            return false;
        }
        return start_from_fen(body.substr(body.find_first_not_of(" \t\r\n")), game, error);
    }

    // Step 2. Otherwise the PGN game asked for.
    std::vector<PgnGame> games;
    if (!read_pgn(text, games, error)) {
        error = "no PGN or FEN: " + error;
        return false;
    }
    if (game_number < 1 || game_number > static_cast<int>(games.size())) {
        error = "there is no game " + std::to_string(game_number) + ": the file holds " +
                std::to_string(games.size()) + (games.size() == 1 ? " game" : " games");
        return false;
    }
    const PgnGame& pgn = games[game_number - 1];

    // Step 3. Its start: the FEN tag unless SetUp says there is none.
    const std::string fen = pgn.tag("FEN");
    if (!start_from_fen(!fen.empty() && pgn.tag("SetUp") != "0" ? fen : START_FEN, game, error)) return false;

    // Step 4. A game the game record cannot hold is refused before a move
    // is played.
    const int last = game.first_half_move + static_cast<int>(pgn.moves.size());
    if (last > GAME_LAST_HALF_MOVE) {
        error = "the game is too long: the game record holds " + std::to_string(GAME_LAST_HALF_MOVE) +
                " half-moves, this game reaches half-move " + std::to_string(last);
        return false;
    }

    // Step 5. Each move by the rules, as the game plays a typed move (the
    // opening book is not walked: the stored game does not depend on it).
    book_node = 0;
    for (const std::string& san : pgn.moves) {
        int index = -1;
        std::string reason;
        if (!find_san_move(san, index, reason)) {
            error = move_name(half_move_count, san) + " " + reason;
            return false;
        }
        const MoveRecord move = move_list[index];
        const int from = move.code / 100, to = move.code % 100;
        const int promotion = move.detail > 0 ? (move.detail % 100) / 10 : 0;
        if (play_move_by_rules(from, to, promotion) != MovePlay::played) {
            error = move_name(half_move_count, san) + " is not legal";
            return false;
        }
        game.moves.push_back(StoredMove{move.code, static_cast<int16_t>(std::abs(board[to])), move.detail});
    }
    return true;
}

// game_record_of(game) lays the half-moves out from the start position's
// count on; the records of half-moves before it are zero.
std::vector<int16_t> game_record_of(const GameToLoad& game) {
    const int count = game.first_half_move + static_cast<int>(game.moves.size());
    GameRecord record;
    record.make_room(count > 0 ? count : 0);
    record.set_count(count);
    record.set_start(game.set_up);
    for (size_t i = 0; i < game.moves.size(); ++i) record.set_move(game.first_half_move + static_cast<int>(i) + 1, game.moves[i]);
    return record.records;
}

// run_load_command(path, game_number, take_folder) reads and plays through,
// then takes the folder and stores.
int run_load_command(const std::string& path, int game_number, const std::function<bool()>& take_folder) {
    std::string text, error;
    GameToLoad game;
    if (!read_whole(path, text, error) || !read_game_to_load(text, game_number, game, error)) {
        std::fprintf(stderr, "tarnolis load: %s\n", error.c_str());
        return 1;
    }
    if (take_folder && !take_folder()) return 1;
    bool unchanged = true;
    if (!store_loaded_game(game, error, unchanged)) {
        std::fprintf(stderr, "tarnolis load: %s%s\n", error.c_str(), unchanged ? "; the folder's game is as it was" : "");
        return 1;
    }
    std::printf("tarnolis load: %s and %zu half-move%s\n",
                game.set_up ? "a set-up position" : "the standard position", game.moves.size(),
                game.moves.size() == 1 ? "" : "s");
    return 0;
}
