// The UCI front on any input: each line of the input is a command line of
// the session (a "go" is held to one ply, so that no input can ask for a
// long search); whatever the lines say, the session answers without
// crashing and ends at "quit" or at the end of the input.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"
#include "uci/uci_input.h"
#include "uci/uci_session.h"

namespace {
constexpr size_t MOST_LINES = 200;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    fuzz::enter_scratch_folder();
    std::istringstream in(fuzz::text_of(data, size));
    std::vector<std::string> lines;
    for (std::string line; lines.size() < MOST_LINES && std::getline(in, line);) {
        // The session splits a line at any white space, form feeds too.
        const size_t start = line.find_first_not_of(" \t\n\v\f\r");
        if (start != std::string::npos && line.compare(start, 2, "go") == 0) line += " depth 1 nodes 2000";
        lines.push_back(line);
    }
    ListInput input(lines);
    size_t answered = 0;
    UciSession session(input, [&](const std::string& text) { answered += text.size(); });
    session.run();
    return 0;
}
