// How a "go" command becomes the limits of one search.
#include "uci/uci_time.h"

#include <algorithm>
#include <cstdlib>

#include "files/levels.h"

// ---- constants ----

namespace {

// A whole-game clock spends this share of the time left on a move.
constexpr int64_t WHOLE_GAME_SHARE = 120;

// The game stops a search at once past this many times its budget.
constexpr int64_t HARD_FACTOR = 6;

// What the answer needs to reach the GUI: a twentieth of the time per move,
// at least 5 and at most 50 ms.
constexpr int64_t LEAST_OVERHEAD = 5;
constexpr int64_t MOST_OVERHEAD = 50;

// Of a clock, at least a tenth and at least 200 ms stay untouched: the time
// the answer may need to reach the GUI on a busy machine (matches on a
// loaded machine showed answers up to 50 ms late and more).
constexpr int64_t CLOCK_RESERVE_SHARE = 10;
constexpr int64_t LEAST_CLOCK_RESERVE = 200;

// One move takes at most this share of the clock above the reserve (and
// the increment), so that a run of long searches cannot empty the clock.
constexpr int64_t CLOCK_MOVE_SHARE = 4;

// A clock without moves to go: a move is planned to take this share of the
// time left above the reserve (and the increment), and is cut off at this
// many times its plan.
constexpr int64_t CLOCK_SHARE = 30;
constexpr int64_t CLOCK_HARD_FACTOR = 2;

// ---- prototypes ----

int64_t overhead(int64_t time);
int64_t reserve(int64_t left);
int64_t clock_cap(int64_t left, int64_t inc);
int64_t period_budget(int64_t left, int64_t to_go);
void cap_by_gui(const GoRequest& request, bool white_to_move, SearchPlan& plan);
bool is_move_word(const std::string& word);

// ---- functions ----

// overhead(time) is the part of a time that the answer's way to the GUI
// may need.
int64_t overhead(int64_t time) { return std::clamp(time / 20, LEAST_OVERHEAD, MOST_OVERHEAD); }

// reserve(left) is the part of a clock that no search touches.
int64_t reserve(int64_t left) { return std::max(left / CLOCK_RESERVE_SHARE, LEAST_CLOCK_RESERVE); }

// clock_cap(left, inc) is the longest a move may take off a clock showing
// left with inc added after each move: a quarter of the time above the
// reserve, and the increment. Were every move to take all of it, the clock
// would still only come down towards the reserve.
int64_t clock_cap(int64_t left, int64_t inc) {
    const int64_t spare = left - reserve(left);
    const int64_t cap = std::min(spare, spare / CLOCK_MOVE_SHARE + inc);
    return std::max<int64_t>(cap, 1);
}

// period_budget(left, to_go) is the game's budget in a control period: the
// time left over the moves to go, an eighth of that, three times when more
// than one move is to go.
int64_t period_budget(int64_t left, int64_t to_go) {
    if (to_go < 1) to_go = 1;
    int64_t budget = left / to_go / 8;
    if (to_go > 1) budget *= 3;
    return budget;
}

// cap_by_gui(request, white, plan) keeps the plan within the GUI's limits:
// the time per move and the mover's clock.
void cap_by_gui(const GoRequest& request, bool white_to_move, SearchPlan& plan) {
    int64_t cap = -1;
    if (request.movetime >= 0) cap = std::max<int64_t>(request.movetime - overhead(request.movetime), 1);
    const int64_t left = white_to_move ? request.wtime : request.btime;
    const int64_t inc = std::max<int64_t>(white_to_move ? request.winc : request.binc, 0);
    if (left >= 0) cap = cap < 0 ? clock_cap(left, inc) : std::min(cap, clock_cap(left, inc));
    if (cap < 0) return;
    plan.hard_ms = std::max<int64_t>(plan.hard_ms < 0 ? cap : std::min(plan.hard_ms, cap), 1);
    if (plan.soft_ms >= 0) plan.soft_ms = std::min(plan.soft_ms, plan.hard_ms);
    if (plan.iteration_ms >= 0) plan.iteration_ms = std::min(plan.iteration_ms, plan.hard_ms);
}

// is_move_word(word) tells whether a word looks like a move in long
// algebraic notation (e2e4, e7e8q).
bool is_move_word(const std::string& word) {
    if (word.size() != 4 && word.size() != 5) return false;
    return word[0] >= 'a' && word[0] <= 'h' && word[1] >= '1' && word[1] <= '8' && word[2] >= 'a' &&
           word[2] <= 'h' && word[3] >= '1' && word[3] <= '8';
}

}  // namespace

