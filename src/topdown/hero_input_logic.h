#pragma once
// Touches on the map: a tap (a press released without dragging, that did not begin on a UI element)
// raises HeroEvents.TouchPointOnMap with the point where the game camera's ray through the touch
// meets the floor plane, the horizontal plane at height 0 where levels are built.
#include "topdown/hero_feature.h"

namespace platform {
class Camera;
}

namespace game {

class HeroInputLogic : public platform::Component {
  public:
    // A press that moves further than this share of the screen's shorter side is a drag, not a tap.
    static constexpr float TapSlop = 0.03f;

    void OnCreate() override;
    void OnFrame() override;

    // Where the ray through `screenPoint` (pixels, y up) meets the floor; false when it does not
    // (no usable camera, or the ray runs level or upwards).
    bool ScreenPointToMap(platform::Vec2 screenPoint, platform::Vec3& point) const;

    static void Describe(platform::TypeBuilder<HeroInputLogic>& t);

  private:
    platform::Camera* GameCamera() const;

    platform::Ref<HeroFeature> _heroFeature;
    platform::Ref<platform::Component> _cameraSystem;
    platform::Vec3 _floorNormal{0, 1, 0}; // the floor plane: normal and height
    float _floorHeight = 0;
    bool _pressed = false;
    bool _dragged = false;
    bool _pressOverUI = false;
    platform::Vec2 _pressPosition{0};
};

} // namespace game
