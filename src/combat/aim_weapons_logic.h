#pragma once
// The weapons follow the aim: late in every frame each active weapon turns so that its fire point
// looks at the aim target point; bullets leave along the fire point's forward axis.
#include "core/frame_order.h"
#include "platform/scene/scene.h"

namespace game {

class WeaponsAimLogic : public platform::Component {
  public:
    static constexpr int FrameOrder = frame_order::WeaponsAim;
    void OnLateFrame() override;
    static void Describe(platform::TypeBuilder<WeaponsAimLogic>&) {}
};

} // namespace game
