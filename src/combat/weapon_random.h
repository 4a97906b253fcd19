#pragma once
// Random draws for the weapons and their bullets (launch scatter, muzzle-flash roll): floats from
// closed ranges, integers from half-open ones. One generator with a fixed seed, so a run with the same
// input fires the same pattern.
#include <cstdint>

namespace game::WeaponRandom {

float Range(float min, float max);    // uniform in [min, max]
int Range(int min, int maxExclusive); // uniform in [min, maxExclusive); min when the range is empty
void Seed(uint32_t seed);

} // namespace game::WeaponRandom
