#pragma once
// The cockpit's target counter, "living / detected": written in full when a battle point's units
// are detected and rewritten with the living count on every unit death.
namespace game {

// Writes into LabelAmountTargets of the current cockpit's interior; nothing when it has none.
void SetTargetCounter(int alive, int total);

} // namespace game
