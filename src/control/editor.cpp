#include "control/editor.h"

void edit_position() {}
void place_piece(int, int) {}
int add_to_piece_list(int, int) { return 0; }
