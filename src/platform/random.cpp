// The random generator: a 32-bit linear congruential generator whose top 24
// bits make a float in [0, 1), so every value is exact and below 1.
#include "platform/random.h"

namespace random_gen {

// ---- constants ----

namespace {

constexpr uint32_t MULTIPLIER = 1664525u;
constexpr uint32_t INCREMENT = 1013904223u;
constexpr float TWO_TO_24 = 16777216.0f;

// ---- variables ----

uint32_t state = 1;   // the generator's state
bool fixed = false;   // --seed fixed the state; seed() is ignored

}  // namespace

// ---- functions ----

// seed(value) starts the sequence from the value, unless a fixed seed rules.
void seed(uint32_t value) {
    if (!fixed) state = value;
}

// next() steps the generator and returns its top 24 bits as a fraction.
float next() {
    state = state * MULTIPLIER + INCREMENT;
    return static_cast<float>(state >> 8) / TWO_TO_24;
}

// fix_seed(value) seeds the generator and makes later seed() calls no-ops.
void fix_seed(uint32_t value) {
    state = value;
    fixed = true;
}

}  // namespace random_gen
