#pragma once
// Target units coming alive when a battle begins: every one switches from its standing look to its
// running look, and each mobile one runs straight at the mech, late in every frame, until it dies or
// the battle ends. They avoid nothing and keep to no ground: the battle fails once one gets too
// close (the mech's battle-fail watch).
#include "combat/combat_records.h"
#include "mech/mech_feature.h"

namespace game {

class UnitsMoveLogic : public platform::Component {
  public:
    void OnCreate() override;
    void OnLateFrame() override;
    void MechStatusChanged(MechStatus mechStatus);
    static void Describe(platform::TypeBuilder<UnitsMoveLogic>& t);

  private:
    bool _isActive = false; // units run
};

} // namespace game
