// Mouse and touch at the command prompt: a press or a release of the button
// (or a touch) on the board becomes the keys the prompt knows, so that a
// stray click costs nothing and a piece can be dragged to its square.
#pragma once

#include <string>
#include <vector>

// pointer_keys(code, text) moves the board cursor for a press (click_code)
// or a release (release_code) on the picture and gives the keys it stands
// for with the prompt's text as it is:
// - no from-square chosen: a press on a piece of the side to move chooses
//   it (Enter); on any other square it only moves the cursor;
// - a from-square chosen (the text is its name): a press on another piece
//   of the mover's side takes that one instead (Backspace twice, Enter), a
//   press on any other square plays the move there (Enter), and a press on
//   the chosen square again lets it go when released there (Backspace
//   twice);
// - the release on another square than its press plays the move from the
//   pressed square there (Enter): a drag;
// - any other text takes a press as Enter, as before; off the board nothing.
std::vector<int> pointer_keys(int code, const std::string& text);

// forget_pointer() forgets the press that waits for its release (tests).
void forget_pointer();
