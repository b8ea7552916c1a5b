// The command-line front: play in a window, run headless from a key script,
// or run one of the tools (perft, search, bench) and exit.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/bench.h"
#include "cli/fen.h"
#include "cli/load.h"
#include "cli/perft.h"
#include "cli/pgn.h"
#include "cli/search.h"
#include "control/startup.h"
#include "files/data_files.h"
#include "files/replace_game.h"
#include "platform/file_system.h"
#include "platform/presenters/headless_runner.h"
#include "platform/presenters/window.h"
#include "platform/printer.h"
#include "platform/random.h"
#include "platform/run_lock.h"
#include "state/fen.h"
#include "uci/uci_session.h"

namespace {

constexpr const char* VERSION = TARNOLIS_VERSION;
constexpr const char* LICENCE =
    "Licence: GNU General Public License, version 2 or later (GPL-2.0-or-later);\n"
    "the 8x16 glyphs are console-data's default8x16 font, under its GPL-2.0.\n"
    "There is no warranty.\n";

// USAGE is the page --help prints; a wrong command line gets it on
// standard error.
constexpr const char* USAGE =
    "usage: tarnolis                          play in a window; data files live in the current folder\n"
    "                [--scale N]              the window N times 640x480 (N from 1 to 16)\n"
    "       tarnolis --headless --keys FILE   the same without a window, keys from FILE ('-' = standard input)\n"
    "                [--screenshot OUT.png]   write the screen when the program ends\n"
    "                [--seed N]               fix the random generator (N from 0 to 4294967295)\n"
    "                [--printer PATH]         where the printed game record goes (default tarnolis.prn\n"
    "                                         among the data files)\n"
    "       tarnolis perft DEPTH [FEN]        count the move paths to DEPTH\n"
    "       tarnolis search DEPTH [startpos | FEN] [moves M...]\n"
    "                                         search the position to DEPTH, one line per iteration\n"
    "       tarnolis bench [DEPTH]            search the fixed positions (default depth 6), report the speed\n"
    "       tarnolis uci                      the engine for other chess programs (UCI)\n"
    "       tarnolis pgn | fen                the current game as PGN, the current position as FEN\n"
    "       tarnolis load FILE [--game N]     a PGN game (the first, or game N) or a FEN becomes the game\n"
    "                                         here ('-' = standard input); all or nothing\n"
    "       tarnolis --help | --version\n"
    "options of every command:\n"
    "                --dir DIR                the data files live in DIR instead of the current folder\n"
    "                --user-data              the data files live in $XDG_DATA_HOME/tarnolis\n"
    "                                         (~/.local/share/tarnolis when it is unset), made when missing\n";

// usage(reason) tells what is wrong with the command line, then shows the
// usage page; status 2.
int usage(const std::string& reason) {
    std::fprintf(stderr, "tarnolis: %s\n", reason.c_str());
    std::fputs(USAGE, stderr);
    return 2;
}

// extra(command, argument) refuses an argument the command does not take.
int extra(const char* command, const std::string& argument) {
    return usage(std::string(command) + ": unexpected argument \"" + argument + "\"");
}

// parse_scale(text, scale) reads a window scale of 1 .. MAX_WINDOW_SCALE.
bool parse_scale(const std::string& text, int& scale) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > presenter::MAX_WINDOW_SCALE) return false;
    scale = static_cast<int>(value);
    return true;
}

// parse_seed(text, seed) takes a seed of plain digits that fits 32 bits.
bool parse_seed(const std::string& text, uint32_t& seed) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long value = std::stoull(text);
    if (value > UINT32_MAX) return false;
    seed = static_cast<uint32_t>(value);
    return true;
}

// DataFolder is where the data files live: the current folder unless
// --dir or --user-data names another.
struct DataFolder {
    std::string path;         // "" for the current folder
    bool user_data = false;   // path is the user's data folder, made when missing
    std::string start_folder; // the current folder the program was started in
};

// take_folder_options(args, folder) removes --dir DIR and --user-data from
// the arguments (they may stand anywhere) and notes the folder; false with
// a message when they are given wrongly.
bool take_folder_options(std::vector<std::string>& args, DataFolder& folder) {
    std::vector<std::string> rest;
    bool named = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--dir" && args[i] != "--user-data") {
            rest.push_back(args[i]);
            continue;
        }
        if (named) {
            std::fprintf(stderr, "tarnolis: --dir and --user-data name the data folder once\n");
            return false;
        }
        named = true;
        if (args[i] == "--user-data") {
            folder.user_data = true;
            std::string missing;
            folder.path = file_system::user_data_folder(missing);
            if (folder.path.empty()) {
                std::fprintf(stderr, "tarnolis: --user-data: %s\n", missing.c_str());
                return false;
            }
        } else {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                std::fprintf(stderr, "tarnolis: --dir needs a folder\n");
                return false;
            }
            folder.path = args[++i];
        }
    }
    args = rest;
    return true;
}

