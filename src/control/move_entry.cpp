#include "control/move_entry.h"

std::string square_name(int) { return "--"; }
int parse_square(const std::string&) { return 0; }
void handle_cursor_key(int) {}
void move_cursor_by(int) {}
int play_move_text(std::string) { return 0; }
