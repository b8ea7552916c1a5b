// The command-line front: play in a window, run headless from a key script,
// or run one of the tools (perft, bench) and exit.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "control/startup.h"
#include "files/data_files.h"
#include "platform/presenter.h"
#include "platform/printer.h"
#include "platform/random.h"
#include "state/fen.h"
#include "control/tools.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: tarnolis                          play in a window\n"
                 "       tarnolis --headless --keys FILE [--screenshot OUT.png] [--seed N] [--printer PATH]\n"
                 "       tarnolis perft DEPTH [FEN]\n"
                 "       tarnolis bench [DEPTH]\n");
    return 2;
}

bool parse_seed(const std::string& text, uint32_t& seed) {
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return false;
    seed = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "perft") {
        if (argc < 3 || argc > 4) return usage();
        return run_perft_command(argv[2], argc == 4 ? argv[3] : START_FEN);
    }
    if (argc >= 2 && std::string(argv[1]) == "bench") {
        if (argc > 3) return usage();
        return run_bench_command(argc == 3 ? argv[2] : "");
    }

    bool headless = false;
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
        } else if (arg == "--seed") {
            uint32_t seed = 0;
            if (!value(text) || !parse_seed(text, seed)) return usage();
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
        if (!presenter::start_window()) return 1;
    }
    start_program();
}
