// The web page's front: the page starts the program in its folder of the
// browser's storage, to play, or for one command whose output it shows or
// offers for download ("pgn", "fen", "bench [DEPTH]"), or to make a file
// the game ("load FILE").
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/bench.h"
#include "cli/fen.h"
#include "cli/load.h"
#include "cli/pgn.h"
#include "control/startup.h"
#include "engine/search.h"
#include "screen/layout.h"
#include "platform/presenters/web_presenter.h"

namespace {

// give_page_a_turn() is asked every few thousand nodes of a search: the
// page gets its turn when it is due, and the search goes on (a key stops it
// between root moves, as in the window).
bool give_page_a_turn() {
    presenter::web_turn();
    return false;
}

// ended(status) ends a one-off command with its status. A command that
// writes waits for the browser's storage at each flush, so its main may have
// been set aside and taken up again meanwhile; the page learns of its end
// only through exit.
[[noreturn]] void ended(int status) { std::exit(status); }

// spoken_rows() are the rows of the screen a screen reader gets: the notice
// above the board, and every row inside the side panel (the status, the
// clocks, the moves, the help pages, the search's answer, the notices and
// the prompt with its questions).
std::vector<presenter::SpokenRow> spoken_rows() {
    std::vector<presenter::SpokenRow> rows{{NOTICE_ROW, 1, PANEL_COLUMN - 1, false}};
    for (int row = PANEL_TOP_ROW + 1; row < PANEL_BOTTOM_ROW; ++row)
        rows.push_back({row, PANEL_COLUMN + 1, PANEL_RIGHT_COLUMN - 1, row == PROMPT_ROW});
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    // The page's file system starts with a mask that takes every permission
    // from new files; the usual one lets them be read again.
    umask(022);
    const std::string command = argc >= 2 ? argv[1] : "";
    if (command == "pgn") ended(run_pgn_command());
    if (command == "fen") ended(run_fen_command());
    if (command == "load") ended(argc == 3 ? run_load_command(argv[2], 1) : 2);
    if (command == "bench") ended(run_bench_command(argc >= 3 ? argv[2] : ""));
    presenter::start_web();
    presenter::speak_rows(spoken_rows());
    search_poll = give_page_a_turn;
    start_program();
}
