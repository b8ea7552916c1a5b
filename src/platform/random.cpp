#include "platform/random.h"

namespace random_gen {
static uint32_t state = 1;
void seed(uint32_t value) { state = value ? value : 1; }
float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
}
void fix_seed(uint32_t value) { seed(value); }
}  // namespace random_gen
