#include "state/fen.h"

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

bool set_position_from_fen(const std::string&, std::string& error) {
    error = "not yet";
    return false;
}
