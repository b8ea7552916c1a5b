/*
 * Supplies a start_window that opens no window and always returns false.
 */
#include "platform/presenter.h"

namespace presenter {
bool start_window() { return false; }
}  // namespace presenter
