#pragma once
// Turning the cockpit against the mech body: it eases to the walking pitch in MoveMode and to the
// battle pitch while aiming; in battle a press turns it by the joystick's deflection from where the
// press began, at most SpeedRotateCockpit degrees each way, kept within the pitch and yaw ranges.
#include "core/frame_order.h"
#include "mech/mech_feature.h"

namespace game {

struct CockpitObject;

class MechCockpitRotateLogic : public platform::Component {
  public:
    static constexpr int FrameOrder = frame_order::CockpitTurn;
    void OnCreate() override;
    void OnLateFrame() override;
    static void Describe(platform::TypeBuilder<MechCockpitRotateLogic>& t);

  private:
    platform::Ref<CockpitObject> _cockpit;
    // The local rotation at the start of the current press: the battle pose while aiming, the
    // cockpit's own rotation while nothing is pressed in battle, frozen during a press.
    platform::Quat _startAngle = platform::QuatIdentity;
};

} // namespace game
