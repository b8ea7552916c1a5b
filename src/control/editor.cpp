// The position editor. The board cursor chooses a square, control keys
// choose a piece, Enter puts it down in the colour of the side to move, Tab
// changes that colour (and the side to move), Ctrl+C clears the board and
// F10 finishes. On leaving, the editor asks which castlings are still
// allowed and whether an en passant capture is possible, recomputes the
// material, shows and prints the position, saves it as the start of a new
// game in lastpos.tnl and resets the clocks. Board and piece lists are
// changed together, so they always describe the same position.
#include "control/editor.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "control/keys.h"
#include "control/move_entry.h"
#include "control/notation.h"
#include "control/settings.h"
#include "control/shutdown.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "files/messages.h"
#include "files/position_records.h"
#include "files/replace_game.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "screen/board.h"
#include "screen/frame.h"
#include "screen/move_list.h"
#include "state/game_state.h"
#include "state/square.h"

namespace {

// ---- constants ----

// The preview cell beside the key help: the selected piece in the colour
// of the side to move, inside its own outline.
constexpr int PREVIEW_X = 456;
constexpr int PREVIEW_Y = 200;
constexpr int PREVIEW_LEFT = 432;
constexpr int PREVIEW_TOP = 176;
constexpr int PREVIEW_RIGHT = 480;
constexpr int PREVIEW_BOTTOM = 224;
constexpr int PREVIEW_OUTLINE = 8;

// The key help: messages 48..63 on rows 12..27, the first three beside the
// preview cell.
constexpr int FIRST_HELP_MESSAGE = 48;
constexpr int LAST_HELP_MESSAGE = 63;
constexpr int FIRST_HELP_ROW = 12;
constexpr int BESIDE_PREVIEW_ROWS = 3;
constexpr int BESIDE_PREVIEW_COLUMN = 62;
constexpr int TEXT_ROW_HEIGHT = 16;  // pixels of a text row
// The help row whose first pixel line is the preview cell's bottom line.
constexpr int HELP_ROW_ON_PREVIEW = PREVIEW_BOTTOM / TEXT_ROW_HEIGHT + 1;

constexpr int QUESTION_ROW = 12;  // the first of the questions on leaving
constexpr int FIRST_QUESTION_MESSAGE = 71;
constexpr int LAST_PANEL_ROW = 27;

// The fifth and fourth ranks, where a pawn that can take en passant stands
// (white to move: a5 = 61; black to move: a4 = 51), and the squares before
// the a-file of the ranks an en passant capture goes to.
constexpr int WHITE_CAPTOR_RANK = 60;
constexpr int BLACK_CAPTOR_RANK = 50;
constexpr int WHITE_TARGET_RANK = 70;
constexpr int BLACK_TARGET_RANK = 40;

// The answers are these letters in every language.
const char* const NO = "N";
const char* const YES = "A";

// ---- types ----

// One castling question: the king's and the rook's starting squares, the
// side, and the message that asks it.
struct CastlingQuestion {
    int king_square;
    int rook_square;
    int side;
    int message;
};

constexpr CastlingQuestion CASTLING_QUESTIONS[4] = {
    {E1, A1, WHITE, FIRST_QUESTION_MESSAGE},
    {E1, H1, WHITE, 72},
    {E8, A8, BLACK, 73},
    {E8, H8, BLACK, 74},
};

// ---- variables ----

int selected_piece = KING;    // piece type 0..6 that Enter puts down
int question_row = QUESTION_ROW;  // the row of the last question asked
int status_square = NO_SQUARE;    // the square the status line names
int help_colour = console::RESTING_COLOUR;  // the colour the key help was printed in

// ---- prototypes ----

void show_editor_help();
void show_help_row(int n);
void show_preview();
void redraw_preview();
void show_status_line();
void clear_board();
bool editor_key(int key);
void free_entries_on(int square, const PieceEntry* keep);
void recompute_material();
void ask_castling();
void ask_en_passant();
std::string ask(int message);
void set_up_position_records(int16_t* records);
void start_game_record();
void reset_clocks();
int take_list_entry(int code, int square);

// ---- functions ----

// show_editor_help() shows the preview cell and then the key help. The
// help's row 15 is printed over the cell's bottom line (y 224), since a
// character replaces its whole cell: the text stands whole, the outline
// stops short of it.
void show_editor_help() {
    show_preview();
    help_colour = console::colour();
    for (int n = FIRST_HELP_MESSAGE; n <= LAST_HELP_MESSAGE; ++n) show_help_row(n);
}

// show_help_row(n) prints help message n on its row, beside the preview
// cell for the first rows.
void show_help_row(int n) {
    int row = FIRST_HELP_ROW + n - FIRST_HELP_MESSAGE;
    console::locate(row, row < FIRST_HELP_ROW + BESIDE_PREVIEW_ROWS ? BESIDE_PREVIEW_COLUMN : PROMPT_COLUMN);
    show_message(n);
}

// show_preview() draws the preview cell's outline and in it the selected
// piece in the colour of the side to move.
void show_preview() {
    console::box(PREVIEW_LEFT, PREVIEW_TOP, PREVIEW_RIGHT, PREVIEW_BOTTOM, PREVIEW_OUTLINE);
    draw_square(PREVIEW_X, PREVIEW_Y, selected_piece * side_to_move, 0);
}

// redraw_preview() shows the selected piece again after a key. The cell's
// fill is bounded by the outline's colour, and the help printed over the
// bottom line leaves a gap the fill would run out through over the whole
// screen; so the outline is drawn whole for the fill, and the help row
// over it printed again, which gives the picture the editor opened with.
void redraw_preview() {
    const int colour = console::colour();
    show_preview();
    console::set_colour(help_colour);
    show_help_row(FIRST_HELP_MESSAGE + HELP_ROW_ON_PREVIEW - FIRST_HELP_ROW);
    console::set_colour(colour);
}

// show_status_line() shows on the prompt line the selected piece in its
// colour and the square under the cursor: "<65>  K <66> e2 <67>", or for
// the empty square "<68>  e2 <67>".
void show_status_line() {
    clear_panel_rows(PROMPT_ROW, PROMPT_ROW);
    console::locate(PROMPT_ROW, PROMPT_COLUMN);
    status_square = cursor_square;
    std::string square = square_name(cursor_square);
    if (selected_piece != EMPTY) {
        show_message(65);
        console::set_colour(side_to_move == WHITE ? console::WHITE_SIDE_COLOUR : console::BLACK_SIDE_COLOUR);
        console::print(std::string("  ") + piece_letter[selected_piece] + " ");
        console::set_colour(console::RESTING_COLOUR);
        show_message(66);
    } else {
        show_message(68);
        console::print(" ");
    }
    console::print(" " + square + " ");
    show_message(67);
}

// clear_board() empties all 64 squares and frees every entry of both lists.
void clear_board() {
    for (int square = A1; square <= H8; ++square)
        if (board[square] != BORDER) board[square] = EMPTY;
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        white_pieces[slot].square = NO_SQUARE;
        black_pieces[slot].square = NO_SQUARE;
    }
    draw_board();
}

