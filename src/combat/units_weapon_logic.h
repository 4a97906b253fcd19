#pragma once
// Target units firing back. Two seconds after a battle begins, every armed target tracks the mech
// with its turret and gun and alternates bursts and pauses, each lasting between half and one and a
// half of its preset's FireDuration; each burst that ends hits the mech for the preset's Damage on an
// even draw. On average: Damage / (4 x FireDuration) per second per unit.
//
// A battle that ends within its first two seconds also cancels the start of its return fire: the
// units of a finished battle never open fire afterwards.
#include "combat/combat_records.h"
#include "mech/mech_feature.h"


namespace game {

class UnitsWeaponLogic : public platform::Component {
  public:
    static constexpr float FireDelay = 2; // seconds of held fire at the start of every battle
    static constexpr float AimHeight = 5; // guns aim this far above the mech's origin (its body)

    void OnCreate() override;
    void OnLateFrame() override;
    void MechStatusChanged(MechStatus mechStatus);
    // Waits FireDelay seconds of game time, then lets the units fire.
    platform::Routine StartFire();
    static void Describe(platform::TypeBuilder<UnitsWeaponLogic>& t);

  private:
    void UpdateUnit(UnitObject& unit, platform::Vec3 mechPosition, float dt);
    // Each burst is heard from the unit's gun while it lasts (the preset's SoundFire, 3D).
    static void SoundBurst(UnitObject& unit, const platform::Object& weapon, bool firing);
    static void SilenceAll();

    bool _isActive = false;  // units fire
};

} // namespace game
