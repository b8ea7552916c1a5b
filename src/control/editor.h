// The position editor.
#pragma once

void edit_position();
void place_piece(int piece, int square);
int add_to_piece_list(int code, int square);
