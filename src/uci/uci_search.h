// One search of the UCI front: the game's own root search with a listener
// that reports it as "info" lines, keeps the millisecond deadlines and
// watches standard input.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/driver.h"
#include "uci/uci_time.h"

// ---- types ----

struct UciAnswer {
    std::string bestmove = "0000";  // "0000" when the side to move has no legal move
    std::string ponder;             // the expected reply, "" when none
    double seconds = 0;             // time spent
    bool from_book = false;
};

class UciSearch : public SearchListener {
public:
    // UciSearch(plan, poll_input, say): poll_input reads the waiting input
    // and tells whether the search is to stop; say writes one line.
    UciSearch(const SearchPlan& plan, std::function<bool()> poll_input,
              std::function<void(const std::string&)> say);

    // run(use_book) searches the position at ply 0 (committed, legal) and
    // gives the move to play; with use_book a move of the opening book at
    // book_node is played without a search when one is drawn.
    UciAnswer run(bool use_book);

    // best_so_far() is the first move of the last best line shown, "" when
    // none has been: what a search given up half-way can still answer.
    std::string best_so_far() const { return best_line_.substr(0, best_line_.find(' ')); }

    // should_stop() is asked between root moves and every few thousand
    // nodes: the input, the deadlines and the node limit.
    bool should_stop();

    // set_draw_history(history): the game that led to the position, which
    // the search weighs the draws by (it must outlive the search).
    void set_draw_history(const DrawHistory* history) { history_ = history; }

    // The listener's part.
    const DrawHistory* draw_history() override { return history_; }
    void iteration_begins(int depth) override;
    void new_best(int index, int score) override;
    void iteration_ends(int depth, int score) override;
    bool key_pressed() override;
    bool play_book_move(const BookChoice& move) override;
    void book_move_played(const BookChoice& move) override;

private:
    int64_t elapsed_ms() const;
    std::string counters() const;
    int first_legal_root_move();

    SearchPlan plan_;
    std::function<bool()> poll_input_;
    std::function<void(const std::string&)> say_;
    std::chrono::steady_clock::time_point start_;
    int depth_ = 0;
    bool stopped_ = false;
    std::string best_line_;  // the line of the last new best move
    std::string book_answer_;  // the book's move, once the book has answered
    const DrawHistory* history_ = nullptr;
};

// uci_score(score) is the UCI text of a search score: "cp 35", "mate 2" (the
// side to move mates with its second move), "mate -1" (it is mated after its
// move and the reply).
std::string uci_score(int score);
