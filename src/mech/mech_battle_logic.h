#pragma once
// Battle completion: every unit death recounts the battle's living targets and rewrites the
// cockpit's target counter; with none left the battle is complete and the mech may walk on.
#include "mech/mech_feature.h"

namespace game {

class MechBattleLogic : public platform::Component {
  public:
    void OnCreate() override;
    void UnitDie(UnitObject* unit);
    static void Describe(platform::TypeBuilder<MechBattleLogic>& t);

  private:
    platform::Ref<MechObject> _mechObject;
};

} // namespace game
