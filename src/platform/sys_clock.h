// The system clock and timed waits.
#pragma once

namespace sys_clock {

// seconds_since_midnight() is the local time of day in seconds.
float seconds_since_midnight();

// wait_or_key(seconds) waits up to the given time and ends early when a key
// is waiting; the key is not consumed.
void wait_or_key(double seconds);

}  // namespace sys_clock