// editor_key(key) acts on one key of the editor; true when the editor is
// to be left.
bool editor_key(int key) {
    switch (key) {
    case keyboard::KEY_F10:
        if (editor_position_complete()) return true;
        // Each colour needs its one king before the rules can work on the
        // position. Without more input to come (the window was closed) the
        // program ends, leaving the stored game as it was.
        signal_error();
        if (keyboard::input_ended()) quit_program();
        return false;
    case keyboard::ctrl('C'):
        clear_board();
        return false;
    case keyboard::KEY_TAB:
        side_to_move = wrap16(-side_to_move);
        show_status_and_moves(0);
        return false;
    case keyboard::ctrl('K'):
        selected_piece = KING;
        return false;
    case keyboard::ctrl('D'):
        selected_piece = QUEEN;
        return false;
    case keyboard::ctrl('V'):
        selected_piece = ROOK;
        return false;
    case keyboard::ctrl('S'):
        selected_piece = BISHOP;
        return false;
    case keyboard::ctrl('J'):
        selected_piece = KNIGHT;
        return false;
    case keyboard::ctrl('P'):
        selected_piece = PAWN;
        return false;
    case keyboard::ctrl('U'):
        selected_piece = EMPTY;
        return false;
    case keyboard::KEY_ENTER:
        if (cursor_square != NO_SQUARE) place_piece(selected_piece, cursor_square);
        return false;
    default:
        return false;
    }
}

