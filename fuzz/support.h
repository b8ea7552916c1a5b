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

// start_like_the_program(with_board) brings the program up as its start
// does before the command loop (bring_up), the board's squares drawn when
// with_board is set. Virtual time and no keys; the full move list, which
// no start-up can reach, aborts.
void start_like_the_program(bool with_board = true);

// stop_like_the_program() closes every channel.
void stop_like_the_program();

// text_of(data, size) is the input as a string.
inline std::string text_of(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
