// The keyboard: keys polled without waiting, the wait for a key, and line
// input with echo. The key codes it gives are in key_codes.h.
#pragma once

#include <string>

#include "platform/key_codes.h"

namespace keyboard {

// Where the program waits for keys. The command prompt, the position editor
// and a question (an answer, a page, the promotion piece) are key loops: an
// empty keyboard there means the program is idle, which lets go of a <wait>
// of the key script and takes its <shot> pictures. Anywhere else (a command
// at work, the computer's search) the program is busy and an empty poll is
// only a look. A used-up script ends the program through the context's end
// key (Ctrl+X at the command prompt, F10 in the position editor, Esc in any
// other wait).
enum class Context { command_prompt, editor, question, other };
void set_context(Context context);
Context context();

// A key loop of a question or a page sets its context for its lifetime and
// puts back the one it found, so that whatever runs after it is busy again.
class KeyLoop {
public:
    explicit KeyLoop(Context context) : saved_(keyboard::context()) { set_context(context); }
    ~KeyLoop() { set_context(saved_); }
    KeyLoop(const KeyLoop&) = delete;
    KeyLoop& operator=(const KeyLoop&) = delete;

private:
    Context saved_;
};

// end_key(context) is the key that ends a wait in that context when the
// input has ended: Ctrl+X (the command EN) at the command prompt, F10 in the
// position editor, Esc anywhere else.
int end_key(Context context);

// end_input() ends the input for good (the window was closed): from then on
// the keyboard gives the current context's end_key, one key each time the
// program has looked at an empty keyboard, so that a loop which discards
// waiting keys still ends. A used-up key script ends the input the same way.
void end_input();
bool input_ended();

// poll() returns the next key code and consumes it, or 0 when none waits.
// Keys pushed by the presenter or a test come at once. Keys of a key script
// (and the end keys of an ended input) are typed like a quick typist's: the
// next one is pressed once the program has found the keyboard empty since
// the previous one, so a loop that discards waiting keys never eats the
// script's keys.
// In the window, the command prompt and the position editor (key loops
// with no time limit) sleep on their second empty poll in a row until an
// event comes.
int poll();

// empty_polls() tells how many empty polls the last poll stands for: 1, or
// after a sleep in the window one for every millisecond slept, so that a
// loop counting its empty polls counts the time waited as a busy loop
// would have.
int empty_polls();

// key_waiting() tells whether poll() would return a key, without consuming.
bool key_waiting();

// push(code) queues a key; presenters and tests feed keys this way. The
// release of a button (release_code) is taken only while the command prompt
// waits, and dropped anywhere else.
void push(int code);

// discard_all() drops every queued key (tests).
void discard_all();

// reset() drops the queued keys, forgets an ended input and the context
// (tests; a running key script is left alone).
void reset();

// wait_or_key(seconds) waits up to the given time and ends early when a
// key is waiting; the key is not consumed. A wait that is negative or not a
// number takes no time.
void wait_or_key(double seconds);

// await_key() is the program's wait for a key: a question's key loop that
// waits, however long, until a key is waiting and leaves it for the caller;
// take_key() waits the same way and takes the key.
void await_key();
int take_key();

// read_line() reads an answer, a question's key loop: waits for keys, echoes letters, digits and
// other printable characters at the text cursor in the current colour,
// Backspace removes the last one, Enter ends the answer and moves the text
// cursor to column 1 of the next row. The text is returned as typed. The
// answer has room up to last_column of its row (column 80 unless the caller
// keeps it inside a box); further characters are not taken. Once the input
// has ended the answer is "".
std::string read_line(int last_column = 80);

}  // namespace keyboard
