#include "platform/printer.h"

namespace printer {
static std::string path_ = "tarnolis.prn";
void set_path(const std::string& path) { path_ = path; }
void write(std::string_view) {}
void end_line() {}
}  // namespace printer
