#pragma once
// The touch joystick: the whole screen outside the UI is its pad. A press that begins on a drawn UI
// element is ignored until released, so buttons and the joystick never share a touch. While a press
// that began elsewhere is held, each frame's pointer movement is added to JoystickData.direct, scaled
// so that a drag of (camera width / sensitivity) pixels is one full deflection, and the sum is cut
// back to length 1: the deflection saturates, and dragging back reduces it at once.
#include "combat/joystick_feature.h"
#include "platform/math/math.h"
#include "platform/render/render_components.h"
#include "platform/scene/scene.h"

namespace platform {
class UIEventSystem;
}

namespace game {

class JoystickLogic : public platform::Component {
  public:
    void OnCreate() override;
    void OnFrame() override; // every frame, so that the state is ready for the late pass

    // Whether any current touch is over a drawn UI element. With no touches (a mouse only) false.
    static bool IsOverUI();

    static void Describe(platform::TypeBuilder<JoystickLogic>& t);

  private:
    struct PointerEventData {
        platform::UIEventSystem* eventSystem = nullptr;
        platform::Vec2 position{0}; // screen pixels, y up
    };
    static bool CheckCanvas(const PointerEventData& pointerData);

    platform::Ref<platform::Camera> _mainCamera;
    float _joystickSensitivity = 0; // pixels of drag per unit of deflection; 0: no usable camera
    platform::Vec3 _startPoint{0};  // pointer at the previous sample
    platform::Vec3 _endPoint{0};
};

} // namespace game
