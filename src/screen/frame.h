// The screen frame, the language emblem and the text panels.
#pragma once

#include "screen/layout.h"

void draw_frame();
void draw_language_emblem();
void clear_panel_rows(int first_row, int last_row);
void signal_error();
void show_help_page(int page);
void show_position_info();
