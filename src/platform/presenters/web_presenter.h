// The web page's presenter: the framebuffer on the page's canvas, keys and
// clicks from the page, tones through Web Audio, the record files in the
// browser's storage. Only the WebAssembly build has it.
#pragma once

namespace presenter {

// start_web() makes the page the presenter: the clock runs in real time,
// every wait gives the browser its turn, and each write to a record file
// reaches the browser's storage before the program goes on.
void start_web();

// web_turn() gives the page a turn when the program has kept it waiting
// for a while: a long computation calls it often, and it returns at once
// most of the time.
void web_turn();

}  // namespace presenter
