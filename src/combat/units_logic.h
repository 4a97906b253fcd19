#pragma once
// Enemy units taking bullet damage and being destroyed, and the search for the live units near a
// point. A unit is destroyed once: its look is swapped for its wreck, then a soldier falls as a
// ragdoll or a vehicle's wreck is thrown by the blast under its destruction effect; UnitDie is
// raised only after all of that, so its listeners see the wreck.
#include "combat/combat_records.h"

#include <vector>

namespace game {

class UnitsLogic : public platform::Component {
  public:
    // Explosion impulses (strength, units of radius, upward modifier) on a killed unit's bodies.
    static constexpr float RagdollBlastForce = 100;
    static constexpr float WreckBlastForce = 40;
    static constexpr float BlastRadius = 5;
    static constexpr float BlastUpwardsModifier = 2;
    static constexpr float BlastHeight = 1;   // the centre's height above the unit's origin
    static constexpr float FxDestroyLife = 5; // seconds before the destruction effect is removed

    void OnCreate() override;
    void UnitDamage(UnitObject* unitObject, BulletObject* bulletObject);
    // Every active, living unit within `distance` of `point` (the boundary counts), in scene order.
    std::vector<UnitObject*> FindNearUnits(platform::Vec3 point, float distance);
    static void Describe(platform::TypeBuilder<UnitsLogic>&) {}

  private:
    void UnitDestroy(UnitObject& unitObject, BulletObject* bulletObject);
};

} // namespace game
