// The search driver: the computer's move under time control. It works out
// the time the level allows, tries the opening book, runs iterative
// deepening over the root moves with an aspiration window, probes all but
// the best move with a null window and searches again those that beat it,
// stops on time or on a key, and then plays, records and charges the move.
// Everything it shows or writes goes through the installed SearchListener.
#include "engine/driver.h"

#include "engine/book.h"
#include "engine/evaluate.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "files/levels.h"
#include "platform/sys_clock.h"
#include "state/game_end.h"
#include "state/game_state.h"
#include "state/rules.h"

// ---- constants ----

namespace {

// A whole-game level spends this share of the time left on a move.
constexpr int WHOLE_GAME_SHARE = 120;

// The aspiration window of the iterations after the first: the last
// score +- this.
constexpr int WINDOW = 100;

// The score of a move that ends the game in a draw.
constexpr int16_t DRAW_SCORE = 0;

// Scores at or beyond these announce a forced mate.
constexpr int MATE_ANNOUNCED = 31990;

// search_stop values.
constexpr int16_t STOP_HARD = 1;  // six times the budget used: stop now
constexpr int16_t STOP_SOFT = 2;  // the budget used: finish the iteration
constexpr int16_t STOP_KEY = 3;   // a key was pressed

// ---- variables ----

SearchListener silent_listener;            // listens to nothing
SearchListener* installed_listener = nullptr;

// The root moves of the search in hand that end the game in a draw, by
// code and detail (the four promotions share a code).
std::vector<MoveRecord> drawing_moves;

// ---- prototypes ----

SearchListener& listener();
int16_t level_entry(int offset);
int16_t root_search(int16_t alpha, int16_t beta, int index, int depth);
bool completes_draw(int index, const DrawHistory& history);
void find_drawing_moves(int count, const DrawHistory* history);
bool is_drawing_move(int index);
int16_t root_value(int16_t alpha, int16_t beta, int index, int depth);
void move_to_front(int index);
bool legal_at_root(int index);
int first_legal_root_move();
void stop_automatic_play();
void play_chosen_move(const RootResult& found, bool announce);

// ---- functions ----

// listener() is the installed listener, or the silent one.
SearchListener& listener() { return installed_listener != nullptr ? *installed_listener : silent_listener; }

// level_entry(offset) is record level + offset of the level file: 0
// level_seconds, 1 level_moves, 2 level_depth.
int16_t level_entry(int offset) { return read_level_record(level + offset); }

// root_search(alpha, beta, i, depth) makes root move i, searches the reply
// with the window seen from the other side and takes the move back.
int16_t root_search(int16_t alpha, int16_t beta, int index, int depth) {
    make_move(index);
    ++search_nodes;
    const int16_t v = static_cast<int16_t>(
        -search(static_cast<int16_t>(-beta), static_cast<int16_t>(-alpha), static_cast<int16_t>(depth - 1)));
    unmake_move(index);
    return v;
}

// completes_draw(i, history) tells whether root move i, legal, ends the
// game in a draw by the rules: a third repetition, the hundredth half-move
// without a capture or a pawn move, or too little material to mate; a move
// that mates ends the game with the mate instead. The judgement generates
// moves one ply up, so the move list's tops and the mobility sums are
// kept and put back: the search that follows sees what it would have seen.
bool completes_draw(int index, const DrawHistory& history) {
    int16_t saved_mobility[MAX_PLY];
    int16_t saved_first[MAX_PLY];
    for (int p = 0; p < MAX_PLY; ++p) {
        saved_mobility[p] = mobility[p];
        saved_first[p] = ply_first_move[p];
    }
    const int16_t saved_top = move_list_top;
    const int16_t saved_last = last_move_index;

    const int mover = side_to_move;
    const int detail = move_list[index].detail;
    make_move(index);
    bool draw = false;
    if (is_square_attacked(pieces_of(mover)[0].square, -mover) == 0) {
        std::vector<std::string> keys = history.keys;
        keys.push_back(position_key());
        const int quiet = resets_fifty_move_count(detail) ? 0 : history.quiet_half_moves + 1;
        const GameEnd end = game_end(keys, quiet);
        draw = end == GameEnd::repetition || end == GameEnd::fifty_moves || end == GameEnd::insufficient_material;
    }
    unmake_move(index);

    for (int p = 0; p < MAX_PLY; ++p) {
        mobility[p] = saved_mobility[p];
        ply_first_move[p] = saved_first[p];
    }
    move_list_top = saved_top;
    last_move_index = saved_last;
    return draw;
}

// find_drawing_moves(count, history) notes which of the count root moves
// complete a draw in the game of that history (none without one).
void find_drawing_moves(int count, const DrawHistory* history) {
    drawing_moves.clear();
    if (history == nullptr) return;
    for (int i = 0; i < count; ++i)
        if (completes_draw(i, *history)) drawing_moves.push_back(move_list[i]);
}

// is_drawing_move(i) tells whether root move i was found to complete a draw.
bool is_drawing_move(int index) {
    for (const MoveRecord& move : drawing_moves)
        if (move.code == move_list[index].code && move.detail == move_list[index].detail) return true;
    return false;
}

// root_value(alpha, beta, i, depth) is root move i's value: the search's,
// or the draw's 0 for a move that ends the game in a draw. The program
// declares such a draw itself once the move is made, so the value below it
// never comes to pass; with 0 a side that stands better plays on.
int16_t root_value(int16_t alpha, int16_t beta, int index, int depth) {
    if (!is_drawing_move(index)) return root_search(alpha, beta, index, depth);
    pv[1][1] = 0;  // the game ends after the move: no line follows it
    return DRAW_SCORE;
}

// move_to_front(i) puts root move i at index 0; the moves before it move
// one place up, so the order of the others is kept.
void move_to_front(int index) {
    const MoveRecord moved = move_list[index];
    for (int k = index; k > 0; --k) move_list[k] = move_list[k - 1];
    move_list[0] = moved;
}

// legal_at_root(i) tells whether root move i leaves the mover's king safe.
bool legal_at_root(int index) {
    make_move(index);
    const int16_t king = pieces_of(-side_to_move)[0].square;
    const bool safe = is_square_attacked(king, side_to_move) == 0;
    unmake_move(index);
    return safe;
}

// first_legal_root_move() is the index of the first legal root move in the
// list's order, -1 when there is none.
int first_legal_root_move() {
    for (int i = 0; i < ply_first_move[1]; ++i)
        if (legal_at_root(i)) return i;
    return -1;
}

// stop_automatic_play() ends a game the computer plays against itself.
void stop_automatic_play() {
    if (play_mode != 0) return;
    play_mode = 1;
    listener().store_play_mode();
}

// play_chosen_move(found, announce) shows the move at index 0, charges its
// time (whole seconds, halves to even, at least 1) to the mover, makes it
// on the game position and has it recorded; then a forced mate is
// announced when announce is set.
void play_chosen_move(const RootResult& found, bool announce) {
    // Step 1. The time, at least one second.
    int16_t seconds = round_half_even(found.seconds);
    if (seconds == 0) seconds = 1;
    listener().move_chosen(0, seconds);

    // Step 2. The mover's clock, held at the most it can show.
    if (side_to_move == WHITE) {
        white_clock = clock_sum(white_clock, seconds);
    } else {
        black_clock = clock_sum(black_clock, seconds);
    }

    // Step 3. The move on the game position (the next command commits it)
    // and its record.
    make_move(0);
    listener().move_made(0);

    // Step 4. A forced mate, for or against the mover.
    if (!announce) return;
    if (found.score >= MATE_ANNOUNCED) {
        listener().mate_announced((31998 - found.score) / 2);
    } else if (found.score <= -MATE_ANNOUNCED) {
        listener().mated_announced((found.score + 31999) / 2);
    }
}

}  // namespace

