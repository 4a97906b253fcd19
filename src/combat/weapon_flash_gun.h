#pragma once
// A muzzle flash that blinks while its object is active: lit for TimeFlash, dark for Delay, and
// rolled by a few random degrees about its own z axis each time it lights, so no two flashes match.
#include "platform/scene/scene.h"

namespace game {

class FlashGun : public platform::Component {
  public:
    platform::Ref<platform::Object> Flash; // the part that blinks
    float Delay = 0.1f;                    // seconds dark
    float TimeFlash = 0.1f;                // seconds lit

    void OnLateFrame() override;
    static void Describe(platform::TypeBuilder<FlashGun>& t);

  private:
    float _timer = 0; // seconds to the next toggle
};

} // namespace game
