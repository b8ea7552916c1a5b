// Shut-down: the end of the program through EN, and its one fatal stop, a
// full move list.
#include "control/shutdown.h"

#include <cstdlib>

#include "files/messages.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/record_file.h"
#include "screen/layout.h"

namespace {

// ---- constants ----

// A full move list is reported by this message on the answer row.
constexpr int FULL_LIST_MESSAGE = 77;
constexpr int FULL_LIST_COLOUR = console::LIGHT_GREY;

}  // namespace

// ---- functions ----

// stop_on_full_list(at_cursor) shows message 77, waits for a key and ends
// the program without saving anything.
void stop_on_full_list(bool at_cursor) {
    console::set_colour(FULL_LIST_COLOUR);
    if (!at_cursor) console::locate(ANSWER_ROW, TEXT_COLUMN);
    show_message(FULL_LIST_MESSAGE);
    keyboard::take_key();
    end_program(1);
}

// quit_program() closes every channel and ends the program.
void quit_program() { end_program(0); }

// end_program(status) closes every channel, lets the presenter finish
// (the screenshot or the window) and ends with the status.
void end_program(int status) {
    record_file::close_all();
    presenter::shutdown();
    std::exit(status);
}
