#pragma once
// The game's one random generator, seeded once at start (`--seed`), so that a run with the same
// seed, frame duration and input plays the same. Main thread only. Floats come from closed ranges,
// integers from half-open ones. Visual noise that must not shift the game's sequence (particles)
// keeps a generator of its own.
#include <cstdint>

namespace platform::Random {

void Seed(uint64_t seed);
float Range(float min, float max);    // uniform in [min, max]; min when max < min
int Range(int min, int maxExclusive); // uniform in [min, maxExclusive); min when the range is empty
float Value();                        // uniform in [0, 1]

} // namespace platform::Random
