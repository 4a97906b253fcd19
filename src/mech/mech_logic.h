#pragma once
// The mech's status machine (every request applied, then announced; the battle ambience follows)
// and the level sequence: on each level load, the level for the current number is placed and the
// mech put on its start point.
#include "mech/mech_feature.h"

namespace game {

// GetLevelIndex (the level sequence) is declared with the level data, which the screens read too.
class MechLogic : public platform::Component {
  public:
    void OnCreate() override;
    void StartMechLogic(); // also FinishPathPoint
    void SetMechStatus(MechStatus status);
    static void Describe(platform::TypeBuilder<MechLogic>&) {}
};

} // namespace game
