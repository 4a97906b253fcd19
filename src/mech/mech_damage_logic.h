#pragma once
// The enemy's fire on the mech: each hit lowers its health and shortens the cockpit's health bar;
// the hit that brings it to zero loses the battle.
#include "mech/mech_feature.h"

namespace game {

class MechDamageLogic : public platform::Component {
  public:
    void OnCreate() override;
    void MechDamage(float damage);
    static void Describe(platform::TypeBuilder<MechDamageLogic>& t);

  private:
    platform::Ref<MechObject> _mechObject;
};

} // namespace game
