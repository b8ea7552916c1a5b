// The command loop, the program's main loop: it polls the keyboard, keeps
// the input text on the prompt line, lets function and control keys stand
// for the two-letter commands, runs a submitted command or plays the text
// as a move, charges the user's thinking time and lets the computer answer.
#include "control/command_loop.h"

#include <string>
#include <vector>

#include "control/board_cursor.h"
#include "control/clocks.h"
#include "control/computer_turn.h"
#include "control/editor.h"
#include "control/game_over.h"
#include "control/game_start.h"
#include "control/keys.h"
#include "control/move_entry.h"
#include "control/notation.h"
#include "control/notices.h"
#include "control/pointer.h"
#include "control/settings.h"
#include "control/shutdown.h"
#include "control/take_back.h"
#include "engine/driver.h"
#include "engine/evaluate.h"
#include "files/data_files.h"
#include "files/game_record.h"
#include "files/messages.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/sys_clock.h"
#include "screen/board.h"
#include "screen/frame.h"
#include "screen/layout.h"
#include "screen/move_list.h"
#include "state/game_state.h"
#include "state/rules.h"
#include "state/square.h"

// ---- constants ----

namespace {

constexpr int MAX_INPUT = 5;

// ---- types ----

// Where the loop goes on after a command: a new turn (the user's clock
// starts again) or only a new prompt (the turn's start time is kept).
enum class Entry { turn_start, prompt };

// ---- prototypes ----

Entry run_command(const std::string& text, double& turn_start);
bool take_prompt_key(int key, std::string& text);
Entry play_user_move(const std::string& text, double& turn_start);
void computer_turn();
void show_evaluation();
void next_play_mode();
std::string upper(std::string text);

// ---- functions ----

// upper(text) is the text with its letters in capitals.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// next_play_mode() steps play_mode 0, 1, 2 and back to 0, stores it and
// shows it.
void next_play_mode() {
    play_mode = play_mode >= 0 && play_mode < 2 ? wrap16(play_mode + 1) : 0;
    write_setting(SET_PLAY_MODE, play_mode);
    show_status_and_moves(1);
}

// show_evaluation() shows the static evaluation of the position on the
// board, from the side to move's view, on row 27.
void show_evaluation() {
    commit_ply();
    console::set_colour(console::LIGHT_GREY);
    clear_panel_rows(ANSWER_ROW, ANSWER_ROW);  // a longer text before it would show behind
    console::locate(ANSWER_ROW, PROMPT_COLUMN);
    show_message(90);
    print_number(evaluate(-32000, 32000, side_to_move));
}

// computer_turn() lets the computer move: once, or move after move while
// play_mode is 0 (a key during its search or the end of the game switches
// that off). A computer that made no move, or whose move drew the game,
// ends the turn as well. Playing both sides, a move that leaves the other
// side without a legal move is followed by one more search, which finds no
// move and shows the mate or stalemate; answering the user, the computer's
// move ends the turn whatever it left, its mate announced on row 20.
// Then the cursor marks the destination of the last move of the game.
void computer_turn() {
    SearchListenerScope listening(game_search_listener());
    for (;;) {
        int before = half_move_count;
        clear_panel_rows(PROMPT_ROW, PROMPT_ROW);
        computer_move();
        draw_board();
        show_status_and_moves(1);
        show_clocks();
        if (half_move_count == before || play_mode != 0) break;
        // In automatic play a side left without a legal move gets the
        // computer's turn too, which finds no move and shows the mate or
        // the stalemate.
        if (is_draw(judge_game_end(false))) break;
    }
    // The game record's last move is the computer's, from the book or from
    // the search alike.
    int destination = half_move_count > 0 ? read_stored_move(half_move_count).code % 100 : 0;
    set_cursor_square(square_name(destination) == "--" ? 0 : destination);
}

// play_user_move(text, turn_start) plays the text as the user's move. A refused
// move gives the error signal and puts the cursor on e2; its time counts
// towards the next try. A played move is charged to the mover's clock,
// which is stored at once. Unless the user plays both sides the computer
// answers, also a move that leaves it without a legal move (its turn shows
// the mate or stalemate), but not a move that draws the game, which is
// announced; between two people every end is announced and the other
// side's turn begins at once.
Entry play_user_move(const std::string& text, double& turn_start) {
    int played = play_move_text(text);
    flush_keyboard();
    if (played == 0) {
        signal_error();
        set_cursor_square(E2);
        return Entry::prompt;
    }
    draw_board();
    int16_t seconds = turn_seconds(turn_start, sys_clock::elapsed());
    if (side_to_move == BLACK) {
        white_clock = clock_sum(white_clock, seconds);
    } else {
        black_clock = clock_sum(black_clock, seconds);
    }
    // The clocks are stored as soon as they change, so the time of this
    // move is not lost when the program ends before the next one.
    write_setting(SET_WHITE_CLOCK, white_clock);
    write_setting(SET_BLACK_CLOCK, black_clock);
    show_clocks();
    // Between two people the game's end is shown here; against the
    // computer a side left without a move is for its turn to show.
    const GameEnd end = judge_game_end(play_mode >= 2);
    if (play_mode >= 2) {
        // Each side's clock counts only its own thinking time.
        turn_start = sys_clock::elapsed();
        return Entry::prompt;
    }
    // A move that draws the game gets no answer.
    if (!is_draw(end)) computer_turn();
    return Entry::turn_start;
}

// run_command(text, turn_start) runs a submitted text: one of the two-letter
// commands, or else a move. It tells where the loop goes on.
Entry run_command(const std::string& text, double& turn_start) {
    if (text == "EN") {
        close_record_line();  // the next sitting's moves start on a line of their own
        quit_program();
    }
    if (text == "AN") {
        close_record_line();
        load_position(1);
        draw_board();
        draw_frame();
        show_clocks();
        return Entry::turn_start;
    }
    if (text == "BR") {
        clear_panel_rows(LIST_FIRST_ROW, LISTING_LAST_ROW);
        show_position_info();
        keyboard::poll();  // the key that ended the information
        clear_panel_rows(LIST_FIRST_ROW, LISTING_LAST_ROW);
        list_moves();
        draw_frame();
        show_clocks();
        return Entry::prompt;
    }
    if (text == "PB") {
        clear_panel_rows(LIST_FIRST_ROW, LISTING_LAST_ROW);
        edit_position();
        restart_history();
        draw_frame();
        show_clocks();
        return Entry::turn_start;
    }
    if (text == "SP") {
        set_cursor_square(0);
        if (play_mode == 2) {
            play_mode = 1;
            write_setting(SET_PLAY_MODE, play_mode);
        }
        computer_turn();
        return Entry::turn_start;
    }
    if (text == "BD") {
        settings_command(2);
        return Entry::prompt;
    }
    if (text == "DR") {
        settings_command(4);
        return Entry::prompt;
    }
    if (text == "MZ") {
        next_play_mode();
        return Entry::prompt;
    }
    if (text == "ZU") {
        take_back();
        return Entry::prompt;
    }
    if (text == "TI") {
        settings_command(3);
        return Entry::turn_start;
    }
    if (text == "BE") {
        show_evaluation();
        return Entry::prompt;
    }
    if (text == "ZS") {
        settings_command(1);
        return Entry::prompt;
    }
    if (text == "ZT") {
        settings_command(0);
        return Entry::prompt;
    }
    return play_user_move(text, turn_start);
}

// take_prompt_key(key, text) acts on one key at the prompt and shows the
// prompt line again; true when the text is submitted.
bool take_prompt_key(int key, std::string& text) {
    if (key < keyboard::KEY_HOME) {
        // Any ordinary key removes a help page or other text from the
        // middle of the panel.
        clear_panel_rows(LIST_FIRST_ROW, LIST_LAST_ROW);
        show_status_and_moves(1);
    }
    bool submitted = prompt_key(key, text);
    clear_panel_rows(PROMPT_ROW, PROMPT_ROW);
    console::locate(PROMPT_ROW, PROMPT_COLUMN);
    show_message(86);
    console::print(": ");
    console::print(text);
    return submitted;
}

}  // namespace

