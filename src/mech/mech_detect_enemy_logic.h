#pragma once
// Battle-point detection while the mech walks: the first unfinished battle point whose radius (half
// its local x-scale) reaches the mech stops the walk, gathers the units within that radius as the
// battle's targets, opens their hangars and starts the battle sequence (DetectEnemy).
#include "mech/mech_feature.h"

#include <vector>

namespace game {

class MechDetectEnemyLogic : public platform::Component {
  public:
    void OnCreate() override;
    void OnLateFrame() override;
    void GameLevelReady();
    static void Describe(platform::TypeBuilder<MechDetectEnemyLogic>& t);

  private:
    platform::Ref<MechObject> _mechObject;
    // Collected at the last GameLevelReady, in scene order. In the frame of a level load this also
    // holds the outgoing level's points; they are skipped (see OnLateFrame) and read absent after.
    std::vector<platform::Ref<LevelPointBattleRef>> _battlePoins;
};

} // namespace game
