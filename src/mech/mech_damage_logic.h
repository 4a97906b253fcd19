#pragma once
// The enemy's fire on the mech: each hit lowers its health and shortens the cockpit's health bar;
// the hit that brings it to zero empties the bar and loses the battle. Every level load shows the
// full bar again.
#include "mech/mech_feature.h"

namespace game {

class MechDamageLogic : public platform::Component {
  public:
    void OnCreate() override;
    void MechDamage(float damage);
    void GameLevelReady();
    static void Describe(platform::TypeBuilder<MechDamageLogic>& t);

  private:
    void ShowHealth(); // the bar's length from the mech's health
    platform::Ref<MechObject> _mechObject;
};

} // namespace game
