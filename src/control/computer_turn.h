// The computer's turn in the game: the listener that shows the search in
// the side panel, polls the keyboard and records the computer's move.
#pragma once

class SearchListener;

// game_search_listener() is the game's listener of the search: the search
// information on rows 19..27 of the side panel, the keyboard as the stop,
// and the game record, the settings and the printer for the move made.
SearchListener* game_search_listener();

// show_thinking() shows the expected line after the root move (pv line 0
// from position 1) on rows 23..26, white's moves at column 58 and black's
// at column 68, the side to move being the computer.
void show_thinking();
