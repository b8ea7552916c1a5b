// What every window presenter does alike, whatever draws its window: how
// often it shows a picture, how it tells a busy wait for a key from work,
// and the square wave of its tones.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace presenter {

constexpr uint32_t FRAME_MS = 16;            // at most about 60 pictures a second
constexpr int BUSY_POLLS = 32;           // empty polls in a row, each right after the last, that mean a busy wait
constexpr double BUSY_GAP_US = 5;        // at most this long between two polls of a busy wait
constexpr int BUSY_REST_MS = 5;          // the rest a busy wait gets
constexpr int AUDIO_RATE = 44100;
constexpr double LONGEST_TONE = 10.0;    // seconds of sound at most
constexpr int16_t TONE_AMPLITUDE = 6000;

// BusyPolls counts the empty polls of the keyboard that follow each other
// with next to nothing done in between (a busy wait for a key); the search,
// which polls once per root move and searches in between, never looks like
// that.
class BusyPolls {
public:
    // poll_is_busy(known, gap_us) takes one empty poll, gap_us after the
    // last one ended (known: there was a last one); true when the streak is
    // long enough for a rest, which begins a new streak.
    bool poll_is_busy(bool known, double gap_us) {
        streak = known && gap_us <= BUSY_GAP_US ? streak + 1 : 0;
        if (streak < BUSY_POLLS) return false;
        streak = 0;
        return true;
    }

private:
    int streak = 0;
};

// square_wave(frequency, seconds) is the samples of a square wave at the
// audio rate, at most LONGEST_TONE seconds of it.
inline std::vector<int16_t> square_wave(double frequency, double seconds) {
    const auto count = static_cast<size_t>(std::min(seconds, LONGEST_TONE) * AUDIO_RATE);
    std::vector<int16_t> samples(count);
    const double half_period = AUDIO_RATE / (2.0 * frequency);
    for (size_t i = 0; i < count; ++i)
        samples[i] = (static_cast<long long>(std::floor(static_cast<double>(i) / half_period)) % 2 == 0)
                         ? TONE_AMPLITUDE
                         : static_cast<int16_t>(-TONE_AMPLITUDE);
    return samples;
}

}  // namespace presenter
