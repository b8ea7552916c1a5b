#include "platform/sys_clock.h"

#include <ctime>

namespace sys_clock {
float seconds_since_midnight() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}
void wait_or_key(double) {}
}  // namespace sys_clock
