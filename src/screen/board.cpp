// The graphic board: the grid of 8 x 8 squares of 48 x 48 pixels with its
// rank and file labels, the squares in the two colours of the settings, the
// pieces as filled outlines and the blue hatch of the board cursor. The
// square centres come from the coordinate file, which serves both
// orientations of the board.
#include "screen/board.h"

#include <cstdlib>
#include <iterator>
#include <string>

#include "files/data_files.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "screen/layout.h"
#include "state/game_state.h"
#include "state/square.h"

namespace {

// ---- constants ----

constexpr int GRID_COLOUR = console::DARK_GREY;
constexpr int OUTLINE_COLOUR = console::BLACK;
constexpr int HATCH_COLOUR = console::BLUE;
constexpr int WHITE_PIECE_COLOUR = console::BRIGHT_WHITE;
constexpr int BLACK_PIECE_COLOUR = console::BLACK;

// ---- types ----

// One straight line of a piece outline, relative to the square centre.
struct Segment {
    int x1, y1, x2, y2;
};

// The outline of a piece type: segments drawn as they are, and segments
// drawn together with their mirror images (x -> -x).
struct Outline {
    const Segment* plain;
    int plain_count;
    const Segment* mirrored;
    int mirrored_count;
};

// ---- variables: the piece outlines ----

const Segment PAWN_PLAIN[] = {{-15, 20, 15, 20}};
const Segment PAWN_MIRRORED[] = {
    {15, 20, 12, 13}, {5, 13, 12, 13}, {5, 13, 5, -4}, {10, -4, 5, -4}, {10, -4, 10, -7}, {5, -7, 10, -7}};

// A tower with five merlons.
const Segment ROOK_PLAIN[] = {{15, 20, -15, 20}, {2, -15, -2, -15}};
const Segment ROOK_MIRRORED[] = {{15, 20, 10, 10},    {10, 10, 10, 0},     {18, -5, 10, 0},   {18, -5, 18, -15},
                                 {14, -15, 18, -15}, {14, -15, 14, -10}, {10, -10, 14, -10}, {10, -10, 10, -15},
                                 {6, -15, 10, -15},  {6, -15, 6, -10},   {2, -10, 6, -10},   {2, -10, 2, -15}};

// A mitre with a notch from the top down to (0, -10).
const Segment BISHOP_PLAIN[] = {{-15, 20, 15, 20}};
const Segment BISHOP_MIRRORED[] = {
    {15, 20, 13, 13}, {6, 13, 13, 13}, {6, 13, 12, -2}, {4, -20, 12, -2}, {4, -20, 0, -10}};

// A horse's head with two ears, facing left.
const Segment KNIGHT_PLAIN[] = {{15, 20, -15, 20}, {15, 20, 8, -18}, {4, -8, 8, -18},  {4, -8, 0, -18},
                                {-4, -8, 0, -18},  {-4, -8, -14, 5}, {-10, 7, -14, 5}, {-10, 7, -2, 6},
                                {-2, 6, 0, 6},     {-15, 20, 0, 6}};

// A crown with four points.
const Segment QUEEN_PLAIN[] = {{10, 20, -10, 20}};
const Segment QUEEN_MIRRORED[] = {{10, 20, 20, -20}, {20, -20, 10, 0}, {10, 0, 7, -20}, {0, -1, 7, -20}};

// A body with a point on each shoulder and a cross on top.
const Segment KING_PLAIN[] = {{-15, 20, 15, 20}, {-4, -20, 4, -20}};
const Segment KING_MIRRORED[] = {{15, 20, 20, -5},  {20, -5, 15, -15},  {10, -5, 15, -15}, {10, -5, 4, -5},
                                 {4, -10, 4, -5},   {4, -10, 9, -10},   {9, -15, 9, -10},  {9, -15, 4, -15},
                                 {4, -20, 4, -15}};

// Outlines by piece type 1..6 (entry 0 unused).
#define TARNOLIS_OUTLINE(plain, mirrored) \
    { plain, static_cast<int>(std::size(plain)), mirrored, static_cast<int>(std::size(mirrored)) }
const Outline OUTLINES[7] = {
    {nullptr, 0, nullptr, 0},
    TARNOLIS_OUTLINE(PAWN_PLAIN, PAWN_MIRRORED),
    TARNOLIS_OUTLINE(ROOK_PLAIN, ROOK_MIRRORED),
    TARNOLIS_OUTLINE(BISHOP_PLAIN, BISHOP_MIRRORED),
    {KNIGHT_PLAIN, static_cast<int>(std::size(KNIGHT_PLAIN)), nullptr, 0},
    TARNOLIS_OUTLINE(QUEEN_PLAIN, QUEEN_MIRRORED),
    TARNOLIS_OUTLINE(KING_PLAIN, KING_MIRRORED),
};
#undef TARNOLIS_OUTLINE

// ---- functions ----

// builtin_coordinate(record) is the value a sound coordinate file holds in
// that record: the y of rank r in records 1..8, the x of file f in 9..16.
int builtin_coordinate(int record) { return record <= 8 ? 472 - 48 * record : 48 * (record - 8) - 4; }

// coordinate(record) reads one record of the coordinate file. A record that
// is missing or holds anything but one of the eight centres of its kind
// gives the built-in value, so a damaged file never draws off the grid.
int coordinate(int record) {
    int value = record_file::read_int(CH_COORDINATES, record);
    int first = record <= 8 ? 88 : 44;  // the smallest centre of the kind
    bool on_grid = value >= first && value <= first + 7 * SQUARE_SIZE && (value - first) % SQUARE_SIZE == 0;
    return on_grid ? value : builtin_coordinate(record);
}

// draw_segment(x, y, s, mirror) draws one outline line around (x, y), its
// mirror image when mirror is -1.
void draw_segment(int x, int y, const Segment& s, int mirror) {
    console::line(x + mirror * s.x1, y + s.y1, x + mirror * s.x2, y + s.y2, OUTLINE_COLOUR);
}

// draw_hatch(x, y) draws the cursor's lattice of diagonal lines, 7 pixels
// apart, over the middle of the square centred at (x, y).
void draw_hatch(int x, int y) {
    console::line(x - 21, y - 21, x + 23, y + 21, HATCH_COLOUR);
    console::line(x - 21, y + 21, x + 23, y - 21, HATCH_COLOUR);
    for (int h = 14; h >= -21; h -= 7) {
        console::line(x - 21, y - h, x + h, y + 21, HATCH_COLOUR);
        console::line(x - h, y - 21, x + 21, y + h, HATCH_COLOUR);
        console::line(x - h, y + 21, x + 21, y - h, HATCH_COLOUR);
        console::line(x - 21, y + h, x + h, y - 21, HATCH_COLOUR);
    }
}

// draw_piece_outline(x, y, type) draws the closed outline of a piece type
// around (x, y) in colour 0; a type outside 1..5 is drawn as a king.
void draw_piece_outline(int x, int y, int type) {
    if (type < PAWN || type > QUEEN) type = KING;
    const Outline& outline = OUTLINES[type];
    for (int i = 0; i < outline.plain_count; ++i) draw_segment(x, y, outline.plain[i], 1);
    for (int i = 0; i < outline.mirrored_count; ++i) {
        draw_segment(x, y, outline.mirrored[i], 1);
        draw_segment(x, y, outline.mirrored[i], -1);
    }
    // The pawn's head: the upper half circle that closes its neck.
    if (type == PAWN) console::arc(x, y - 7, 5, 0.0, 3.1415, OUTLINE_COLOUR);
}

}  // namespace