// read_input() shows the prompt and collects keys until a text is
// submitted, which it returns.
std::string read_input() {
    // Step 1. The status lines and the move list; keys typed before the
    // prompt are dropped.
    console::set_colour(console::LIGHT_GREY);
    show_status_and_moves(1);
    show_notices(false);  // a file that stopped taking writes is named at once
    search_stop = 0;
    flush_keyboard();

    // Step 2. The empty prompt.
    keyboard::set_context(keyboard::Context::command_prompt);
    forget_pointer();  // a press before this prompt waits for no release here
    clear_panel_rows(PROMPT_ROW, PROMPT_ROW);
    console::locate(PROMPT_ROW, PROMPT_COLUMN);
    show_message(86);
    console::print(":");
    std::string text;

    // Step 3. Keys until the text is submitted; a press or release of the
    // mouse button stands for the keys its rules give.
    for (;;) {
        int key = read_key();
        if (key == 0) {
            // The random sequence, and with it the book's choices, depends
            // on how long the user waits: one number for every empty poll,
            // counting those a sleep in the window stood for.
            for (int n = keyboard::empty_polls(); n > 0; --n) random_gen::next();
            continue;
        }
        const bool pointer = keyboard::is_click(key) || keyboard::is_release(key);
        for (int typed : pointer ? pointer_keys(key, text) : std::vector<int>{key}) {
            if (take_prompt_key(typed, text)) {
                // The command runs outside the prompt: its own waits for
                // keys (answers, pages, the computer's search) are no prompt.
                keyboard::set_context(keyboard::Context::other);
                return text;
            }
        }
    }
}

