// The web page's presenter: the framebuffer on the page's canvas, keys and
// clicks from the page, tones through Web Audio, the record files in the
// browser's storage. Only the WebAssembly build has it.
#pragma once

#include <vector>

namespace presenter {

// A row of the screen whose text the page mirrors for screen readers: its
// cells first_column..last_column. A row that echoes what is typed (the
// prompt) is passed on only when it changes otherwise: the screen reader
// says the keys itself.
struct SpokenRow {
    int row;
    int first_column;
    int last_column;
    bool echoes_typing;
};

// start_web() makes the page the presenter: the clock runs in real time,
// every wait gives the browser its turn, and each write to a record file
// reaches the browser's storage before the program goes on.
void start_web();

// web_turn() gives the page a turn when the program has kept it waiting
// for a while: a long computation calls it often, and it returns at once
// most of the time.
void web_turn();

// speak_rows(rows) names the rows the page mirrors, as their text changes,
// into a region that screen readers read and announce (the text is taken
// whenever the program waits).
void speak_rows(const std::vector<SpokenRow>& rows);

}  // namespace presenter
