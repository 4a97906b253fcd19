#include "platform/math/random.h"

#include <random>

namespace platform::Random {

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator(1);
    return generator;
}
} // namespace

void Seed(uint64_t seed) {
    Generator().seed(seed);
}

float Value() {
    std::mt19937_64& g = Generator();
    // g() spans [g.min(), g.max()] inclusive, so both ends can be drawn; the top 24 bits fill a
    // float's mantissa exactly.
    return float(g() >> 40) / float((uint64_t(1) << 24) - 1);
}

float Range(float min, float max) {
    if (!(max > min)) return min;
    return min + (max - min) * Value();
}

int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Generator());
}

} // namespace platform::Random