// free_entries_on(square, keep) frees every entry of either list that
// stands on the square, except keep.
void free_entries_on(int square, const PieceEntry* keep) {
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        if (&white_pieces[slot] != keep && white_pieces[slot].square == square) white_pieces[slot].square = NO_SQUARE;
        if (&black_pieces[slot] != keep && black_pieces[slot].square == square) black_pieces[slot].square = NO_SQUARE;
    }
}

// recompute_material() sets material[0] (from the side to move's view) and
// non_pawn_material[0] (kings included) from the pieces on the board.
void recompute_material() {
    int balance = 0;
    int non_pawn = 0;
    for (int square = A1; square <= H8; ++square) {
        int code = board[square];
        if (code == EMPTY || code == BORDER) continue;
        int type = std::abs(code);
        balance += code > 0 ? piece_value[type] : -piece_value[type];
        if (type != PAWN) non_pawn += piece_value[type];
    }
    if (side_to_move == BLACK) balance = -balance;
    material[0] = wrap16(balance);
    non_pawn_material[0] = wrap16(non_pawn);
}

// ask(message) asks a question of the leaving editor at column 55 and
// returns the answer in capitals. White's long castling is asked on row 12;
// every other question goes one row below the last row used, which starts
// at row 12 too, so white's short castling is on row 13 even when the long
// one was not asked.
std::string ask(int message) {
    if (message != FIRST_QUESTION_MESSAGE) ++question_row;
    console::locate(message == FIRST_QUESTION_MESSAGE ? QUESTION_ROW : question_row, PROMPT_COLUMN);
    show_message(message);
    return read_answer();
}

// ask_castling() takes away every castling right, then asks for each king
// and rook on their starting squares whether that castling is still
// allowed; anything but "N" allows it.
void ask_castling() {
    // Step 1. No piece has castling rights unless they are granted.
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        white_pieces[slot].move_count = 1;
        black_pieces[slot].move_count = 1;
    }

    // Step 2. The four questions, asked where king and rook stand ready.
    for (const CastlingQuestion& q : CASTLING_QUESTIONS) {
        if (board[q.king_square] != KING * q.side || board[q.rook_square] != ROOK * q.side) continue;
        if (ask(q.message) == NO) continue;
        PieceEntry* list = pieces_of(q.side);
        list[0].move_count = 0;
        for (int slot = 1; slot < PIECE_SLOTS; ++slot)
            if (list[slot].square == q.rook_square) list[slot].move_count = 0;
    }
}

