// The program's random generator: uniform values in [0, 1).
#pragma once

#include <cstdint>

namespace random_gen {

void seed(uint32_t value);
float next();

// When fixed (--seed), seed() calls from the program are ignored.
void fix_seed(uint32_t value);

}  // namespace random_gen
