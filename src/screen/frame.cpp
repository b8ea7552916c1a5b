#include "screen/frame.h"

void draw_frame() {}
void draw_language_emblem() {}
void clear_panel_rows(int, int) {}
void signal_error() {}
void show_help_page(int) {}
void show_position_info() {}
