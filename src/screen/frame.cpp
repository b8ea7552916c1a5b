// The fixed frame of the screen: the top bar with its five fields, the side
// panel box with its separators, the captions, the picture of the message
// language, and the small text routines of the side panel (the error
// signal, the help pages and the position information).
#include "screen/frame.h"

#include <string>

#include "files/data_files.h"
#include "files/messages.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/tone.h"
#include "screen/layout.h"
#include "screen/move_list.h"
#include "screen/panel.h"
#include "state/game_state.h"
#include "state/square.h"

namespace {

// ---- constants ----

// Code page 437 box characters.
constexpr char TOP_LEFT = static_cast<char>(201);      // ╔
constexpr char HORIZONTAL = static_cast<char>(205);    // ═
constexpr char TOP_RIGHT = static_cast<char>(187);     // ╗
constexpr char VERTICAL = static_cast<char>(186);      // ║
constexpr char BOTTOM_LEFT = static_cast<char>(200);   // ╚
constexpr char BOTTOM_RIGHT = static_cast<char>(188);  // ╝
constexpr char LEFT_JOINT = static_cast<char>(204);    // ╠
constexpr char RIGHT_JOINT = static_cast<char>(185);   // ╣
constexpr char TOP_JOINT = static_cast<char>(203);     // ╦
constexpr char BOTTOM_JOINT = static_cast<char>(202);  // ╩

constexpr int FRAME_COLOUR = console::LIGHT_GREY;
constexpr int BRIGHT_WHITE = console::BRIGHT_WHITE;
constexpr int LIGHT_RED = console::LIGHT_RED;
constexpr int EMBLEM_OUTLINE = console::DARK_GREY;

constexpr int ERROR_MESSAGE = 105;
constexpr double ERROR_TONE_HZ = 140.0;
constexpr double ERROR_TONE_SECONDS = 3 / 18.2;  // three clock ticks

// ---- functions ----

// top_bar_line(left, joint, fill, right) builds one 80-character line of the
// top bar: four fields of 14 columns and one of 18, the joints in columns
// 1, 16, 31, 46, 61 and 80.
std::string top_bar_line(char left, char joint, char fill, char right) {
    std::string text(1, left);
    for (int field = 0; field < 4; ++field) {
        text.append(14, fill);
        text.push_back(joint);
    }
    text.append(18, fill);
    text.push_back(right);
    return text;
}

// print_at(row, column, text) prints text at a cell in the current colour.
void print_at(int row, int column, const std::string& text) {
    console::locate(row, column);
    console::print(text);
}

// message_at(row, column, n) prints message n at a cell in the current colour.
void message_at(int row, int column, int n) {
    console::locate(row, column);
    show_message(n);
}

// is_separator_row(row) tells the panel rows that carry a separator line.
bool is_separator_row(int row) { return row == 8 || row == 10 || row == 18 || row == 28; }

// castling_rights_text(pieces, short_corner, long_corner) is the text of one
// side's castling rights: nothing once the king has moved; otherwise " 0-0  "
// for each rook of slots 2 and 3 still unmoved on the king-side corner, then
// " 0-0-0" for each still unmoved on the queen-side corner.
std::string castling_rights_text(const PieceEntry* pieces, int short_corner, int long_corner) {
    std::string text;
    if (pieces[0].move_count != 0) return text;
    for (int slot = 2; slot <= 3; ++slot)
        if (pieces[slot].square == short_corner && pieces[slot].move_count == 0) text += " 0-0  ";
    for (int slot = 2; slot <= 3; ++slot)
        if (pieces[slot].square == long_corner && pieces[slot].move_count == 0) text += " 0-0-0";
    return text;
}

// current_depth() is ply kept within the per-depth stacks, so a damaged
// value can never index outside them.
int current_depth() { return (ply >= 0 && ply < MAX_PLY) ? ply : 0; }

}  // namespace

