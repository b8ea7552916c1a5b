// The system's local time of day (local_time.cpp on POSIX systems,
// local_time_win32.cpp on Windows).
#pragma once

namespace local_time {

// seconds_of_day() is the local time of day in seconds since midnight, with
// its fraction of a second.
double seconds_of_day();

}  // namespace local_time
