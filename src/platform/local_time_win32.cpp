// The local time of day of Windows.
#include "platform/local_time.h"

#include <windows.h>

namespace local_time {

double seconds_of_day() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
}

}  // namespace local_time
