// The settings commands: the two square colours, the board's orientation,
// the playing level with its clock reset, the printing switch and the
// language of the messages. Each reads its setting from the settings file,
// writes the new value back at once and redraws what it changed; only the
// level and the two clocks are also kept in memory.
#include "control/settings.h"

#include "control/clocks.h"
#include "control/notation.h"
#include "files/data_files.h"
#include "files/levels.h"
#include "files/messages.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "screen/board.h"
#include "screen/frame.h"
#include "screen/layout.h"
#include "screen/move_list.h"
#include "state/game_state.h"

namespace {

// ---- constants ----

constexpr int ANSWER_ROW = 27;  // the row of the level question and the printing switch
constexpr int GRID_COLOUR = 8;  // never a square colour: the board's lines are drawn in it
constexpr int FIRST_SQUARE_COLOUR = 2;
constexpr int LAST_DARK_COLOUR = 14;
constexpr int LAST_LIGHT_COLOUR = 15;
constexpr int LANGUAGES = 3;  // 0 Czech, 1 German, 2 English

// ---- prototypes ----

void next_colour_command(int record);
void flip_board();
void level_command();
void print_switch_command();
void next_language();

// ---- functions ----

// next_colour_command(record) steps the square colour of the record
// (light squares: SET_COLOUR_A, dark squares: SET_COLOUR_B) and redraws the
// board in it.
void next_colour_command(int record) {
    // Step 1. Both colours, since neither may become the other.
    int a = read_setting(SET_COLOUR_A);
    int b = read_setting(SET_COLOUR_B);

    // Step 2. The next colour, stored and shown.
    int next = record == SET_COLOUR_A ? next_light_colour(a, b) : next_dark_colour(a, b);
    write_setting(record, static_cast<int16_t>(next));
    draw_board();
}

// flip_board() turns the board by half a turn.
void flip_board() {
    write_setting(SET_BOARD_FLIPPED, read_setting(SET_BOARD_FLIPPED) == 0 ? 1 : 0);
    draw_board();
}

// level_command() asks for a new level on row 27 below the level help page,
// takes a valid answer (an invalid one gets the error signal and keeps the
// level), then resets the clocks for the level now in force.
void level_command() {
    // Step 1. The help page of the levels and the question.
    clear_panel_rows(ANSWER_ROW, ANSWER_ROW);
    clear_panel_rows(PROMPT_ROW, PROMPT_ROW);
    show_help_page(2);
    console::locate(ANSWER_ROW, PROMPT_COLUMN);
    show_message(34);

    // Step 2. The answer, A1 .. D9, stored at once when valid.
    int chosen = level_from_answer(read_answer());
    if (chosen != 0) {
        level = static_cast<int16_t>(chosen);
        write_setting(SET_LEVEL, level);
    } else {
        signal_error();
    }

    // Step 3. The help page and the answer give way to the status lines
    // and the move list.
    clear_panel_rows(12, 17);
    show_status_and_moves(1);
    clear_panel_rows(26, ANSWER_ROW);

    // Step 4. The clocks start again for the level, after an invalid answer
    // too, and are stored at once.
    int seconds = record_file::read_int(CH_LEVELS, level);
    int moves = record_file::read_int(CH_LEVELS, level + 1);
    level_clocks(level, seconds, moves, half_move_count, white_clock, black_clock);
    write_setting(SET_WHITE_CLOCK, white_clock);
    write_setting(SET_BLACK_CLOCK, black_clock);
    show_clocks();
}

// print_switch_command() switches printing on or off and says which on row
// 27. A printed line still waiting for black's move is ended before printing
// stops, so that the record does not go on from a stale line later.
void print_switch_command() {
    // Step 1. The label.
    clear_panel_rows(ANSWER_ROW, ANSWER_ROW);
    console::locate(ANSWER_ROW, PROMPT_COLUMN);
    show_message(87);

    // Step 2. The switch turned over, and the new state shown.
    int16_t switched_on = read_setting(SET_PRINT) != 0 ? 0 : 1;
    if (switched_on == 0) close_record_line();
    console::print(" ");
    show_message(switched_on != 0 ? 88 : 89);

    // Step 3. Stored.
    write_setting(SET_PRINT, switched_on);
}

// next_language() makes the next of the three languages current: its
// message file replaces the old one on channel 2. The caller redraws the
// frame, which shows the new texts and loads the new piece letters.
void next_language() {
    // Step 1. The next language; a value the program never writes starts
    // the round again.
    int language = read_setting(SET_LANGUAGE) + 1;
    if (language < 0 || language >= LANGUAGES) language = 0;

    // Step 2. Its message file on channel 2.
    record_file::close(CH_MESSAGES);
    open_message_file(language);

    // Step 3. Stored.
    write_setting(SET_LANGUAGE, static_cast<int16_t>(language));
}

}  // namespace

// settings_command(mode) runs the settings action of the mode.
void settings_command(int mode) {
    switch (mode) {
    case 0:
        next_colour_command(SET_COLOUR_B);
        break;
    case 1:
        next_colour_command(SET_COLOUR_A);
        break;
    case 2:
        flip_board();
        break;
    case 3:
        level_command();
        break;
    case 4:
        print_switch_command();
        break;
    case 5:
        next_language();
        break;
    default:
        break;
    }
}

// read_answer() prints "? " at the text cursor and reads the answer with
// echo; it comes back in capitals. The echo stays inside the side panel, so
// a long answer never overwrites its right border.
std::string read_answer() {
    console::print("? ");
    keyboard::set_context(keyboard::Context::other);
    std::string answer = keyboard::read_line(PANEL_RIGHT_COLUMN - 1);
    for (char& c : answer)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return answer;
}

// level_from_answer(answer) checks the three rules of a level answer:
// exactly two characters, a letter A..D, a digit 1..9 (a character that is
// no digit counts as 0). It gives the level's number, or 0.
int level_from_answer(const std::string& answer) {
    if (answer.size() != 2) return 0;
    char letter = answer[0];
    int digit = answer[1] >= '0' && answer[1] <= '9' ? answer[1] - '0' : 0;
    if (letter < 'A' || letter > 'D' || digit < 1 || digit > LEVELS_PER_CLASS) return 0;
    return level_value(letter - 'A', digit);
}

// next_dark_colour(a, b) steps b through 2..14 until it is neither the
// grid's colour nor the light squares' colour a. The step starts from
// whatever b holds.
int next_dark_colour(int a, int b) {
    do {
        ++b;
        if (b > LAST_DARK_COLOUR) b = FIRST_SQUARE_COLOUR;
    } while (b == GRID_COLOUR || b == a);
    return b;
}

// next_light_colour(a, b) steps a through 2..15 until it is neither the
// grid's colour nor the dark squares' colour b.
int next_light_colour(int a, int b) {
    do {
        ++a;
        if (a > LAST_LIGHT_COLOUR) a = FIRST_SQUARE_COLOUR;
    } while (a == GRID_COLOUR || a == b);
    return a;
}

// level_clocks(chosen_level, seconds, moves, half_moves, white, black): both
// clocks 0, but at a B level the share p = seconds div moves of each move
// made so far, white's moves (half_moves + 1) div 2 and black's
// half_moves div 2. A level file that gives no moves gives no share.
void level_clocks(int chosen_level, int seconds, int moves, int half_moves, int16_t& white, int16_t& black) {
    white = 0;
    black = 0;
    if (level_class(chosen_level) != LevelClass::period || moves <= 0) return;
    int share = seconds / moves;
    white = wrap16(share * ((half_moves + 1) / 2));
    black = wrap16(share * (half_moves / 2));
}