// command_loop() runs the program until the command EN: at Entry::turn_start
// the clocks are shown and the elapsed clock is read into turn_start; at
// Entry::prompt (and after it) a text is collected and run. Turn times are
// differences of the elapsed clock, so midnight and daylight-saving changes
// charge nothing.
void command_loop() {
    Entry entry = Entry::turn_start;
    double turn_start = 0;
    for (;;) {
        if (entry == Entry::turn_start) {
            show_clocks();
            turn_start = sys_clock::elapsed();
        }
        std::string text = read_input();
        entry = run_command(text, turn_start);
    }
}

// prompt_key(key, text) acts on one key of the prompt: letters and digits
// build the text (at most five, a sixth replaces the fifth), Backspace and
// Esc remove the last one, function and control keys stand for commands,
// Enter submits or fills in the cursor's square. It returns true when the
// text is to be submitted.
bool prompt_key(int key, std::string& text) {
    if (key >= keyboard::KEY_F1 && key <= keyboard::KEY_F10) {
        static const char* const function_commands[10] = {"", "", "TI", "PB", "ZS", "ZT", "BD", "DR", "MZ", "SP"};
        int n = key - keyboard::KEY_F1;
        if (n <= 1) {
            show_help_page(n == 0 ? 1 : 0);
            return false;
        }
        text = function_commands[n];
        return true;
    }
    if (key == keyboard::ctrl('B')) {
        text = "ZU";
        return true;
    }
    if (key == keyboard::ctrl('J')) {
        settings_command(5);
        draw_frame();
        show_clocks();
        return false;
    }
    if (key == keyboard::ctrl('K')) {
        book_node = 0;
        return false;
    }
    if (key == keyboard::ctrl('N')) {
        text = "AN";
        return true;
    }
    if (key == keyboard::ctrl('X')) {
        text = "EN";
        return true;
    }
    if (key == keyboard::KEY_ENTER) {
        std::string cursor = upper(square_name(cursor_square));
        if (text.size() == 2 && text[1] >= '1' && text[1] <= '9') {
            text += cursor;  // a from-square typed, the cursor gives the destination
            return true;
        }
        if (text.size() >= 2) return true;
        text = cursor;  // nothing typed: the cursor's square becomes the from-square
        return false;
    }
    if (key == keyboard::KEY_BACKSPACE || key == keyboard::KEY_ESC) {
        delete_last_char(text);
        return false;
    }
    bool letter = key >= 'A' && key <= 'Z';
    bool digit = key >= '0' && key <= '9';
    if (letter || digit) {
        if (text.size() >= MAX_INPUT) {
            text[MAX_INPUT - 1] = static_cast<char>(key);
            text.resize(MAX_INPUT);
        } else {
            text.push_back(static_cast<char>(key));
        }
    }
    return false;
}

// turn_seconds(start, now) is the time from start to now in whole seconds,
// halves rounded to even; a time beyond what a clock holds is the most it
// holds, and a reading before the start is no time.
int16_t turn_seconds(double start, double now) {
    const double elapsed = now - start;
    if (!(elapsed > 0)) return 0;
    if (elapsed >= CLOCK_LIMIT) return static_cast<int16_t>(CLOCK_LIMIT);
    return round_half_even(elapsed);
}