// square_position(square) is the pixel centre of a board square in the
// current orientation, from the coordinate file: normal, rank r and file f
// give y = record r and x = record 8 + f; flipped, y = record 9 - r and
// x = record 17 - f. A cell that is no board square gives (-1, -1).
PixelPoint square_position(int square) {
    if (!is_playing_square(square)) return {-1, -1};
    int rank = rank_of(square);
    int file = file_of(square);
    if (read_setting(SET_BOARD_FLIPPED) == 0) return {coordinate(8 + file), coordinate(rank)};
    return {coordinate(17 - file), coordinate(9 - rank)};
}

// square_at(x, y) finds the square whose cell, the 47 x 47 pixels inside
// the grid lines around its centre, holds the pixel; 0 when none does.
int square_at(int x, int y) {
    for (int rank = 1; rank <= 8; ++rank) {
        for (int file = 1; file <= 8; ++file) {
            int square = 10 * (rank + 1) + file;
            PixelPoint centre = square_position(square);
            if (x > centre.x - SQUARE_SIZE / 2 && x < centre.x + SQUARE_SIZE / 2 && y > centre.y - SQUARE_SIZE / 2 &&
                y < centre.y + SQUARE_SIZE / 2)
                return square;
        }
    }
    return 0;
}

// draw_board_frame() draws the nine horizontal and nine vertical grid lines
// in dark grey and the rank numbers and file letters of the current
// orientation in the current colour.
void draw_board_frame() {
    // Step 1. The orientation.
    bool flipped = read_setting(SET_BOARD_FLIPPED) != 0;

    // Step 2. The grid lines, and the rank number through each screen row.
    for (int i = 0; i <= 8; ++i) {
        console::line(GRID_LEFT, GRID_TOP + SQUARE_SIZE * i, GRID_RIGHT, GRID_TOP + SQUARE_SIZE * i, GRID_COLOUR);
        console::line(GRID_LEFT + SQUARE_SIZE * i, GRID_TOP, GRID_LEFT + SQUARE_SIZE * i, GRID_BOTTOM, GRID_COLOUR);
        if (i < 8) {
            console::locate(3 * i + 6, 1);
            console::print(std::string(1, static_cast<char>('0' + (flipped ? i + 1 : 8 - i))));
        }
    }

    // Step 3. The file letters under the centres of the columns.
    console::locate(30, 6);
    console::print(flipped ? "h     g     f     e     d     c     b     a" : "a     b     c     d     e     f     g     h");
}

