#pragma once
// Launching and flying bullets. A shot takes a bullet of its preset from the pool at the weapon's fire
// point; every frame each bullet looks ahead one frame's flight with a ray. A ray that hits within
// Splash of some unit damages every unit collider inside the splash sphere, shows the hit effect and
// stops the bullet there to rest until its lifetime (counted from launch) ends; a ray that hits only
// ground or walls lets the bullet fly through. Spent bullets go back to the pool.
#include "combat/combat_records.h"
#include "core/frame_order.h"
#include "platform/physics/physics_components.h"

#include <vector>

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
    // A live bullet's placement as this logic last wrote it, so that a frame's flight reads no
    // transform (its world matrix is rebuilt only when something draws it). Valid while the bullet is
    // a root, its handle matches the active list's entry and its transform's version is the one
    // written; anything else re-reads the transform.
    struct Flight {
        platform::Handle bullet;
        uint32_t version = 0;
        platform::Vec3 position{0};
        platform::Quat rotation{1, 0, 0, 0};
        // Where the bullet's state and its transform were last found: only prefetched, never read through
        // (the handle decides whether the bullet still exists).
        const void* bulletAt = nullptr;
        const void* transformAt = nullptr;
    };

    // The look-ahead from `flight`: true when the bullet struck near units this frame (hitPoint then
    // holds where).
    bool CheckCollision(BulletObject& bulletObject, const Flight& flight, float dt);
    // Counts the lifetime down; false once it has ended and the bullet went back to the pool.
    static bool CountDown(BulletObject& bullet, float dt);
    static void Place(platform::Transform& t, Flight& flight, platform::Vec3 position);
    // Starts loading what the walk reads of a bullet a few places ahead: each bullet's handle slot,
    // component and transform lie in different cache lines, and a ray cast between two bullets is
    // too long for the processor to run ahead to them on its own.
    void Prefetch(std::size_t i) const;

    platform::Ref<platform::Rigidbody> _bulletOut;
    std::vector<Flight> _flights; // parallel to the active list
};

} // namespace game
