// The search driver: the computer's move under time control, and the root
// loop of iterative deepening that every search of the program runs.
//
// The driver computes; what it shows, records or reads from the keyboard
// goes through a SearchListener. The game installs one that draws the
// search information in the side panel, polls the keyboard, writes the game
// record, the settings and the printer; a front that talks to other
// programs installs one that writes nothing of the game's and reports the
// search its own way. Without a listener the search runs silently and no
// key stops it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/book.h"    // BookChoice, the opening book's move
#include "engine/search.h"  // search_nodes, the node count of a search

// ---- types ----

// The game so far as the rules of the draws see it: the keys
// (position_key()) of the positions played, the one to move from last, and
// the half-moves since the last capture or pawn move. The root search gives
// a move that completes a draw by these rules the draw's score.
struct DrawHistory {
    std::vector<std::string> keys;
    int quiet_half_moves = 0;
};

// What a search tells the world around it, in the order it happens. Every
// method has an empty default, so a listener overrides only what it needs.
// Move indices are move_list indices of the root moves (ply 0); a listener
// may read the game state (move_list, pv, search_nodes, ...) but must not
// change it.
class SearchListener {
public:
    virtual ~SearchListener() = default;

    // thinking_begins() comes once per computer move before anything else
    // is searched or played: the place to refresh the status lines and to
    // set out the labels of the search information.
    virtual void thinking_begins() {}

    // book_move_drawn(move): the opening book answers with this move for
    // the side to move; it is not played yet.
    virtual void book_move_drawn(const BookChoice& /*move*/) {}

    // play_book_move(move): plays the drawn move on the game the way a
    // typed move is played (checked by the rules, recorded, book_node
    // walked along it); true when it was played. A refused move (false, as
    // without a listener) takes the game out of the book, and the search
    // plays.
    virtual bool play_book_move(const BookChoice& /*move*/) { return false; }

    // book_move_played(move): the drawn move has been played; no search
    // follows and no time is charged.
    virtual void book_move_played(const BookChoice& /*move*/) {}

    // illegal_position(play_mode_changed): the side to move can take the
    // enemy king, no move is made; play_mode_changed tells that play mode 2
    // has just been set to 1 (the status lines should show it).
    virtual void illegal_position(bool /*play_mode_changed*/) {}

    // game_too_long(): the game record holds as many half-moves as it can;
    // no move is made and automatic play (play mode 0) has been stopped.
    virtual void game_too_long() {}

    // iteration_begins(depth): iteration depth 1, 2, ... starts.
    virtual void iteration_begins(int /*depth*/) {}

    // root_move_begins(index): the root move is about to be searched.
    virtual void root_move_begins(int /*index*/) {}

    // new_best(index, score): the root move at index is the new best move
    // with that score for the side to move; pv[0] already holds its line
    // (the move at position 0, the expected replies after it). The driver
    // moves the entry to index 0 only after this call.
    virtual void new_best(int /*index*/, int /*score*/) {}

    // iteration_ends(depth, score): an iteration has finished its root
    // moves (it may have been cut short by a stop); score is the best so
    // far, move_list[0] the best move.
    virtual void iteration_ends(int /*depth*/, int /*score*/) {}

    // draw_history() is the game that led to the position searched, or
    // nullptr when there is none to go by: then no root move is taken for
    // a draw. It is asked once, before the first iteration.
    virtual const DrawHistory* draw_history() { return nullptr; }

    // key_pressed() polls for a key without waiting; true (the key consumed)
    // stops the search.
    virtual bool key_pressed() { return false; }

    // store_play_mode(): play_mode has been changed by the search (an
    // automatic game stopped by a key or by its end); keep it.
    virtual void store_play_mode() {}

    // move_chosen(index, seconds): the search plays the root move at index
    // (always 0) and charges seconds (at least 1) to the mover's clock,
    // which has not been added yet; the move is not made yet.
    virtual void move_chosen(int /*index*/, int /*seconds*/) {}

    // move_made(index): the chosen move has been made on the game position
    // (ply 1, half_move_count counts it) and the mover's clock charged; the
    // place to record it.
    virtual void move_made(int /*index*/) {}

    // mate_announced(moves): the mover mates in that many further moves
    // (0: the move just made mates).
    virtual void mate_announced(int /*moves*/) {}

    // mated_announced(moves): the mover is mated in that many moves.
    virtual void mated_announced(int /*moves*/) {}

    // no_move(in_check): the side to move has no legal move: checkmate when
    // in_check, else stalemate. An automatic game (play_mode 0) is stopped
    // right after it (store_play_mode()).
    virtual void no_move(bool /*in_check*/) {}
};

// What became of the opening book's turn: its move played, nothing drawn
// (book_node unchanged), or refused (a damaged node, or a move the
// listener refused: book_node 0).
enum class BookTurn { none, played, refused };

// The limits of one root search.
struct RootLimits {
    int16_t depth = 1;        // deepest iteration (below 1: 1)
    int16_t time_budget = 0;  // seconds; ignored unless timed
    bool timed = false;       // the time checks apply
    bool stop_at_mate = false;  // an iteration that finds a forced mate for the mover is the last
};

// What one root search found.
struct RootResult {
    int16_t score = -32000;  // alpha after the last iteration; -32000 none
    int16_t depth = 0;       // the last iteration begun
    bool has_move = false;   // move_list[0] is a legal move to play
    double seconds = 0;      // time spent, from sys_clock::elapsed()
};


// A SearchListenerScope installs a listener (nullptr: none) for the
// searches run while it lives; when it ends, the one installed before it
// listens again.
class SearchListenerScope {
public:
    explicit SearchListenerScope(SearchListener* listener);
    ~SearchListenerScope();
    SearchListenerScope(const SearchListenerScope&) = delete;
    SearchListenerScope& operator=(const SearchListenerScope&) = delete;

private:
    SearchListener* saved_;
};

// ---- functions ----

// search_listener() is the listener installed, nullptr when none is.
SearchListener* search_listener();

// computer_move() is the computer's move: the time budget of the level,
// the opening book, the root search, the move made and recorded, its time
// charged, mate announced; or the message for no move.
void computer_move();

// play_book_turn() is the opening book's part of the computer's move, at
// book_node (not 0): the book draws, and the listener shows and plays the
// drawn move.
BookTurn play_book_turn();

// time_budget_for_level() is the seconds the current level allows for the
// move of the side to move (0 for fixed-depth levels).
int16_t time_budget_for_level();

// search_root(limits) runs iterative deepening on the position at ply 0
// (committed, moves not yet generated) and leaves the best move at
// move_list[0] and its line in pv[0]. It generates the root moves itself.
RootResult search_root(const RootLimits& limits);
