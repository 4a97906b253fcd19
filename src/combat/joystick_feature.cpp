/*
 * Registers the joystick's settings and live state by field name and checks that the sensitivity
 * can be used.
 */
#include "combat/joystick_feature.h"

namespace game {

void JoystickSettings::Describe(platform::TypeBuilder<JoystickSettings>& t) {
    t.Field("sensitivity", &JoystickSettings::sensitivity);
}

std::string JoystickSettings::Problem() const {
    // The negated test refuses NaN as well as 0 and below. At sensitivity 5, a 1000 pixel wide
    // camera needs 200 pixels of drag for full deflection.
    if (!(sensitivity > 0))
        return "/sensitivity: expected a number of full deflections above 0, found " +
               std::to_string(sensitivity);
    return {};
}

void JoystickData::Describe(platform::TypeBuilder<JoystickData>& t) {
    t.Field("direct", &JoystickData::direct);
    t.Field("value", &JoystickData::value);
    t.Field("blockInput", &JoystickData::blockInput);
    t.Field("mousePressed", &JoystickData::mousePressed);
    t.Field("mousePosition", &JoystickData::mousePosition);
}

} // namespace game
