// Reading keys: one poll of the keyboard for the program's key loops (the
// mouse and the arrow keys act on the board cursor), emptying the keyboard,
// and the edit key of typed texts.
#include "control/keys.h"

#include "control/board_cursor.h"
#include "platform/keyboard.h"

// ---- constants ----

namespace {

// flush_keyboard reads at most this many keys, so that a source that never
// runs dry (a finished key script answers every poll) cannot hold it.
constexpr int FLUSH_LIMIT = 256;

}  // namespace

// ---- functions ----

// read_key() polls the keyboard once: 0 without a key, else the key code
// with letters in capitals. An extended key above Home also goes to the
// board cursor, which moves for the arrow keys. At the command prompt a
// press or release of the mouse button comes as it is, for the prompt's
// pointer rules; anywhere else a click moves the cursor to its square and
// stands for the key handle_click gives, and a release is no key.
int read_key() {
    int key = keyboard::poll();
    const bool pointer = keyboard::is_click(key) || keyboard::is_release(key);
    if (pointer && keyboard::context() == keyboard::Context::command_prompt) return key;
    if (keyboard::is_release(key)) return 0;
    if (keyboard::is_click(key))
        return handle_click(keyboard::click_x(key), keyboard::click_y(key), keyboard::context());
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    if (key > keyboard::KEY_HOME) handle_cursor_key(key - 255);
    return key;
}

// flush_keyboard() discards the keys that are waiting.
void flush_keyboard() {
    for (int n = 0; n < FLUSH_LIMIT && keyboard::poll() != 0; ++n) {
    }
}

// delete_last_char(text) removes the last character of the text, if any.
void delete_last_char(std::string& text) {
    if (!text.empty()) text.pop_back();
}
