#pragma once
// The mech's status machine (every request applied, then announced; the battle ambience follows)
// and the level sequence: on each level load, the level for the current number is placed and the
// mech put on its start point.
#include "mech/mech_feature.h"

namespace game {

// Index into a list of `levelCount` levels for level number `levelNumber` (from 1): the first pass
// plays every level in order, later passes loop over the second to the last. `levelLoop` receives
// the pass. -1 when the list is empty. Needs levelCount >= 2 for looping; a single level always
// gives index 0.
int GetLevelIndex(int levelNumber, int levelCount, int32_t& levelLoop);

class MechLogic : public platform::Component {
  public:
    void OnCreate() override;
    void StartMechLogic(); // also FinishPathPoint
    void SetMechStatus(MechStatus status);
    static void Describe(platform::TypeBuilder<MechLogic>&) {}
};

} // namespace game
