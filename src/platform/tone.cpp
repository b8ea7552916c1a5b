#include "platform/tone.h"

namespace tone {
static double frequency_ = 0, duration_ = 0;
static int count_ = 0;
void play(double frequency, double seconds) { frequency_ = frequency; duration_ = seconds; ++count_; }
double last_frequency() { return frequency_; }
double last_duration() { return duration_; }
int count() { return count_; }
}  // namespace tone