// enter_data_folder(folder) makes the data folder the current directory,
// making the user's data folder when it is missing; false with a message.
bool enter_data_folder(DataFolder& folder) {
    folder.start_folder = file_system::current_folder();
    if (folder.path.empty()) return true;
    if (folder.user_data) {
        if (const int error_number = file_system::make_folders(folder.path)) {
            std::fprintf(stderr, "tarnolis: cannot make the data folder %s: %s\n", folder.path.c_str(),
                         file_system::reason_of(error_number).c_str());
            return false;
        }
    }
    if (const int error_number = file_system::change_folder(folder.path)) {
        std::fprintf(stderr, "tarnolis: cannot use the data folder %s: %s\n", folder.path.c_str(),
                     file_system::reason_of(error_number).c_str());
        return false;
    }
    return true;
}

// from_start_folder(folder, path) is a path given on the command line as
// seen from the folder the program was started in ("-" stays "-").
std::string from_start_folder(const DataFolder& folder, const std::string& path) {
    if (folder.path.empty() || path.empty() || path == "-" || file_system::is_absolute(path)) return path;
    return folder.start_folder + file_system::SEPARATOR + path;
}

// hold_folder(who, window) takes the run lock of the data folder (the
// current directory): one program at a time may use its files. When
// another holds it, or the folder cannot be locked at all, the user is told
// which folder and why, on standard error and, for a program that was to
// open a window, in a message box; false then.
bool hold_folder(const char* who, bool window) {
    std::string note;
    const run_lock::Result result = run_lock::take(note);
    if (result == run_lock::Result::taken) return true;
    const std::string folder = file_system::current_folder();
    const std::string text =
        result == run_lock::Result::busy
            ? "Another tarnolis is using the folder " + folder +
                  ". Only one at a time can keep its game there: close the other one first."
            : "The folder " + folder + " cannot be used: " + note + ", so its game is not played or changed.";
    std::fprintf(stderr, "%s: %s\n", who, text.c_str());
    if (window) presenter::show_error_box("tarnolis", text);
    return false;
}

// finish_stored_game(who, window) carries out a replacement of the game
// that a stopped program committed; while it cannot be, the folder's game
// is not whole on the disk, and the program says why (on standard error
// and, for a window, in a message box) instead of playing it: false then.
bool finish_stored_game(const char* who, bool window) {
    std::string reason;
    if (finish_replaced_game(reason)) return true;
    const std::string text = unfinished_game_text(reason);
    std::fprintf(stderr, "%s: %s\n", who, text.c_str());
    if (window) presenter::show_error_box("tarnolis", text);
    return false;
}

// written(status) is the status of a command whose answer went to
// standard output: the output is put out whole, and when the system
// refuses it (a full disk, say) the command fails with the reason, for an
// answer cut short is no answer.
int written(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int error_number = errno;
    std::fprintf(stderr, "tarnolis: cannot write the output: %s\n", file_system::reason_of(error_number).c_str());
    return status == 0 ? 1 : status;
}

}  // namespace

