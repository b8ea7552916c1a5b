// The screen map: the text rows and columns (from 1) and the pixel boxes of
// every area of the 640 x 480 screen.
#pragma once

// The top bar: rows 1..3, four key fields of 14 columns and the title field.
constexpr int TOP_BAR_FIRST_ROW = 1;
constexpr int TOP_BAR_TEXT_ROW = 2;
constexpr int TOP_BAR_LAST_ROW = 3;
constexpr int TITLE_COLUMN = 64;

// The free row above the board, where a damaged data file is named.
constexpr int NOTICE_ROW = 4;

// The side panel: a box from column 53 to 80 and row 4 to 30, texts from
// column 55, separator lines on rows 8, 10, 18 and 28.
constexpr int PANEL_COLUMN = 53;        // its left border
constexpr int PANEL_INSIDE = 26;        // its inner columns 54..79
constexpr int PANEL_RIGHT_COLUMN = 80;  // its right border
constexpr int PANEL_TOP_ROW = 4;
constexpr int PANEL_BOTTOM_ROW = 30;
constexpr int TEXT_COLUMN = 55;

// The status section: game mode, level and side to move on rows 5..7, their
// values from column 63.
constexpr int STATUS_FIRST_ROW = 5;
constexpr int STATUS_LAST_ROW = 7;
constexpr int STATUS_VALUE_COLUMN = 63;

// The clock line: white's clock from column 58, black's from column 68.
constexpr int CLOCK_ROW = 9;
constexpr int WHITE_CLOCK_COLUMN = 58;
constexpr int BLACK_CLOCK_COLUMN = 68;

// The list section, rows 11..17: the move list, the help pages and the
// position information; listings run on down to row 27.
constexpr int LIST_FIRST_ROW = 11;
constexpr int LIST_LAST_ROW = 17;
constexpr int LISTING_LAST_ROW = 27;

// The answer row (evaluations, questions, the full move list) and the
// prompt line.
constexpr int ANSWER_ROW = 27;
constexpr int PROMPT_ROW = 29;
constexpr int PROMPT_COLUMN = 55;

// The board: a grid of 8 x 8 squares of 48 pixels from (20, 64) to (404, 448).
constexpr int GRID_LEFT = 20;
constexpr int GRID_TOP = 64;
constexpr int GRID_RIGHT = 404;
constexpr int GRID_BOTTOM = 448;
constexpr int SQUARE_SIZE = 48;

// The language emblem's box.
constexpr int EMBLEM_LEFT = 580;
constexpr int EMBLEM_TOP = 60;
constexpr int EMBLEM_RIGHT = 628;
constexpr int EMBLEM_BOTTOM = 92;