// draw_board() draws the grid and labels, then every square from a8 to h1
// with its piece, the cursor square hatched.
void draw_board() {
    // Step 1. The grid and the labels.
    draw_board_frame();

    // Step 2. The squares rank by rank from the eighth, each from file a.
    for (int rank = 8; rank >= 1; --rank) {
        for (int file = 1; file <= 8; ++file) {
            int square = 10 * (rank + 1) + file;
            PixelPoint centre = square_position(square);
            draw_square(centre.x, centre.y, board[square], square == cursor_square ? 1 : 0);
        }
    }
}

// draw_square(x, y, piece, highlight) repaints the cell around the centre
// (x, y): the square colour chosen from the centre, the hatch when highlight
// is 1, then the piece. With a piece the colour is left at 7, without one it
// is left as it was.
void draw_square(int x, int y, int piece, int highlight) {
    // Step 1. The two square colours.
    int light = read_setting(SET_COLOUR_A);
    int dark = read_setting(SET_COLOUR_B);

    // Step 2. A light square has its centre on one of the two light places
    // of the 96-pixel pattern; every other centre, the editor's cell
    // included, is dark.
    int across = (x + 4) % 96;
    int down = (y + 8) % 96;
    bool is_light = (across == 48 && down == 0) || (across == 0 && down == 48);

    // Step 3. Fill the cell up to the grid, over the old piece and hatch.
    console::flood_fill(x, y, is_light ? light : dark, GRID_COLOUR);

    // Step 4. The cursor's hatch.
    if (highlight == 1) draw_hatch(x, y);

    // Step 5. An empty square is done.
    if (piece == EMPTY) return;

    // Step 6. The piece.
    draw_piece(x, y, piece);
}

// draw_piece(x, y, piece) draws the outline in black, then fills a white
// piece white and makes a black one a silhouette.
void draw_piece(int x, int y, int piece) {
    console::set_colour(OUTLINE_COLOUR);
    int fill = piece > 0 ? WHITE_PIECE_COLOUR : BLACK_PIECE_COLOUR;
    draw_piece_outline(x, y, std::abs(piece));
    console::flood_fill(x, y, fill, OUTLINE_COLOUR);
    console::set_colour(console::RESTING_COLOUR);
}

// move_cursor_hatch(old_square, new_square) redraws the old cursor square
// without the hatch and the new one with it; a cell that is no square (0
// for no cursor) is left alone.
void move_cursor_hatch(int old_square, int new_square) {
    if (is_playing_square(old_square)) {
        PixelPoint old = square_position(old_square);
        draw_square(old.x, old.y, board[old_square], 0);
    }
    if (is_playing_square(new_square)) {
        PixelPoint now = square_position(new_square);
        draw_square(now.x, now.y, board[new_square], 1);
    }
}