int main(int raw_argc, char** raw_argv) {
    // The data folder first: every command works in it, and the paths of
    // the other options are taken from the folder the program started in.
    file_system::prepare_standard_streams();
    std::vector<std::string> args = file_system::arguments(raw_argc, raw_argv);
    DataFolder folder;
    if (!take_folder_options(args, folder)) return 2;
    if (!enter_data_folder(folder)) return 1;
    std::vector<char*> arg_pointers;
    for (std::string& arg : args) arg_pointers.push_back(arg.data());
    arg_pointers.push_back(nullptr);
    const int argc = static_cast<int>(args.size());
    char** argv = arg_pointers.data();

    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(USAGE, stdout);
        return written(0);
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("tarnolis %s\n%s", VERSION, LICENCE);
        return written(0);
    }
    if (argc >= 2 && std::string(argv[1]) == "perft") {
        if (argc < 3) return usage("perft needs a DEPTH");
        // The FEN as one argument or as its fields, one argument each.
        std::string fen;
        for (int i = 3; i < argc; ++i) {
            if (!fen.empty()) fen += ' ';
            fen += argv[i];
        }
        return written(run_perft_command(argv[2], argc >= 4 ? fen : START_FEN));
    }
    if (argc >= 2 && std::string(argv[1]) == "pgn") return argc > 2 ? extra("pgn", argv[2]) : written(run_pgn_command());
    if (argc >= 2 && std::string(argv[1]) == "fen") return argc > 2 ? extra("fen", argv[2]) : written(run_fen_command());
    if (argc >= 2 && std::string(argv[1]) == "load") {
        std::string path, number_text = "1";
        bool numbered = false;  // --game was given
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--game" && i + 1 < argc) {
                if (numbered) return usage("load takes --game N once");
                numbered = true;
                number_text = argv[++i];
            } else if (path.empty() && (arg == "-" || arg.rfind("--", 0) != 0)) {
                path = arg;
            } else {
                return usage("load takes one FILE and --game N, not \"" + arg + "\"");
            }
        }
        const long number = std::strtol(number_text.c_str(), nullptr, 10);
        if (path.empty() || number_text.find_first_not_of("0123456789") != std::string::npos || number < 1 ||
            number > 1000000) {
            if (!path.empty())
                std::fprintf(stderr, "tarnolis: --game needs a game number from 1 to 1000000, not \"%s\"\n",
                             number_text.c_str());
            return path.empty() ? usage("load needs a FILE ('-' for standard input)") : 2;
        }
        return run_load_command(from_start_folder(folder, path), static_cast<int>(number),
                                [] { return hold_folder("tarnolis load", false); });
    }
    if (argc >= 2 && std::string(argv[1]) == "search") {
        if (argc < 3) return usage("search needs a DEPTH");
        return written(run_search_command(std::vector<std::string>(argv + 2, argv + argc)));
    }
    if (argc >= 2 && std::string(argv[1]) == "bench") {
        if (argc > 3) return extra("bench", argv[3]);
        return written(run_bench_command(argc == 3 ? argv[2] : ""));
    }
    if (argc >= 2 && std::string(argv[1]) == "uci") {
        if (argc > 2) return extra("uci", argv[2]);
        return run_uci_command();
    }

    bool headless = false;
    int scale = 0;
    std::string keys, screenshot;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--keys") {
            if (!value(keys)) return usage("--keys needs a FILE");
            keys = from_start_folder(folder, keys);
        } else if (arg == "--screenshot") {
            if (!value(screenshot)) return usage("--screenshot needs a FILE");
            screenshot = from_start_folder(folder, screenshot);
        } else if (arg == "--scale") {
            if (!value(text) || !parse_scale(text, scale)) {
                std::fprintf(stderr, "tarnolis: --scale needs a whole number from 1 to %d\n",
                             presenter::MAX_WINDOW_SCALE);
                return 2;
            }
        } else if (arg == "--seed") {
            uint32_t seed = 0;
            if (!value(text)) return usage("--seed needs a number");
            if (!parse_seed(text, seed)) {
                std::fprintf(stderr, "tarnolis: --seed takes a whole number from 0 to 4294967295, not \"%s\"\n",
                             text.c_str());
                return 2;
            }
            random_gen::fix_seed(seed);
        } else if (arg == "--printer") {
            if (!value(text)) return usage("--printer needs a PATH");
            printer::set_path(from_start_folder(folder, text));
        } else {
            // A word that is no option was meant as a command: the commands
            // stand first, before any option but --dir and --user-data.
            if (arg.rfind("-", 0) == 0) return usage("unknown option " + arg);
            for (const char* command : {"perft", "search", "bench", "uci", "pgn", "fen", "load"})
                if (arg == command) return usage(arg + " stands first: tarnolis " + arg + " ...");
            return usage("unknown command \"" + arg + "\"");
        }
    }
    if (headless) {
        if (keys.empty()) {
            std::fprintf(stderr, "tarnolis: --headless needs --keys FILE\n");
            return 2;
        }
        if (!hold_folder("tarnolis", false) || !finish_stored_game("tarnolis", false)) return 1;
        if (!presenter::start_headless(keys, screenshot, folder.path.empty() ? "" : folder.start_folder)) return 2;
    } else {
        if (!keys.empty() || !screenshot.empty()) {
            std::fprintf(stderr, "tarnolis: --keys and --screenshot need --headless\n");
            return 2;
        }
        if (!hold_folder("tarnolis", true) || !finish_stored_game("tarnolis", true)) return 1;
        if (!presenter::start_window(scale)) return 1;
    }
    start_program();
}