SearchListenerScope::SearchListenerScope(SearchListener* listener) : saved_(installed_listener) {
    installed_listener = listener;
}

SearchListenerScope::~SearchListenerScope() { installed_listener = saved_; }

SearchListener* search_listener() { return installed_listener; }

// time_budget_for_level() is the seconds the move may take, divisions
// truncating toward zero. A period level shares the time left in the
// current control period among the moves still to go in it, by the model
// of the count-down clocks: after every level_moves moves of the mover a
// new period adds level_seconds to its limit. So the share never divides
// by zero and the budget is never negative. (A whole-game level past its
// time gets a share below 0: it stops at once all the same.)
int16_t time_budget_for_level() {
    // Step 1. Fixed-depth levels have no time limit.
    const LevelClass level_kind = level_class(level);
    if (level_kind == LevelClass::fixed_depth) return 0;
    const int seconds = level_entry(0);

    // Step 2. Time per move.
    if (level_kind == LevelClass::per_move) return wrap16(seconds);

    // Step 3. The time the mover has used and the moves it has completed.
    const int used = side_to_move == WHITE ? white_clock : black_clock;
    const int done = side_to_move == WHITE ? (half_move_count + 1) / 2 : half_move_count / 2;

    // Step 4. The whole game: a share of the time left. Once the game's
    // time is used up the share is 0 or below, which every elapsed time
    // passes: each search then stops as early as the stops allow.
    if (level_kind == LevelClass::whole_game) return wrap16((seconds - used) / WHOLE_GAME_SHARE);

    // Step 5. A control period: the time left in the current period over
    // the moves to go in it, 3/8 of that while more than one is to go.
    const int moves = level_entry(1);
    const int periods = moves > 0 ? 1 + done / moves : 1;
    const int to_go = moves > 0 ? moves * periods - done : 1;
    const int left = seconds * periods - used;
    if (left <= 0) return 0;
    int budget = (left / to_go) / 8;
    if (to_go > 1) budget *= 3;
    return wrap16(budget);
}

