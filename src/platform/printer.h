// The printer: a plain text sink written to a file or device path. A printer
// that cannot be written never stops the program.
#pragma once

#include <string>
#include <string_view>

namespace printer {

void set_path(const std::string& path);  // default "tarnolis.prn"
void write(std::string_view text);
void end_line();  // sends a line end

// A write listener is told after each line end that the printer took (the
// web page waits there until the browser's storage holds the line).
void set_write_listener(void (*listener)());

}  // namespace printer