// ask_en_passant() asks whether the last move was a double pawn step, when
// the first pawn of the side to move on the rank it would take from has an
// enemy pawn beside it, and then for the file. The en passant square is
// taken only when the enemy pawn stands just beyond it, where the capture
// would take it; another file gets the error signal.
void ask_en_passant() {
    // Step 1. The first pawn on the fifth rank (white to move) or the
    // fourth (black to move), and whether an enemy pawn stands beside it.
    int side = side_to_move;
    int rank = side == WHITE ? WHITE_CAPTOR_RANK : BLACK_CAPTOR_RANK;
    int pawn = 0;
    for (int file = 1; file <= 8 && pawn == 0; ++file)
        if (board[rank + file] == PAWN * side) pawn = rank + file;
    if (pawn == 0 || (board[pawn - 1] != -PAWN * side && board[pawn + 1] != -PAWN * side)) return;

    // Step 2. The two questions.
    if (ask(75) != YES) return;
    std::string file_answer = ask(76);
    char file = file_answer.empty() ? ' ' : file_answer[0];
    if (file < 'A' || file > 'H') {
        signal_error();
        return;
    }

    // Step 3. The square the pawn passed over, on the sixth rank for white
    // to move and the third for black, empty with the pawn beyond it.
    int target = (side == WHITE ? WHITE_TARGET_RANK : BLACK_TARGET_RANK) + (file - 'A' + 1);
    if (board[target] != EMPTY || board[target - 10 * side] != -PAWN * side) {
        signal_error();
        return;
    }
    ep_square[0] = static_cast<int16_t>(target);
}

// set_up_position_records(records) is the position as lastpos.tnl holds
// it: at depth 0 with an empty move list, whatever the game state's depth
// fields held.
void set_up_position_records(int16_t* records) {
    position_to_records(records);
    records[POS_FIRST_MOVE] = 0;
    records[POS_PLY] = 0;
}

// start_game_record() makes the stored game a game without moves from the
// set-up position, with both clocks at 0: the position, the game record
// and the clocks are replaced in one step, so a program stopped at any
// moment leaves the old game or the new one. The records past the new
// count stay as they were, to be overwritten by the moves to come; with
// black to move the game has no white half-move 1: its records are 0, so
// that the move list shows no move there. A folder that does not take the
// new game keeps the old one whole; the new game goes on in memory with
// the storage notice.
void start_game_record() {
    NewGame game;
    game.from_set_up = true;
    game.position.assign(POSITION_RECORDS, 0);
    set_up_position_records(game.position.data());
    GameRecord record = copy_game_record();
    record.set_count(half_move_count);
    if (half_move_count == 1) record.set_move(1, StoredMove{});
    game.records = record.records;
    std::string reason;
    replace_game(game, reason);
    start_half_move_count = half_move_count;
}

// reset_clocks() starts both clocks again (the stored clocks were set with
// the new game).
void reset_clocks() {
    white_clock = 0;
    black_clock = 0;
}

// take_list_entry(code, square) takes a list entry for the signed piece
// code as add_to_piece_list describes, and tells which: the slot, or -1
// when no entry is free.
int take_list_entry(int code, int square) {
    PieceEntry* list = pieces_of(code);
    int type = std::abs(code);
    auto take = [&](int slot) {
        list[slot].square = static_cast<int16_t>(square);
        list[slot].code = static_cast<int16_t>(code);
        return slot;
    };
    // An entry is free when it stands on no square; one on the target
    // square is still taken (place_piece frees it once the new piece has
    // an entry).
    auto is_free = [&](int slot) { return list[slot].square == NO_SQUARE; };

    // Step 1. The king has slot 0, whatever stood in it.
    if (type == KING) return take(0);

    // Step 2. The piece's own slots, in their order.
    int first = 0;
    int last = -1;
    switch (type) {
    case QUEEN: first = last = 1; break;
    case ROOK: first = 2, last = 3; break;
    case BISHOP: first = 4, last = 5; break;
    case KNIGHT: first = 6, last = 7; break;
    case PAWN: first = 8, last = 15; break;
    default: return -1;
    }
    for (int slot = first; slot <= last; ++slot)
        if (is_free(slot)) return take(slot);

    // Step 3. Otherwise the first free pawn slot from the top.
    for (int slot = PIECE_SLOTS - 1; slot >= 8; --slot)
        if (is_free(slot)) return take(slot);
    return -1;
}

}  // namespace

