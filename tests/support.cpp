#include "support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "control/startup.h"
#include "platform/console.h"
#include "state/game_state.h"

TempDir::TempDir() {
    char pattern[] = "/tmp/tarnolis-test-XXXXXX";
    char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
    old_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

int run_command(const std::string& command) {
    int status = std::system(command.c_str());
    if (status == -1) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string tarnolis_binary() { return TARNOLIS_BINARY; }
std::string source_dir() { return TARNOLIS_SOURCE_DIR; }

void open_default_data_files() {
    reset_game_state();
    console::set_graphics_mode();
    write_missing_data_files();
    open_data_files();
}

std::vector<int16_t> position_records() {
    std::vector<int16_t> r(POSITION_RECORDS, 0);
    for (int cell = 0; cell < BOARD_CELLS; ++cell) r[cell] = board[cell];
    r[120] = half_move_count;
    r[121] = castled[-1];
    r[122] = castled[0];
    r[123] = castled[1];
    r[124] = ep_square[0];
    r[125] = non_pawn_material[0];
    r[126] = material[0];
    r[127] = ply_first_move[0];
    r[128] = ply;
    r[129] = side_to_move;
    r[130] = search_stop;
    r[131] = cursor_square;
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        const PieceEntry& w = white_pieces[slot];
        const PieceEntry& b = black_pieces[slot];
        r[132 + 3 * slot] = w.code;
        r[133 + 3 * slot] = w.square;
        r[134 + 3 * slot] = w.move_count;
        r[180 + 3 * slot] = b.code;
        r[181 + 3 * slot] = b.square;
        r[182 + 3 * slot] = b.move_count;
    }
    return r;
}
