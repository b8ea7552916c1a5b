// A tone of a frequency and a duration (a square wave).
#pragma once

namespace tone {

// play(frequency, seconds) sounds the tone and returns when it has ended.
void play(double frequency, double seconds);

// Tests can read what was played last: frequency and duration, and a count.
double last_frequency();
double last_duration();
int count();

}  // namespace tone
