#pragma once
// The second way to lose a battle: while it runs, a living target unit that can move and comes
// closer to the mech than DistanceFail (of the units' settings) fails it. Starting the battle also
// sets the targets running.
#include "core/frame_order.h"
#include "mech/mech_feature.h"

namespace game {

class BattleFailLogic : public platform::Component {
  public:
    static constexpr int FrameOrder = frame_order::BattleFail;
    void OnCreate() override;
    void OnLateFrame() override;
    void MechStatusChanged(MechStatus status);
    static void Describe(platform::TypeBuilder<BattleFailLogic>& t);

  private:
    bool _isActive = false; // a battle runs
};

} // namespace game
