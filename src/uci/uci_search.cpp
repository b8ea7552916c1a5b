// One search of the UCI front.
#include "uci/uci_search.h"

#include <utility>

#include "control/play_by_rules.h"
#include "engine/book.h"
#include "engine/driver.h"
#include "engine/search.h"
#include "state/game_state.h"
#include "state/hook_scope.h"
#include "state/rules.h"
#include "state/square.h"
#include "uci/uci_moves.h"

// ---- constants ----

namespace {

// Scores from these on announce a forced mate (the game's threshold).
constexpr int MATE_SCORES = 31990;

// search_stop when the budget is used: the iteration in hand is the last.
constexpr int16_t STOP_SOFT = 2;

// The longest line of expected moves that an info line shows.
constexpr int LONGEST_PV = MAX_PLY;

// ---- variables ----

// The search in hand, which the search's poll asks.
UciSearch* running_search = nullptr;

// ---- prototypes ----

bool in_check_at_root();
bool poll_running_search();

// ---- functions ----

// poll_running_search() is the search's poll every few thousand nodes.
bool poll_running_search() { return running_search != nullptr && running_search->should_stop(); }

// in_check_at_root() tells whether the side to move's king is attacked.
bool in_check_at_root() {
    return is_square_attacked(pieces_of(side_to_move)[0].square, -side_to_move) != 0;
}

}  // namespace

// uci_score(score): mate scores count the mover's moves to the mate.
std::string uci_score(int score) {
    if (score >= MATE_SCORES) return "mate " + std::to_string((31998 - score) / 2 + 1);
    if (score <= -MATE_SCORES) return "mate " + std::to_string(-((score + 31999) / 2));
    return "cp " + std::to_string(score);
}

UciSearch::UciSearch(const SearchPlan& plan, std::function<bool()> poll_input,
                     std::function<void(const std::string&)> say)
    : plan_(plan), poll_input_(std::move(poll_input)), say_(std::move(say)) {}

// elapsed_ms() is the time since the search began.
int64_t UciSearch::elapsed_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

// counters() is "nodes N nps X time T" of the search so far.
std::string UciSearch::counters() const {
    const int64_t ms = elapsed_ms();
    const uint64_t nps = search_nodes * 1000 / static_cast<uint64_t>(ms > 0 ? ms : 1);
    return "nodes " + std::to_string(search_nodes) + " nps " + std::to_string(nps) + " time " + std::to_string(ms);
}

// should_stop(): "stop" or "quit" on the input, the hard deadline or the
// node limit stop the search at once; the soft deadline lets the iteration
// in hand finish, as the game's budget does.
bool UciSearch::should_stop() {
    if (stopped_) return true;
    if (poll_input_ && poll_input_()) stopped_ = true;
    const int64_t ms = elapsed_ms();
    if (plan_.hard_ms >= 0 && ms >= plan_.hard_ms) stopped_ = true;
    if (plan_.nodes >= 0 && search_nodes >= static_cast<uint64_t>(plan_.nodes)) stopped_ = true;
    if (!stopped_ && plan_.soft_ms >= 0 && ms >= plan_.soft_ms && search_stop == 0) search_stop = STOP_SOFT;
    return stopped_;
}

void UciSearch::iteration_begins(int depth) { depth_ = depth; }

// new_best(index, score): the line of the new best move, as far as it is legal.
void UciSearch::new_best(int index, int score) {
    // A move that loses the king is no move to report.
    if (score == mated_score(0)) return;
    const std::string line = legal_line_text(index, pv[0], LONGEST_PV);
    best_line_ = line;
    say_("info depth " + std::to_string(depth_) + " score " + uci_score(score) + " " + counters() + " pv " + line);
}

// iteration_ends(depth, score): the counters once the iteration is done.
// Past the plan's time for beginning one, no further iteration starts: it
// would take longer than all before it together.
void UciSearch::iteration_ends(int depth, int) {
    say_("info depth " + std::to_string(depth) + " " + counters());
    if (plan_.iteration_ms >= 0 && elapsed_ms() >= plan_.iteration_ms && search_stop == 0) search_stop = STOP_SOFT;
}

// key_pressed() is the driver's poll between root moves.
bool UciSearch::key_pressed() { return should_stop(); }

// play_book_move(move): the book's move is checked against the rules and
// noted as the answer, but not made, since every search starts again from
// the position the GUI names.
bool UciSearch::play_book_move(const BookChoice& move) {
    const std::string text = square_name(move.from) + square_name(move.to);
    commit_ply();
    generate_moves(1);
    const int index = find_uci_move(text);
    if (index < 0) return false;
    const int16_t saved_last_move = last_move_index;
    if (make_legal_move(index) == 0) return false;
    unmake_move(index);
    last_move_index = saved_last_move;
    book_answer_ = text;
    return true;
}

// book_move_played(move): the answer comes from the book.
void UciSearch::book_move_played(const BookChoice&) { say_("info string book move " + book_answer_); }

// first_legal_root_move() generates the root moves again and is the first
// that leaves the king safe, -1 when none does.
int UciSearch::first_legal_root_move() {
    const int16_t saved_last_move = last_move_index;
    generate_moves(1);
    for (int i = ply_first_move[0]; i < ply_first_move[1]; ++i) {
        if (make_legal_move(i) == 0) continue;
        unmake_move(i);
        last_move_index = saved_last_move;
        return i;
    }
    return -1;
}

// run(use_book) answers a "go".
UciAnswer UciSearch::run(bool use_book) {
    UciAnswer answer;
    start_ = std::chrono::steady_clock::now();

    // Step 1. This front listens to the book and the search, and the
    // search polls it, until the search is done.
    RootResult found;
    {
        SearchListenerScope listening(this);
        HookScope<UciSearch*> running(running_search, this);
        HookScope<bool (*)()> polling(search_poll, poll_running_search);

        // Step 2. The book, which answers without a search.
        if (use_book && book_node != 0 && play_book_turn() == BookTurn::played) {
            answer.bestmove = book_answer_;
            answer.from_book = true;
            return answer;
        }

        // Step 3. The game's root search.
        RootLimits limits;
        limits.depth = static_cast<int16_t>(plan_.depth);
        limits.timed = false;
        limits.stop_at_mate = true;
        found = search_root(limits);
    }
    search_stop = 0;

    // Step 4. The best move, or, when the search was stopped before a
    // single root move had a result, the first legal one; none at all is
    // mate or stalemate.
    int index = found.has_move ? 0 : first_legal_root_move();
    if (index >= 0) {
        answer.bestmove = uci_move_text(index);
        // The expected reply of the best move's line.
        if (found.has_move && best_line_.rfind(answer.bestmove + " ", 0) == 0) {
            const size_t from = answer.bestmove.size() + 1;
            answer.ponder = best_line_.substr(from, best_line_.find(' ', from) - from);
        }
    } else {
        say_(std::string("info depth 0 score ") + (in_check_at_root() ? "mate 0" : "cp 0"));
    }
    answer.seconds = static_cast<double>(elapsed_ms()) / 1000.0;
    return answer;
}
