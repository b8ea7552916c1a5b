// The screen frame, the language emblem and the text panels.
#pragma once

// The side panel's prompt line and the column its texts begin in.
constexpr int PROMPT_ROW = 29;
constexpr int PROMPT_COLUMN = 55;

void draw_frame();
void draw_language_emblem();
void clear_panel_rows(int first_row, int last_row);
void signal_error();
void show_help_page(int page);
void show_position_info();
