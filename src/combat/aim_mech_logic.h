#pragma once
// Facing the enemy: a detection passes at once to Aim, and while aiming the whole mech turns toward
// the battle point it reached, at most 30 degrees per second, and goes on turning in Battle until it
// faces the point.
#include "core/frame_order.h"
#include "mech/mech_feature.h"

namespace game {

class MechAimLogic : public platform::Component {
  public:
    static constexpr int FrameOrder = frame_order::MechTurn;
    static constexpr float TurnRate = 30; // degrees per second

    void OnCreate() override;
    void OnLateFrame() override;
    void MechStatusChanged(MechStatus status);
    static void Describe(platform::TypeBuilder<MechAimLogic>& t);

  private:
    platform::Ref<MechObject> _mechObject;
};

} // namespace game
