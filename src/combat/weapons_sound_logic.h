#pragma once
// Each weapon's own sound player, a child of the weapon: the start sound when a firing phase
// begins, the firing sound once spun up (a looping one lasts until the phase ends), the stop sound
// when it ends. One player per weapon, so each request replaces what it was playing.
#include "combat/combat_records.h"

namespace game {

class WeaponsSoundLogic : public platform::Component {
  public:
    void OnCreate() override;
    void FireStart(WeaponObject* weapon);
    void FireOn(WeaponObject* weapon);
    void FireOff(WeaponObject* weapon);
    void FireStop(WeaponObject* weapon);
    static void Describe(platform::TypeBuilder<WeaponsSoundLogic>&) {}
};

} // namespace game