// parse_go(words, request, error) reads "wtime 1000 btime 1000 ...".
bool parse_go(const std::vector<std::string>& words, GoRequest& request, std::string& error) {
    struct Field {
        const char* name;
        int64_t GoRequest::*value;
    };
    static const Field FIELDS[] = {
        {"wtime", &GoRequest::wtime},       {"btime", &GoRequest::btime},
        {"winc", &GoRequest::winc},         {"binc", &GoRequest::binc},
        {"movestogo", &GoRequest::movestogo}, {"depth", &GoRequest::depth},
        {"movetime", &GoRequest::movetime}, {"nodes", &GoRequest::nodes},
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "infinite") {
            request.infinite = true;
            continue;
        }
        if (w == "ponder") {
            request.ponder = true;
            continue;
        }
        // Limits to the moves searched and to a mate search are not kept:
        // every move is searched as usual.
        if (w == "searchmoves") {
            while (i + 1 < words.size() && is_move_word(words[i + 1])) ++i;
            request.ignored += request.ignored.empty() ? w : " " + w;
            continue;
        }
        if (w == "mate" && i + 1 < words.size()) {
            ++i;
            request.ignored += request.ignored.empty() ? w : " " + w;
            continue;
        }
        const Field* field = nullptr;
        for (const Field& f : FIELDS)
            if (w == f.name) field = &f;
        if (field == nullptr) {
            error = "go: unknown word " + w;
            return false;
        }
        if (i + 1 >= words.size()) {
            error = "go: " + w + " needs a number";
            return false;
        }
        const std::string& number = words[++i];
        char* end = nullptr;
        const long long value = std::strtoll(number.c_str(), &end, 10);
        if (number.empty() || *end != '\0') {
            error = "go: " + w + " needs a number, not " + number;
            return false;
        }
        // A clock below zero (a GUI's overdrawn clock) is taken as empty.
        request.*(field->value) = value < 0 ? 0 : value;
    }
    return true;
}

// plan_search(request, white, level, used, done) is the plan of one search.
SearchPlan plan_search(const GoRequest& request, bool white_to_move, const LevelEntry& entry,
                       int used_seconds, int moves_done) {
    SearchPlan plan;
    plan.depth = DEEPEST_ITERATION;
    plan.nodes = request.nodes;
    plan.wait_for_stop = request.infinite || request.ponder;
    const int64_t left = white_to_move ? request.wtime : request.btime;
    const int64_t inc = std::max<int64_t>(white_to_move ? request.winc : request.binc, 0);

    if (entry.value > 0) {
        // Step 1. A level of the game: its depth, and its budget in whole
        // seconds by its class, with the game's stop at six times the budget.
        plan.depth = std::clamp(entry.depth, 1, DEEPEST_ITERATION);
        const LevelClass level_kind = level_class(entry.value);
        if (level_kind != LevelClass::fixed_depth) {
            int64_t seconds = 0;
            if (level_kind == LevelClass::per_move) {
                seconds = entry.seconds;
            } else if (level_kind == LevelClass::whole_game) {
                seconds = (entry.seconds - used_seconds) / WHOLE_GAME_SHARE;
            } else {
                const int moves = entry.moves > 0 ? entry.moves : 1;
                const int periods = 1 + moves_done / moves;
                seconds = period_budget(int64_t{entry.seconds} * periods - used_seconds,
                                        int64_t{moves} * periods - moves_done);
            }
            seconds = std::max<int64_t>(seconds, 0);
            plan.soft_ms = seconds * 1000;
            plan.hard_ms = HARD_FACTOR * seconds * 1000;
        }
    } else if (request.depth >= 0) {
        // Step 2. The GUI's depth: a fixed-depth level.
        plan.depth = static_cast<int>(std::clamp<int64_t>(request.depth, 1, DEEPEST_ITERATION));
    } else if (request.movetime >= 0) {
        // Step 3. The GUI's time per move: the whole of it.
        plan.soft_ms = request.movetime;
    } else if (left >= 0) {
        // Step 4. A clock: a control period with movestogo, else a share of
        // the time left above the reserve, and the increment. A search
        // that has used half of it begins no new iteration, so that its
        // moves take about that share each; one iteration may run up to
        // twice the share before it is cut off.
        if (request.movestogo > 0) {
            plan.soft_ms = period_budget(left, request.movestogo);
        } else {
            plan.soft_ms = std::max<int64_t>(left - reserve(left), 0) / CLOCK_SHARE + inc;
        }
        plan.iteration_ms = plan.soft_ms / 2;
        plan.hard_ms = CLOCK_HARD_FACTOR * plan.soft_ms;
    }

    // Step 5. Never past the GUI's limits (an infinite search has none).
    if (!plan.wait_for_stop) cap_by_gui(request, white_to_move, plan);
    if (plan.wait_for_stop) {
        plan.soft_ms = plan.hard_ms = plan.iteration_ms = -1;
    }
    return plan;
}
