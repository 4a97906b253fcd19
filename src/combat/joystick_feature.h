#pragma once
// The touch joystick's records: a press-and-drag anywhere outside the UI becomes a deflection of
// length at most 1, published in JoystickData for the cockpit rotation and the weapons' trigger.
// The behaviour is in joystick_logic.h.
#include "core/events.h"
#include "core/system.h"
#include "platform/math/math.h"

#include <string>

namespace game {

struct JoystickSettings : platform::Asset {
    float sensitivity = 5; // full deflections across the camera's pixel width
    static void Describe(platform::TypeBuilder<JoystickSettings>& t);
    // Empty when usable; otherwise "/field: expected …". The drag is divided by width / sensitivity.
    std::string Problem() const;
};

struct JoystickData {
    platform::Vec3 direct{0}; // deflection in screen axes (x right, y up); length at most 1
    float value = 0;          // length of direct
    bool blockInput = false;  // the press in progress began over the UI
    bool mousePressed = false; // the press in progress began outside the UI
    platform::Vec3 mousePosition{0};
    static void Describe(platform::TypeBuilder<JoystickData>& t);
};

class JoystickSystem : public System<JoystickSystem, JoystickSettings, JoystickData, JoystickEvents> {
  public:
    static void Describe(platform::TypeBuilder<JoystickSystem>& t) { DescribeSystem(t); }
};

} // namespace game
