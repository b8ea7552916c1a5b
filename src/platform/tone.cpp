// Tones: sounded by the window; without one they only take their time on
// the virtual clock.
#include "platform/tone.h"

#include <cmath>

#include "platform/presenter.h"
#include "platform/sys_clock.h"

namespace tone {

// ---- variables ----

namespace {

double frequency_played = 0;  // the last tone's frequency in Hz
double duration_played = 0;   // the last tone's length in seconds
int tones_played = 0;         // how many tones were played

}  // namespace

// ---- functions ----

// play(frequency, seconds) sounds a square wave and returns when it ends. A
// length that is negative or not a number counts as 0; a frequency that
// cannot be heard gives silence for the length.
void play(double frequency, double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    frequency_played = frequency;
    duration_played = seconds;
    ++tones_played;
    if (!presenter::play_tone(frequency, seconds)) sys_clock::advance(seconds);
}

double last_frequency() { return frequency_played; }

double last_duration() { return duration_played; }

int count() { return tones_played; }

}  // namespace tone
