#include "combat/weapon_random.h"

#include <random>

namespace game::WeaponRandom {

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator(1);
    return generator;
}
} // namespace

float Range(float min, float max) {
    std::mt19937& g = Generator();
    // g() spans [g.min(), g.max()] inclusive, so both ends can be drawn.
    float u = float(g() - g.min()) / float(g.max() - g.min());
    return min + (max - min) * u;
}

int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Generator());
}

void Seed(uint32_t seed) {
    Generator().seed(seed);
}

} // namespace game::WeaponRandom
