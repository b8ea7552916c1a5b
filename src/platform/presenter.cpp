#include "platform/presenter.h"

namespace presenter {
bool start_headless(const std::string&, const std::string&) { return true; }
void refresh() {}
void shutdown() {}
bool write_png(const std::string&) { return false; }
}  // namespace presenter
