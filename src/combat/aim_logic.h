#pragma once
// The aim ray: late in every frame the aim object is put at the pilot's head, and a ray along its
// pivot's forward axis moves the aim target point to the first thing it meets outside the mech.
// The object is shown only while a battle runs.
#include "combat/aim_feature.h"
#include "core/frame_order.h"

namespace game {

class AimLogic : public platform::Component {
  public:
    static constexpr int FrameOrder = frame_order::AimRay;
    static constexpr float AimDistance = 300; // units

    void OnCreate() override;
    void OnLateFrame() override;
    // Subscribed to the status request, not the notice: every request is applied, so every status
    // set is seen.
    void MechStatusChanged(MechStatus status);
    static void Describe(platform::TypeBuilder<AimLogic>&) {}
};

} // namespace game
