#include "control/notation.h"

void print_move_text(int) {}
void print_record_header() {}
void print_move_line(int) {}
