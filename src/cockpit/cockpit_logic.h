#pragma once
// The cockpit interior follows the mech: each status change plays the panels' animation and sound
// (the battle panels rise for a battle and go down after it, the alert lights on detection, when the
// target counter is written in full) and jolts the hanging dice and the pilot's head, which settle
// back late in every frame. The interior's walking sway follows the walk control.
#include "core/enums.h"
#include "platform/math/math.h"
#include "platform/scene/scene.h"

namespace game {

class CockpitLogic : public platform::Component {
  public:
    static constexpr float JoltReach = 0.01f; // units: the farthest a jolt moves a joint in x and z

    void OnCreate() override;
    void OnLateFrame() override;

    void WalkStart();
    void WalkStop();
    void MechStatusChanged(MechStatus status);

    static void Describe(platform::TypeBuilder<CockpitLogic>& t);

  private:
    // Takes each joint's present local position as its rest, then displaces it by a random step.
    void ShakeJoints();

    platform::Vec3 _dicePosition{0}; // rest local position of DiceRoot, taken at the last jolt
    platform::Vec3 _headPosition{0}; // rest local position of HeadRoot, taken at the last jolt
};

} // namespace game