// draw_frame() draws the top bar, the side panel box, the captions and the
// language emblem, then refreshes the status lines and the move list. The
// board area is left as it is, and the clock line blank for show_clocks.
void draw_frame() {
    // Step 1. The top bar, three lines of 80 characters.
    console::set_colour(FRAME_COLOUR);
    print_at(TOP_BAR_FIRST_ROW, 1, top_bar_line(TOP_LEFT, TOP_JOINT, HORIZONTAL, TOP_RIGHT));
    print_at(TOP_BAR_TEXT_ROW, 1, top_bar_line(VERTICAL, VERTICAL, ' ', VERTICAL));
    print_at(TOP_BAR_LAST_ROW, 1, top_bar_line(BOTTOM_LEFT, BOTTOM_JOINT, HORIZONTAL, BOTTOM_RIGHT));

    // Step 2. The four key fields: the caption first, then its key label.
    for (int k = 0; k < 4; ++k) {
        message_at(TOP_BAR_TEXT_ROW, 15 * k + 6, 38 + k);
        console::set_colour(BRIGHT_WHITE);
        message_at(TOP_BAR_TEXT_ROW, 15 * k + 3, 42 + k);
        console::set_colour(FRAME_COLOUR);
    }

    // Step 3. The side panel box; its lines blank the whole inside, the old
    // emblem included.
    print_at(PANEL_TOP_ROW, PANEL_COLUMN, panel_line(TOP_LEFT, HORIZONTAL, TOP_RIGHT));
    for (int row = PANEL_TOP_ROW + 1; row < PANEL_BOTTOM_ROW; ++row) {
        if (is_separator_row(row))
            print_at(row, PANEL_COLUMN, panel_line(LEFT_JOINT, HORIZONTAL, RIGHT_JOINT));
        else
            print_at(row, PANEL_COLUMN, panel_line(VERTICAL, ' ', VERTICAL));
    }
    print_at(PANEL_BOTTOM_ROW, PANEL_COLUMN, panel_line(BOTTOM_LEFT, HORIZONTAL, BOTTOM_RIGHT));

    // Step 4. The captions of the status section.
    for (int row = STATUS_FIRST_ROW; row <= STATUS_LAST_ROW; ++row)
        message_at(row, TEXT_COLUMN, 35 + row - STATUS_FIRST_ROW);

    // Step 5. The title field.
    console::set_colour(BRIGHT_WHITE);
    message_at(TOP_BAR_TEXT_ROW, TITLE_COLUMN, 46);

    // Step 6. The picture of the message language, with its piece letters.
    draw_language_emblem();

    // Step 7. The values of the status section and the move list.
    show_status_and_moves(1);
    console::set_colour(FRAME_COLOUR);
}

// draw_language_emblem() draws the 49 x 33 picture of the current language
// in its dark grey box at (580, 60)-(628, 92) and reloads the piece letters.
// Every fill stops at the dark grey lines, so lines come before their fills.
void draw_language_emblem() {
    // Step 1. The outline.
    console::box(EMBLEM_LEFT, EMBLEM_TOP, EMBLEM_RIGHT, EMBLEM_BOTTOM, EMBLEM_OUTLINE);

    // Step 2. The picture of the language in settings record 7.
    switch (read_setting(SET_LANGUAGE)) {
        case 0:
            // A blue triangle on the left edge, white above and red below.
            console::line(604, 76, 628, 76, EMBLEM_OUTLINE);
            console::line(580, 60, 604, 76, EMBLEM_OUTLINE);
            console::line(580, 92, 604, 76, EMBLEM_OUTLINE);
            console::flood_fill(582, 76, console::BLUE, EMBLEM_OUTLINE);
            console::flood_fill(606, 74, console::BRIGHT_WHITE, EMBLEM_OUTLINE);
            console::flood_fill(606, 78, console::RED, EMBLEM_OUTLINE);
            break;
        case 1:
            // Three bands: yellow, red, and black left unfilled.
            console::line(580, 71, 628, 71, EMBLEM_OUTLINE);
            console::line(580, 81, 628, 81, EMBLEM_OUTLINE);
            console::flood_fill(582, 62, console::YELLOW, EMBLEM_OUTLINE);
            console::flood_fill(582, 73, console::RED, EMBLEM_OUTLINE);
            break;
        case 2:
            // A white field, then the outline of a cross that is filled red.
            console::flood_fill(582, 62, console::BRIGHT_WHITE, EMBLEM_OUTLINE);
            console::line(580, 73, 598, 73, EMBLEM_OUTLINE);
            console::line(598, 73, 598, 60, EMBLEM_OUTLINE);
            console::line(628, 73, 610, 73, EMBLEM_OUTLINE);
            console::line(610, 73, 610, 60, EMBLEM_OUTLINE);
            console::line(580, 79, 598, 79, EMBLEM_OUTLINE);
            console::line(598, 79, 598, 92, EMBLEM_OUTLINE);
            console::line(628, 79, 610, 79, EMBLEM_OUTLINE);
            console::line(610, 79, 610, 92, EMBLEM_OUTLINE);
            console::flood_fill(604, 76, console::RED, EMBLEM_OUTLINE);
            break;
        default:
            // An unknown language keeps the empty outline.
            break;
    }

    // Step 3. The piece letters of the language.
    load_piece_letters();
}

