#include "platform/keyboard.h"

#include <deque>

namespace keyboard {
static std::deque<int> queue;
void set_context(Context) {}
int poll() {
    if (queue.empty()) return 0;
    int k = queue.front();
    queue.pop_front();
    return k;
}
bool key_waiting() { return !queue.empty(); }
void push(int code) { queue.push_back(code); }
void discard_all() { queue.clear(); }
std::string read_line() { return ""; }
}  // namespace keyboard
