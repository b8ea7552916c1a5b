// Take-back and the move listing: the two commands that look back at the
// game. A take-back shortens the game record by one half-move and loads the
// game again from its start position; the listing shows every generated
// move of the side to move, page by page, in the side panel.
#include "control/take_back.h"

#include <string>

#include "control/clocks.h"
#include "control/game_start.h"
#include "control/move_entry.h"
#include "control/notation.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "files/messages.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "screen/board.h"
#include "screen/frame.h"
#include "screen/layout.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

// ---- constants ----

namespace {

// The list area: rows 12..26 of the side panel, three entries a row.
constexpr int LIST_TOP_ROW = LIST_FIRST_ROW;
constexpr int LIST_COLUMN = TEXT_COLUMN;
constexpr int ENTRY_WIDTH = 8;
constexpr int ENTRIES_PER_PAGE = 43;
constexpr int PAGE_PROMPT_ROW = ANSWER_ROW;
constexpr int BORDER_COLUMN = PANEL_RIGHT_COLUMN;
constexpr char VERTICAL_BORDER = static_cast<char>(186);

// ---- prototypes ----

void wait_for_key();
bool side_to_move_attacks_king();
void mend_right_border(int row);

// ---- functions ----

// wait_for_key() waits until a key is pressed and takes it, so that each
// key turns one page.
void wait_for_key() {
    keyboard::take_key();
}

// side_to_move_attacks_king() tells whether the side to move could take the
// opponent's king, a position that only the editor can produce.
bool side_to_move_attacks_king() {
    const PieceEntry& king = side_to_move == WHITE ? black_pieces[0] : white_pieces[0];
    if (square_name(king.square) == "--") return false;
    return is_square_attacked(king.square, side_to_move) != 0;
}

// mend_right_border(row) puts the panel's right border back on a row where
// a ten-character promotion entry in the last column has run over it.
void mend_right_border(int row) {
    if (console::cursor_row() == row && console::cursor_column() <= BORDER_COLUMN) return;
    int colour = console::colour();
    console::set_colour(console::LIGHT_GREY);
    console::locate(row, BORDER_COLUMN);
    console::print(std::string(1, VERTICAL_BORDER));
    console::set_colour(colour);
}

}  // namespace

// take_back() takes back the last half-move: the game record's count is
// lowered by one and the game is loaded again from its start position, its
// stored moves replayed; then the frame and the board are redrawn. At the
// start of a game nothing is written and the game is only loaded again.
// The clocks keep the time of the half-move taken back.
void take_back() {
    // Step 1. One half-move fewer.
    int count = half_move_count - 1;

    // Step 2. Shorten the game record.
    if (count >= 0) write_game_count(wrap16(count));

    // Step 3. Load and replay the shortened game; the printed record goes
    // on from a new line.
    close_record_line();
    load_position(0);

    // Step 4. Redraw the screen.
    draw_frame();
    show_clocks();
    draw_board();
}

// list_moves() shows every move the generator gives the side to move (the
// ones that leave the own king attacked included), with their count on row
// 11 and three entries a row from row 12; after 43 entries message 32 asks
// for a key and the next page begins. A final key ends the listing. When
// the side to move could take the opponent's king, message 30 is shown
// instead of a list.
void list_moves() {
    // Step 1. The listing begins on row 11.
    console::locate(LIST_TOP_ROW, LIST_COLUMN);

    // Step 2. Every move of the side to move.
    generate_moves(1);

    // Step 3. A king that can be taken: no list.
    if (side_to_move_attacks_king()) {
        show_message(30);
        wait_for_key();
        return;
    }

    // Step 4. The count.
    show_message(31);
    print_number(move_list_top - ply_first_move[ply]);

    // Step 5. The moves, in the order of generation, page by page.
    int k = 0;
    for (int i = ply_first_move[ply]; i < move_list_top; ++i) {
        int row = (k + 3) / 3 + LIST_TOP_ROW;
        console::locate(row, LIST_COLUMN + ENTRY_WIDTH * (k % 3));
        print_move_text(i);
        mend_right_border(row);
        if (k == ENTRIES_PER_PAGE - 1) {
            console::locate(PAGE_PROMPT_ROW, LIST_COLUMN);
            show_message(32);
            wait_for_key();
            clear_panel_rows(LIST_TOP_ROW, PAGE_PROMPT_ROW);
            k = 0;
        } else {
            ++k;
        }
    }

    // Step 6. The list stays until a key is pressed.
    wait_for_key();
}