// signal_error() flashes message 105 on the prompt line three times with a
// low tone. A key pressed meanwhile only shortens the waits and stays queued
// for the caller. The message stays on the prompt line.
void signal_error() {
    // Step 1. A blank prompt line, in light red.
    clear_panel_rows(PROMPT_ROW, PROMPT_ROW);
    console::set_colour(LIGHT_RED);

    // Step 2. Three flashes: blank, tone, wait, message, wait.
    for (int flash = 0; flash < 3; ++flash) {
        print_at(PROMPT_ROW, TEXT_COLUMN, std::string(15, ' '));
        tone::play(ERROR_TONE_HZ, ERROR_TONE_SECONDS);
        keyboard::wait_or_key(1.0);
        message_at(PROMPT_ROW, TEXT_COLUMN, ERROR_MESSAGE);
        keyboard::wait_or_key(1.0);
    }

    // Step 3. Back to the resting colour.
    console::set_colour(FRAME_COLOUR);
}

// show_help_page(page) clears rows 11..17 of the side panel and shows help
// page 0, 1 or 2 there; any other page only clears. Pages 0 and 1 leave
// colour 7; page 2 is printed in, and leaves, the colour it found.
void show_help_page(int page) {
    // Step 1. Blank the list section.
    clear_panel_rows(LIST_FIRST_ROW, LIST_LAST_ROW);

    if (page == 0) {
        // Step 2. Five key texts at column 55, their explanations at 58.
        for (int n = 1; n <= 10; ++n) {
            if (n <= 5) {
                console::set_colour(BRIGHT_WHITE);
                message_at(n + 10, TEXT_COLUMN, n);
            } else {
                console::set_colour(FRAME_COLOUR);
                message_at(n + 5, 58, n);
            }
        }
    } else if (page == 1) {
        // Step 3. Six key texts at column 55, their explanations at 61.
        for (int n = 11; n <= 22; ++n) {
            if (n <= 16) {
                console::set_colour(BRIGHT_WHITE);
                message_at(n, TEXT_COLUMN, n);
            } else {
                console::set_colour(FRAME_COLOUR);
                message_at(n - 6, 61, n);
            }
        }
    } else if (page == 2) {
        // Step 4. The six lines about the levels, in the current colour.
        for (int n = 23; n <= 28; ++n) message_at(n - 12, TEXT_COLUMN, n);
        return;
    }
    // Step 5. Any other page shows nothing more.
    console::set_colour(FRAME_COLOUR);
}

// show_position_info() shows the material balance, the en passant square
// and both sides' castling rights of the current depth in the list section,
// then waits until a key is pressed; the key stays queued for the caller.
void show_position_info() {
    int depth = current_depth();
    console::set_colour(FRAME_COLOUR);

    // Step 1. The material balance as a signed number.
    message_at(11, TEXT_COLUMN, 106);
    console::print(" " + decimal_text(material[depth]) + " ");

    // Step 2. The en passant square, "--" when there is none.
    message_at(12, TEXT_COLUMN, 107);
    console::print(" " + square_name(ep_square[depth]));

    // Step 3. The heading of the castling rights.
    message_at(13, TEXT_COLUMN, 108);

    // Step 4. White's castling rights.
    console::set_colour(BRIGHT_WHITE);
    message_at(14, TEXT_COLUMN, 109);
    console::set_colour(FRAME_COLOUR);
    console::print(castling_rights_text(white_pieces, H1, A1));

    // Step 5. Black's castling rights.
    console::set_colour(LIGHT_RED);
    message_at(15, TEXT_COLUMN, 110);
    console::set_colour(FRAME_COLOUR);
    console::print(castling_rights_text(black_pieces, H8, A8));

    // Step 6. Wait for a key without taking it.
    keyboard::await_key();
}