// edit_position() runs the editor on the game state itself.
void edit_position() {
    // Step 1. A fresh depth 0, the key help and the preview cell.
    ply = 0;
    selected_piece = KING;
    show_editor_help();

    // Step 2. The editor's exit flag; a computer playing both sides would
    // start at once on the new position, so it answers moves instead, and
    // the status lines say so from now on.
    search_stop = 0;
    if (play_mode == 0) {
        play_mode = 1;
        write_setting(SET_PLAY_MODE, play_mode);
        show_status_and_moves(0);
    }
    show_status_line();

    // Step 3. Keys until F10 leaves. After every key the preview and the
    // status line follow what it changed; keys typed meanwhile are dropped.
    while (search_stop == 0) {
        keyboard::set_context(keyboard::Context::editor);
        int key = read_key();
        if (key == 0) {
            // A mouse click moves the cursor without a key: the status
            // line still names the square under it.
            if (cursor_square != status_square) show_status_line();
            continue;
        }
        if (editor_key(key)) {
            // Leaving: the editor's key loop is over, so the program is at
            // work until the first question waits for its answer.
            search_stop = 1;
            keyboard::set_context(keyboard::Context::other);
        }
        redraw_preview();
        show_status_line();
        flush_keyboard();
    }

    // Step 4. The derived values of the position.
    clear_panel_rows(PROMPT_ROW, PROMPT_ROW);
    recompute_material();
    ep_square[0] = 0;
    ply_first_move[0] = 0;

    // Step 5. The castling and en passant questions, from row 12 down.
    clear_panel_rows(FIRST_HELP_ROW, LAST_PANEL_ROW);
    question_row = QUESTION_ROW;
    ask_castling();
    ask_en_passant();
    half_move_count = side_to_move == WHITE ? 0 : 1;

    // Step 6. The position information, until a key is pressed (the key
    // is taken).
    clear_panel_rows(FIRST_HELP_ROW, LAST_PANEL_ROW);
    show_position_info();
    keyboard::poll();

    // Step 7. The printed header, the saved position and a new game from
    // it, without the opening book; the clocks start again.
    print_record_header();
    start_game_record();
    book_node = 0;
    reset_clocks();
}

// place_piece(piece, square) puts the piece (or nothing) on the square.
void place_piece(int piece, int square) {
    // Step 1. The empty square frees whatever entry stood there.
    if (piece == EMPTY) {
        board[square] = EMPTY;
        free_entries_on(square, nullptr);
        draw_board();
        return;
    }

    // Step 2. A pawn cannot stand on the first or the last rank.
    if (piece == PAWN && (rank_of(square) == 1 || rank_of(square) == 8)) {
        signal_error();
        return;
    }

    // Step 3. An entry for the piece; the king of this colour leaves its
    // old square.
    int code = piece * side_to_move;
    PieceEntry* list = pieces_of(side_to_move);
    int old_king_square = piece == KING ? list[0].square : NO_SQUARE;
    int slot = take_list_entry(code, square);
    if (slot < 0) {
        signal_error();
        return;
    }
    if (old_king_square != NO_SQUARE && old_king_square != square) board[old_king_square] = EMPTY;

    // Step 4. The piece on the board; whatever else stood there gives way.
    free_entries_on(square, &list[slot]);
    board[square] = static_cast<int16_t>(code);
    draw_board();
}

// add_to_piece_list(code, square) takes the list entry for the piece.
int add_to_piece_list(int code, int square) { return take_list_entry(code, square) >= 0 ? 1 : 0; }

// editor_position_complete() counts the kings of each colour on the board;
// exactly one each, on the square of its list's king entry.
bool editor_position_complete() {
    int kings[2] = {0, 0};
    for (int square = A1; square <= H8; ++square) {
        if (board[square] == KING) ++kings[0];
        if (board[square] == -KING) ++kings[1];
    }
    return kings[0] == 1 && kings[1] == 1 && white_pieces[0].square != NO_SQUARE &&
           board[white_pieces[0].square] == KING && black_pieces[0].square != NO_SQUARE &&
           board[black_pieces[0].square] == -KING;
}