// search_root(limits) is the root loop of the program's searches: for each
// iteration depth the root moves in their list order, the first with the
// aspiration window (searched again on a fail low or high), the others with
// a null window above the best score and searched again with an open
// window when they beat it; a confirmed new best moves to index 0. A root
// move that completes a draw by the rules, in the game the listener names,
// is given the draw's score in place of a search.
RootResult search_root(const RootLimits& limits) {
    RootResult found;
    search_nodes = 0;
    search_stop = 0;
    const double start = sys_clock::elapsed();

    // Step 1. The game so far, which may look at the position, and the root
    // moves, from index 0 on.
    const DrawHistory* history = listener().draw_history();
    ply_first_move[0] = 0;
    move_list_top = 0;
    generate_moves(1);
    const int count = ply_first_move[1];

    // Step 2. Without a single generated move there is nothing to search.
    if (count == 0) {
        found.seconds = sys_clock::elapsed() - start;
        return found;
    }

    // Step 2a. The moves that end the game in a draw by the rules.
    find_drawing_moves(count, history);

    // Step 3. The iterations.
    // A depth below 1 (a damaged level file) still searches one iteration,
    // so that a move is played. Deeper iterations than 14 are safe: the
    // search ends every line at ply 17, where the stacks end.
    const int deepest = limits.depth < 1 ? 1 : limits.depth;
    int16_t alpha = NO_SCORE;
    int16_t beta = KING_TAKEN;
    for (int d = 1; d <= deepest; ++d) {
        // Step 3.1. The window: everything at first, then around the last
        // score.
        if (d == 1) {
            alpha = NO_SCORE;
            beta = KING_TAKEN;
        } else {
            beta = wrap16(alpha + WINDOW);
            alpha = wrap16(alpha - WINDOW);
        }

        // Step 3.2. Room for the extensions.
        ply_limit = wrap16(d + 3);
        found.depth = wrap16(d);
        listener().iteration_begins(d);

        // Step 3.3. The root moves.
        for (int i = 0; i < count; ++i) {
            // Step 3.3.1. The clock: the budget used ends the search after
            // this iteration, six times the budget (in 16 bits) ends it now,
            // from the second iteration on.
            const double elapsed = sys_clock::elapsed() - start;
            if (limits.timed && elapsed > limits.time_budget) search_stop = STOP_SOFT;
            if (limits.timed && d > 1 && elapsed > wrap16(6 * limits.time_budget)) search_stop = STOP_HARD;

            // Step 3.3.2. A hard stop lets the first three moves be searched.
            if (search_stop == STOP_HARD && i > 2) break;

            // Step 3.3.3. A key stops the search, and an automatic game.
            if (listener().key_pressed()) {
                search_stop = STOP_KEY;
                stop_automatic_play();
                break;
            }

            // Step 3.3.4. The root move's line starts empty.
            pv[0][0] = 0;
            listener().root_move_begins(i);

            // Step 3.3.5. The move.
            int16_t v = root_value(alpha, beta, i, d);
            if (search_stop == STOP_NOW) break;

            if (i == 0) {
                // Step 3.3.6. The first move outside the window is searched
                // again on the side it left; its value is the new alpha
                // whatever it is.
                if (v < alpha) {
                    v = root_value(NO_SCORE, v, i, d);
                } else if (v >= beta) {
                    v = root_value(v, KING_TAKEN, i, d);
                }
                if (search_stop == STOP_NOW) break;
                // The first move is the best so far in every case, even
                // one whose reply takes the king (-31999): the panel shows
                // it until a better one comes.
                alpha = v;
                beta = wrap16(alpha + 1);
                update_pv(i);
                listener().new_best(i, v);
            } else if (v > alpha) {
                // Step 3.3.7. A later move that beats the null window is
                // searched again above the old best; confirmed, it becomes
                // the best and moves to the front.
                const int16_t old = alpha;
                alpha = v;
                beta = KING_TAKEN;
                v = root_value(alpha, beta, i, d);
                if (search_stop == STOP_NOW) {
                    alpha = old;
                    break;
                }
                if (v > old) {
                    alpha = v;
                    beta = wrap16(alpha + 1);
                    update_pv(i);
                    listener().new_best(i, v);
                    move_to_front(i);
                }
            }
        }
        listener().iteration_ends(d, alpha);

        // Step 3.4. Any stop ends the iterations; so does a forced mate for
        // the mover when the limits ask for it (a deeper search finds no
        // shorter one: it would have been found at a lower depth).
        if (search_stop > 0) break;
        if (limits.stop_at_mate && alpha >= MATE_ANNOUNCED) break;
    }

    // Step 4. A move was found when the best score is above the score of a
    // move that loses the king.
    found.score = alpha;
    found.has_move = alpha > mated_score(0);
    found.seconds = sys_clock::elapsed() - start;
    return found;
}

