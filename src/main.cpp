// The command-line front: play in a window, run headless from a key script,
// or run one of the tools (perft, search, bench) and exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/pgn.h"
#include "control/startup.h"
#include "files/data_files.h"
#include "platform/presenter.h"
#include "platform/printer.h"
#include "platform/random.h"
#include "state/fen.h"
#include "control/analysis.h"
#include "control/tools.h"
#include "uci/uci_session.h"

namespace {

constexpr const char* VERSION = "0.9";

// USAGE is the page --help prints; a wrong command line gets it on
// standard error.
constexpr const char* USAGE =
    "usage: tarnolis                          play in a window; data files live in the current folder\n"
    "                [--scale N]              the window N times 640x480 (N from 1 to 16)\n"
    "       tarnolis --headless --keys FILE   the same without a window, keys from FILE ('-' = standard input)\n"
    "                [--screenshot OUT.png]   write the screen when the program ends\n"
    "                [--seed N]               fix the random generator (N from 0 to 4294967295)\n"
    "                [--printer PATH]         where the printed game record goes (default tarnolis.prn)\n"
    "       tarnolis perft DEPTH [FEN]        count the move paths to DEPTH\n"
    "       tarnolis search DEPTH [startpos | FEN] [moves M...]\n"
    "                                         search the position to DEPTH, one line per iteration\n"
    "       tarnolis bench [DEPTH]            search the fixed positions (default depth 6), report the speed\n"
    "       tarnolis uci                      the engine for other chess programs (UCI)\n"
    "       tarnolis pgn | fen                the current game as PGN, the current position as FEN\n"
    "       tarnolis --help | --version\n";

int usage() {
    std::fputs(USAGE, stderr);
    return 2;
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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("tarnolis %s\n", VERSION);
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "perft") {
        if (argc < 3 || argc > 4) return usage();
        return run_perft_command(argv[2], argc == 4 ? argv[3] : START_FEN);
    }
    if (argc == 2 && std::string(argv[1]) == "pgn") return run_pgn_command();
    if (argc == 2 && std::string(argv[1]) == "fen") return run_fen_command();
    if (argc >= 2 && std::string(argv[1]) == "search") {
        if (argc < 3) return usage();
        return run_search_command(std::vector<std::string>(argv + 2, argv + argc));
    }
    if (argc >= 2 && std::string(argv[1]) == "bench") {
        if (argc > 3) return usage();
        return run_bench_command(argc == 3 ? argv[2] : "");
    }
    if (argc >= 2 && std::string(argv[1]) == "uci") {
        if (argc > 2) return usage();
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
            if (!value(keys)) return usage();
        } else if (arg == "--screenshot") {
            if (!value(screenshot)) return usage();
        } else if (arg == "--scale") {
            if (!value(text) || !parse_scale(text, scale)) {
                std::fprintf(stderr, "tarnolis: --scale needs a whole number from 1 to %d\n",
                             presenter::MAX_WINDOW_SCALE);
                return 2;
            }
        } else if (arg == "--seed") {
            uint32_t seed = 0;
            if (!value(text)) return usage();
            if (!parse_seed(text, seed)) {
                std::fprintf(stderr, "tarnolis: --seed takes a whole number from 0 to 4294967295, not \"%s\"\n",
                             text.c_str());
                return 2;
            }
            random_gen::fix_seed(seed);
        } else if (arg == "--printer") {
            if (!value(text)) return usage();
            printer::set_path(text);
        } else {
            std::fprintf(stderr, "tarnolis: unknown option %s\n", arg.c_str());
            return usage();
        }
    }
    if (headless) {
        if (keys.empty()) {
            std::fprintf(stderr, "tarnolis: --headless needs --keys FILE\n");
            return 2;
        }
        if (!presenter::start_headless(keys, screenshot)) return 2;
    } else {
        if (!keys.empty() || !screenshot.empty()) {
            std::fprintf(stderr, "tarnolis: --keys and --screenshot need --headless\n");
            return 2;
        }
        if (!presenter::start_window(scale)) return 1;
    }
    start_program();
}
