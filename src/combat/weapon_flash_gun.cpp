/*
 * Counts a timer down each late frame and toggles the flash object whenever it runs out.
 */
#include "combat/weapon_flash_gun.h"

#include "platform/app/optional_reference.h"
#include "platform/math/random.h"

namespace game {

void FlashGun::Describe(platform::TypeBuilder<FlashGun>& t) {
    t.Field("Flash", &FlashGun::Flash);
    t.Field("Delay", &FlashGun::Delay).Range(0, 10);
    t.Field("TimeFlash", &FlashGun::TimeFlash).Range(0, 10);
    t.RuntimeField("_timer", &FlashGun::_timer);
}

void FlashGun::OnLateFrame() {
    _timer -= scene().time().deltaTime;
    if (_timer > 0) return;
    platform::Object* flash = Flash.Get();
    if (!platform::Present(flash, this, "Flash")) return;
    if (flash->activeSelf()) {
        // The state is read before the toggle: a lit flash is about to go dark, so Delay comes
        // next.
        _timer = Delay;
    } else {
        _timer = TimeFlash;
        // Turns from the current roll, so successive rolls add up.
        flash->transform().Rotate({0, 0, float(platform::Random::Range(-10, 10))}, platform::Space::Self);
    }
    flash->SetActive(!flash->activeSelf());
}

} // namespace game