// play_book_turn(): the draw, then the move shown and played; a move the
// game refuses ends the book.
BookTurn play_book_turn() {
    SearchListener& out = listener();
    const BookChoice choice = book_choose();
    if (choice.outcome == BookDraw::none) return BookTurn::none;
    if (choice.outcome == BookDraw::refused) return BookTurn::refused;
    out.book_move_drawn(choice);
    if (!out.play_book_move(choice)) {
        book_node = 0;
        return BookTurn::refused;
    }
    out.book_move_played(choice);
    return BookTurn::played;
}

// computer_move() makes the computer's move in the game.
void computer_move() {
    SearchListener& out = listener();

    // Step 1. No stop yet; the level's limits.
    search_stop = 0;
    const int16_t depth = level_entry(2);

    // Step 2. The time the move may take.
    const int16_t budget = time_budget_for_level();

    // Step 3. The position on the board is ply 0.
    commit_ply();

    // Step 4. The static score of the root, which finds an illegal position,
    // and whether the side to move is in check.
    const int16_t root_score = evaluate(NO_SCORE, KING_TAKEN, side_to_move);
    const bool root_check = in_check == 1;

    // Step 5. The panel's search information.
    out.thinking_begins();

    // Step 6. A game whose record is full ends here, as a mate would.
    if (half_move_count >= GAME_LAST_HALF_MOVE) {
        stop_automatic_play();
        out.game_too_long();
        return;
    }

    // Step 7. The opening book: a move played ends the turn; a refused one
    // has taken the game out of the book, and the search plays.
    if (book_node != 0 && play_book_turn() == BookTurn::played) return;

    // Step 8. A position whose side to move can take the enemy king.
    if (root_score == KING_TAKEN) {
        const bool changed = play_mode == 2;
        if (changed) play_mode = 1;
        out.illegal_position(changed);
        return;
    }

    // Step 9. The search.
    RootLimits limits;
    limits.depth = depth;
    limits.time_budget = budget;
    limits.timed = level_class(level) != LevelClass::fixed_depth;
    RootResult found = search_root(limits);

    // Step 10. The best move, played. A key that came before a single root
    // move had been searched to a legal result leaves no best move: the
    // first legal root move is played then, with nothing to announce.
    if (found.has_move) {
        play_chosen_move(found, true);
        return;
    }
    if (search_stop == STOP_KEY) {
        const int first = first_legal_root_move();
        if (first >= 0) {
            move_to_front(first);
            play_chosen_move(found, false);
            return;
        }
    }

    // Step 11. No legal move: checkmate or stalemate shown, then an
    // automatic game ends.
    out.no_move(root_check);
    stop_automatic_play();
}
