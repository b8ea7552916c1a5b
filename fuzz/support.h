// What the fuzz targets share: a scratch folder for the data files, and the
// program's files and tables brought up as a first start brings them up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// enter_scratch_folder() makes a fresh temporary folder the current
// directory, once per process; the data files of the targets live there.
void enter_scratch_folder();

// start_like_the_program() does what start-up does before the command loop:
// a clean game state, graphics, the data files (missing ones written with
// their defaults), the evaluation tables, the piece letters, play mode and
// level, the current game loaded and replayed, the board (when draw_board
// is set: filling its squares is most of the time it takes) and the frame
// drawn. Virtual time; the full move list, which no start-up can reach,
// aborts.
void start_like_the_program(bool draw_board = true);

// stop_like_the_program() closes every channel.
void stop_like_the_program();

// text_of(data, size) is the input as a string.
inline std::string text_of(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
