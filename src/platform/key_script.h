// Key scripts: a text that stands for the user at the keyboard of the
// headless runner.
//
// Every character is one key press (a letter in the case it is written,
// blanks and tabs are keys too), except that line ends are ignored, '#'
// starts a comment up to the end of the line, and a name in angle brackets
// is one key: <Enter> <Esc> <Tab> <Backspace> <F1>..<F10> <Up> <Down> <Left>
// <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del> <Ctrl+A>..<Ctrl+Z>, <Space>
// for a blank, <Lt> for '<' itself and <Hash> for '#'. Names are matched
// without regard to case. Markers steer the timing, all by one moment,
// *idle*: the program sits in a key loop (the command prompt, the editor, a
// question) and has found no key waiting. <wait> holds the keys after it
// until the program is idle (at once when it is idle already), so keys
// typed ahead reach the next prompt and not the work before it; <shot:FILE>
// writes the screen to FILE (its name keeps its case) when the program is
// next idle, so a help page or an answer that the end of the script would
// clear can be seen; <sleep:S> lets S seconds of the clock pass before the
// next key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace key_script {

// ---- types ----

// One step of a script: a key press, a hold until the program is idle, a pause,
// or a picture of the screen.
struct Item {
    enum class Kind { key, wait, sleep, shot };
    Kind kind = Kind::key;
    int key = 0;           // the key code of a key press
    double seconds = 0;    // the length of a pause
    std::string path;      // where a picture of the screen goes
    int line = 0;          // the script line it comes from
};

// ---- parsing ----

// parse(text, items, error) turns a script into its steps; false with a
// message naming the line ("line 3: unknown key name <Foo>") on a mistake.
bool parse(std::string_view text, std::vector<Item>& items, std::string& error);

// ---- playing ----

// start(items) makes the script the keyboard's source of keys; stop() ends
// that (the keyboard is then fed only by push()).
void start(std::vector<Item> items);
void stop();
bool running();

// ready_key() is the code of the next key press when the script has one that
// may be pressed now (no <wait> or <sleep> holds it), else 0.
int ready_key();

// take() consumes the key that ready_key() named.
void take();

// exhausted() tells whether every step of the script has been used.
bool exhausted();

// pending_sleep_end() is the clock reading (sys_clock::elapsed) at which a
// <sleep> now holding the keys ends; infinity when none does.
double pending_sleep_end();

// program_idle() is told by the keyboard that the program is idle: the
// <wait> and <shot> markers at the head are dealt with now.
void program_idle();

}  // namespace key_script
