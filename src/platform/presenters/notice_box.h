// The notice box's own parts (show_error_box is declared in window.h).
#pragma once

#include <string>
#include <vector>

namespace presenter {

// wrap_notice(text, columns) breaks the text at blanks into lines of at
// most columns characters; a word longer than a line is cut after a '/'
// within the line where it has one, else at the line's end.
std::vector<std::string> wrap_notice(const std::string& text, int columns);

}  // namespace presenter
