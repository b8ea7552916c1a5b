// The screen frame, the language emblem and the text panels.
#pragma once

#include "screen/layout.h"
#include "screen/panel.h"

void draw_frame();
void draw_language_emblem();
void signal_error();
void show_help_page(int page);
void show_position_info();
