#pragma once
// Launching and flying bullets. A shot takes a bullet of its preset from the pool at the weapon's fire
// point; every frame each bullet looks ahead one frame's flight with a ray. A ray that hits within
// Splash of some unit damages every unit collider inside the splash sphere, shows the hit effect and
// stops the bullet there to rest until its lifetime (counted from launch) ends; a ray that hits only
// ground or walls lets the bullet fly through. Spent bullets go back to the pool.
#include "combat/combat_records.h"
#include "core/frame_order.h"
#include "platform/physics/physics_components.h"

namespace game {

class BulletsLogic : public platform::Component {
  public:
    static constexpr int FrameOrder = frame_order::Bullets;
    float test1 = 20; // declared for designers' experiments; nothing reads them
    float test2 = 20;

    void OnCreate() override;
    void OnLateFrame() override;
    void Fire(const BulletPreset* bulletPreset, WeaponRef* weaponRef);
    static void Describe(platform::TypeBuilder<BulletsLogic>& t);

  private:
    // The look-ahead: true when the bullet struck near units this frame (hitPoint then holds where).
    bool CheckCollision(BulletObject& bulletObject);

    platform::Ref<platform::Rigidbody> _bulletOut;
};

} // namespace game
