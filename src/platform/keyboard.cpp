// The keyboard: a queue of keys from the presenter, the key script of the
// headless runner, the end of input, and line input with echo.
#include "platform/keyboard.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <deque>

#include "platform/console.h"
#include "platform/key_script.h"
#include "platform/presenter.h"
#include "platform/sys_clock.h"

namespace keyboard {

// ---- constants ----

namespace {

constexpr double EMPTY_POLL_SECONDS = 0.001;  // virtual time an empty poll takes
constexpr size_t LONGEST_ANSWER = 255;

// ---- variables ----

std::deque<int> queue;                     // keys pushed by the presenter or tests
Context current_context = Context::other;  // where the program waits for keys
bool ended = false;                        // the input has ended (window closed)
bool looked_empty = false;                 // the program found no key since the last typed one
bool last_poll_empty = false;              // the last poll found no key
int polls_slept = 1;                       // empty polls the last empty poll stands for

// ---- prototypes ----

int next_key(bool consume, bool& is_end);
void note_empty();
void note_idle();
bool waits_without_limit();
void sleep_until_event();

// ---- functions ----

// next_key(consume, is_end) is the key the program would get now, or 0; it
// is consumed when asked. is_end tells that it is an end key.
int next_key(bool consume, bool& is_end) {
    is_end = false;
    presenter::refresh();
    // Step 1. Pushed keys come first and at once.
    if (!queue.empty()) {
        const int key = queue.front();
        if (consume) queue.pop_front();
        return key;
    }
    // Step 2. Typed keys (script or end keys) need the program to have seen
    // an empty keyboard since the previous one.
    if (!looked_empty) return 0;
    if (ended || (key_script::running() && key_script::exhausted())) {
        is_end = true;
        if (consume) looked_empty = false;
        return end_key(current_context);
    }
    if (!key_script::running()) return 0;
    const int key = key_script::ready_key();
    if (key != 0 && consume) {
        key_script::take();
        looked_empty = false;
    }
    return key;
}

// note_idle() tells the key script that the program is idle when it found
// the keyboard empty in a key loop.
void note_idle() {
    if (key_script::running() && current_context != Context::other) key_script::program_idle();
}

// waits_without_limit() tells whether the program waits for the user in a
// key loop that has no time limit: the command prompt or the position
// editor, in the window.
bool waits_without_limit() {
    return sys_clock::real_time() && presenter::window_active() &&
           (current_context == Context::command_prompt || current_context == Context::editor);
}

// sleep_until_event() lets the window show the picture and sleep until an
// event comes (a key, the mouse, the window), however long. The sleep
// stands for the empty polls a busy loop would have made meanwhile, one a
// millisecond.
void sleep_until_event() {
    using steady = std::chrono::steady_clock;
    const auto slept_from = steady::now();
    presenter::wait_events(presenter::NO_TIME_LIMIT);
    const double slept = std::chrono::duration<double>(steady::now() - slept_from).count();
    polls_slept = std::max(1, static_cast<int>(std::min(slept / EMPTY_POLL_SECONDS, 1e9)));
}

// note_empty() records that the program looked and found no key: the next
// typed key may come, virtual time moves on by a millisecond (or to the end
// of a <sleep> that holds the script), the script hears of an idle key
// loop, and the window may rest a little.
void note_empty() {
    looked_empty = true;
    note_idle();
    if (sys_clock::real_time()) {
        presenter::idle_poll();
        return;
    }
    sys_clock::advance(EMPTY_POLL_SECONDS);
    const double sleep_end = key_script::pending_sleep_end();
    const double now = sys_clock::elapsed();
    if (std::isfinite(sleep_end) && sleep_end > now) sys_clock::advance(sleep_end - now);
}

}  // namespace

// set_context(context) records where the program waits.
void set_context(Context context) { current_context = context; }

Context context() { return current_context; }

// end_key(context) names the key that leaves a wait in the context.
int end_key(Context context) {
    switch (context) {
    case Context::command_prompt:
        return ctrl('X');
    case Context::editor:
        return KEY_F10;
    case Context::question:
    case Context::other:
        break;
    }
    return KEY_ESC;
}

// end_input() ends the input for good.
void end_input() { ended = true; }

// input_ended() tells whether the end keys are being given, because of the
// window or because the key script is used up.
bool input_ended() { return ended || (key_script::running() && key_script::exhausted()); }

// poll() takes the next key, or notes an empty keyboard and returns 0. A
// key loop without a time limit that finds the keyboard empty twice in a
// row is waiting for the user: in the window the second empty poll sleeps
// until an event comes. (The first never sleeps, so the empty poll that
// ends a flush of the keyboard returns at once.)
int poll() {
    bool is_end = false;
    polls_slept = 1;
    const int key = next_key(true, is_end);
    if (key != 0) {
        last_poll_empty = false;
        return key;
    }
    note_empty();
    if (last_poll_empty && waits_without_limit()) sleep_until_event();
    last_poll_empty = true;
    return 0;
}

// empty_polls() is the number of empty polls the last poll stands for.
int empty_polls() { return polls_slept; }

// key_waiting() looks without taking; an empty look counts like an empty poll.
bool key_waiting() {
    bool is_end = false;
    const int key = next_key(false, is_end);
    if (key == 0) note_empty();
    return key != 0;
}

// await_key() looks at the keyboard until a key is waiting: in the window
// it sleeps until an event comes between looks, on virtual time it looks
// every twentieth of a second (the look lets a key script type its next
// key).
void await_key() {
    KeyLoop loop(Context::question);
    while (!key_waiting()) {
        if (sys_clock::real_time() && presenter::window_active()) {
            presenter::wait_events(presenter::NO_TIME_LIMIT);
        } else {
            wait_or_key(0.05);
        }
    }
}

// take_key() is await_key() and the poll that takes the key, inside the
// same key loop.
int take_key() {
    KeyLoop loop(Context::question);
    await_key();
    return poll();
}

// push(code) queues a key at the end of the queue. A release of the
// button is kept only while the command prompt waits: anywhere else it
// would count as a key (and stop the computer's search after a click that
// played a move).
void push(int code) {
    if (code == 0 || (is_release(code) && current_context != Context::command_prompt)) return;
    queue.push_back(code);
}

// discard_all() drops the queued keys.
void discard_all() { queue.clear(); }

// reset() brings the keyboard back to its start-up state.
void reset() {
    queue.clear();
    ended = false;
    looked_empty = false;
    last_poll_empty = false;
    polls_slept = 1;
    current_context = Context::other;
}

// wait_or_key(seconds) waits up to the time for a key without taking it.
void wait_or_key(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 0;
    bool is_end = false;
    if (next_key(false, is_end) != 0) return;
    looked_empty = true;
    note_idle();
    if (!sys_clock::real_time()) {
        // Step 1. Virtual time: a typed key that may come now ends the wait
        // at once; a <sleep> ending within the wait moves the clock to its
        // end; otherwise the whole wait passes in an instant.
        if (next_key(false, is_end) != 0) return;
        const double now = sys_clock::elapsed();
        const double sleep_end = key_script::pending_sleep_end();
        if (std::isfinite(sleep_end) && sleep_end - now <= seconds) {
            sys_clock::advance(sleep_end - now);
        } else {
            sys_clock::advance(seconds);
        }
        return;
    }
    // Step 2. Real time: sleep until an event or the end of the wait,
    // keeping the window live.
    using steady = std::chrono::steady_clock;
    const auto deadline = steady::now() + std::chrono::duration_cast<steady::duration>(
                                              std::chrono::duration<double>(seconds));
    for (;;) {
        if (next_key(false, is_end) != 0) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
        if (left <= 0) return;
        presenter::wait_events(static_cast<int>(std::min<long long>(left, INT_MAX)));
    }
}

// read_line() reads an answer with echo at the text cursor.
std::string read_line(int last_column) {
    KeyLoop loop(Context::question);
    std::string text;
    const int row = console::cursor_row();
    const int column = console::cursor_column();
    const bool on_grid = row >= 1 && row <= console::TEXT_ROWS && column >= 1;
    const size_t room =
        on_grid ? static_cast<size_t>(std::max(0, std::min(last_column, console::TEXT_COLUMNS) + 1 - column))
                : LONGEST_ANSWER;
    for (;;) {
        bool is_end = false;
        const int key = next_key(true, is_end);
        if (is_end) return "";
        if (key == 0) {
            // Without a window or a script no key can ever come: give up.
            if (!sys_clock::real_time() && !key_script::running()) return text;
            note_empty();
            if (sys_clock::real_time() && presenter::window_active()) {
                presenter::wait_events(presenter::NO_TIME_LIMIT);
            } else {
                wait_or_key(0.02);
            }
            continue;
        }
        if (key == KEY_ENTER) {
            console::locate(row + 1, 1);
            return text;
        }
        if (key == KEY_BACKSPACE) {
            if (text.empty()) continue;
            text.pop_back();
            console::locate(row, column + static_cast<int>(text.size()));
            console::print(" ");
            console::locate(row, column + static_cast<int>(text.size()));
            continue;
        }
        if (key < 32 || key > 255 || text.size() >= room) continue;
        const char c = static_cast<char>(key);
        console::locate(row, column + static_cast<int>(text.size()));
        console::print(std::string_view(&c, 1));
        text.push_back(c);
    }
}

}  // namespace keyboard
