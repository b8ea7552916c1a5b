// The system clock. (The wait that a key ends early is the keyboard's:
// keyboard::wait_or_key.)
//
// The clock runs in one of two ways. Real time (the window): the local time
// of day and real waits. Virtual time (the default, used by the headless
// runner and the tests): the time of day at start-up plus the real time
// elapsed plus an offset that waits, tones and empty keyboard polls advance
// at once, so that nothing ever has to sleep.
#pragma once

namespace sys_clock {

// The clock goes back to 0 after this many seconds.
constexpr float DAY_SECONDS = 86400.0f;

// seconds_since_midnight() is the local time of day in seconds; like a real
// clock it goes back to 0 at midnight.
float seconds_since_midnight();

// use_real_time(real) chooses real time (true) or virtual time (false).
void use_real_time(bool real);
bool real_time();

// elapsed() is the time in seconds the clock has run since start-up,
// never going back (virtual time includes the offset).
double elapsed();

// advance(seconds) moves virtual time on at once; nothing in real time.
void advance(double seconds);

// set_time_of_day(seconds) makes virtual time read the given time of day
// now (tests, and the headless runner's TARNOLIS_START_TIME); the elapsed
// time goes on from where it was.
void set_time_of_day(double seconds);

}  // namespace sys_clock
