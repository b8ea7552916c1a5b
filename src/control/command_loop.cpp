#include "control/command_loop.h"

#include "control/startup.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"

// Until the command loop exists the program waits and ends on Ctrl+X.
void command_loop() {
    keyboard::set_context(keyboard::Context::command_prompt);
    for (;;) {
        int key = read_key();
        if (key == keyboard::ctrl('X')) quit_program();
    }
}
int read_key() { return keyboard::poll(); }
void flush_keyboard() {
    while (keyboard::poll() != 0) {
    }
}
void delete_last_char(std::string& text) {
    if (!text.empty()) text.pop_back();
}
