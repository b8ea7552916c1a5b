// Take-back and the move listing.
#pragma once

void take_back();
void list_moves();
