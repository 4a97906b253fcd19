#pragma once
// Walking the route in MoveMode: the mech always turns toward its target waypoint (30 degrees per
// second) and advances 3 x CurrentSpeed units per second along its own forward axis while the walk
// control is held. A waypoint within one frame's step is taken; after the last one the level is
// complete.
#include "mech/mech_feature.h"

namespace game {

class MechMoveLogic : public platform::Component {
  public:
    static constexpr float TurnRate = 30;     // degrees per second
    static constexpr float StepsPerSpeed = 3; // units per second for each unit of CurrentSpeed

    void OnCreate() override;
    void OnLateFrame() override;
    void WalkStart();
    void WalkStop();
    static void Describe(platform::TypeBuilder<MechMoveLogic>& t);

  private:
    platform::Ref<MechObject> _mechObject;
};

} // namespace game
