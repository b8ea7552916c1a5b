// The system clock: the local time of day, real or virtual.
#include "platform/sys_clock.h"

#include <chrono>
#include <cmath>

#include "platform/local_time.h"

namespace sys_clock {

// ---- constants ----

namespace {

constexpr double SECONDS_PER_DAY = 86400.0;

// ---- variables ----

using steady = std::chrono::steady_clock;

bool real_mode = false;                 // real time instead of virtual time
steady::time_point started = steady::now();  // start of elapsed time
double virtual_offset = 0;              // seconds virtual time is ahead of real time
double start_time_of_day = -1;          // time of day at the start of elapsed time (-1: not read yet)

// ---- prototypes ----

double real_time_of_day();
double real_elapsed();

// ---- functions ----

// real_time_of_day() reads the local time of day from the system, with its
// fraction of a second.
double real_time_of_day() { return local_time::seconds_of_day(); }

// real_elapsed() is the real time since the clock started.
double real_elapsed() { return std::chrono::duration<double>(steady::now() - started).count(); }

}  // namespace

// seconds_since_midnight() reads the clock as a time of day.
float seconds_since_midnight() {
    if (real_mode) return static_cast<float>(real_time_of_day());
    if (start_time_of_day < 0) start_time_of_day = real_time_of_day() - real_elapsed();
    double t = std::fmod(start_time_of_day + elapsed(), SECONDS_PER_DAY);
    if (t < 0) t += SECONDS_PER_DAY;
    auto reading = static_cast<float>(t);
    // A reading that float rounds up to a whole day is the next midnight.
    if (reading >= static_cast<float>(SECONDS_PER_DAY)) reading = 0.0f;
    return reading;
}

// use_real_time(real) switches the clock; virtual time carries on from the
// real reading.
void use_real_time(bool real) { real_mode = real; }

bool real_time() { return real_mode; }

// elapsed() is real elapsed time plus the virtual offset.
double elapsed() { return real_elapsed() + (real_mode ? 0.0 : virtual_offset); }

// advance(seconds) adds to the virtual offset; bad or negative values are
// ignored so the clock never goes back.
void advance(double seconds) {
    if (real_mode || !(seconds > 0) || !std::isfinite(seconds)) return;
    virtual_offset += seconds;
}

// set_time_of_day(seconds) shifts the start of the day so the clock reads
// the given time now.
void set_time_of_day(double seconds) {
    if (!std::isfinite(seconds)) return;
    start_time_of_day = std::fmod(seconds, SECONDS_PER_DAY) - elapsed();
}

}  // namespace sys_clock
