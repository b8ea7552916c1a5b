// The side panel's rows, which the frame, the move list and every text of
// the panel blank before they write.
#include "screen/panel.h"

#include "platform/console.h"
#include "screen/layout.h"

namespace {

// ---- constants ----

constexpr char VERTICAL = static_cast<char>(186);  // ║, code page 437
constexpr int FRAME_COLOUR = console::LIGHT_GREY;

}  // namespace

// ---- functions ----

// panel_line(left, fill, right) builds the line from its border characters.
std::string panel_line(char left, char fill, char right) {
    std::string text(1, left);
    text.append(PANEL_INSIDE, fill);
    text.push_back(right);
    return text;
}

// clear_panel_rows(first_row, last_row) prints an empty panel line on each
// row in the frame colour.
void clear_panel_rows(int first_row, int last_row) {
    int found = console::colour();
    console::set_colour(FRAME_COLOUR);
    for (int row = first_row; row <= last_row; ++row) {
        console::locate(row, PANEL_COLUMN);
        console::print(panel_line(VERTICAL, ' ', VERTICAL));
    }
    console::set_colour(found);
}
