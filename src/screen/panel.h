// The side panel's rows: one line of the panel box, and blanking rows of it.
#pragma once

#include <string>

// panel_line(left, fill, right) is one 28-character line of the side panel,
// printed from column 53: a border, 26 inner columns, a border.
std::string panel_line(char left, char fill, char right);

// clear_panel_rows(first_row, last_row) blanks the inside of the side panel
// on the rows first_row..last_row and redraws their two borders in the
// frame colour; the caller's colour is kept. Nothing happens when
// first_row > last_row.
void clear_panel_rows(int first_row, int last_row);
