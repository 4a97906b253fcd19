#include "combat/bullets_logic.h"

#include "core/tools.h"
#include "platform/math/random.h"

namespace game {

void BulletsLogic::Describe(platform::TypeBuilder<BulletsLogic>& t) {
    t.Field("test1", &BulletsLogic::test1);
    t.Field("test2", &BulletsLogic::test2);
    t.RuntimeField("_bulletOut", &BulletsLogic::_bulletOut);
}

void BulletsLogic::OnCreate() {
    BulletsSystem::Data().ListActiveBullets = {};
    BulletsSystem::Events().Fire.Subscribe(this, &BulletsLogic::Fire);
}

void BulletsLogic::Fire(const BulletPreset* bulletPreset, WeaponRef* weaponRef) {
    platform::Object* firePoint = weaponRef ? weaponRef->FirePoint.Get() : nullptr;
    // Every shipped weapon names its bullet, and a stored weapon's FirePoint is required.
    if (!bulletPreset || !firePoint) return;
    BulletObject* bullet = BulletsSystem::Raise().GetBullet(bulletPreset).value_or(nullptr);
    if (!bullet) return; // no bullet pool in this scene
    platform::Transform& t = bullet->transform();
    t.SetRotation(firePoint->transform().rotation());
    t.SetPosition(firePoint->transform().position());
    if (float scatter = bulletPreset->Scatter; scatter > 0) {
        // Sideways and up or down only: a scattered bullet flies parallel to the aim line.
        float x = platform::Random::Range(-scatter, scatter);
        float y = platform::Random::Range(-scatter, scatter);
        t.Translate({x, y, 0}, platform::Space::Self);
    }
    BulletsSystem::Data().ListActiveBullets.push_back(bullet);
}

bool BulletsLogic::CheckCollision(BulletObject& bullet, const Flight& flight, float dt) {
    const BulletPreset& preset = *bullet.Preset;
    platform::PhysicsHit hit;
    float reach = preset.SpeedFly * dt;
    platform::Vec3 forward = flight.rotation * platform::axis::Forward; // as Transform::forward
    if (!platform::Physics::Raycast(flight.position, forward, hit, reach, platform::DefaultRaycastLayers))
        return false;
    bullet.hitPoint = hit.point;

    // Every layer: a unit standing on the ignore-ray-casts layer is still within the blast.
    bool struckUnit = false;
    for (platform::Collider* collider : platform::Physics::OverlapSphere(hit.point, preset.Splash)) {
        UnitObject* unit = collider->GetComponentInParent<UnitObject>();
        if (!unit) continue;
        struckUnit = true;
        UnitsSystem::Raise().UnitDamage(unit, &bullet);
    }
    if (!struckUnit) return false; // only ground or a wall: the bullet flies on through it

    if (preset.FxHit) {
        // Placement reset by AddObject (scale 1), then moved to the impact. Held in a creation batch
        // until it stands there: particle bursts fire when the effect is enabled, in world space.
        scene().BeginBatch();
        platform::Object* fx = Tools::AddObject(*preset.FxHit, nullptr, false);
        fx->transform().SetPosition(bullet.hitPoint);
        scene().EndBatch({fx});
        scene().Destroy(fx, 0.5f);
    }
    SoundSystem::Raise().PlaySoundPresetAt(preset.SoundHit.get(), bullet.hitPoint);
    return true;
}

void BulletsLogic::Place(platform::Transform& t, Flight& flight, platform::Vec3 position) {
    t.SetPosition(position);
    flight.position = position; // a root's world position is its local one, exactly
    flight.version = t.worldVersion();
}

void BulletsLogic::Prefetch(std::size_t i) const {
    const auto& bullets = BulletsSystem::Data().ListActiveBullets;
    if (i >= _flights.size() || i >= bullets.size()) return;
    platform::handles::Prefetch(bullets[i].handle());
    const Flight& f = _flights[i];
    if (f.bulletAt) __builtin_prefetch(f.bulletAt);
    if (f.transformAt) __builtin_prefetch(f.transformAt);
}

bool BulletsLogic::CountDown(BulletObject& bullet, float dt) {
    bullet.TimerLive -= dt;
    if (bullet.TimerLive > 0) return true;
    BulletsSystem::Raise().RemoveBullet(&bullet);
    return false;
}

void BulletsLogic::OnLateFrame() {
    auto& bullets = BulletsSystem::Data().ListActiveBullets;
    float dt = scene().time().deltaTime;
    // By index and in place: shots come five a second per weapon, and the list is never copied.
    // Spent bullets are squeezed out as the walk goes (one move per survivor, not one erase each).
    // Bullets launched during the walk wait for the next frame.
    std::size_t kept = 0;
    const std::size_t count = bullets.size();
    _flights.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        Prefetch(i + 4);
        BulletObject* bullet = bullets[i].Get();
        Flight& flight = _flights[i];
        flight.bulletAt = bullet ? &bullet->TimerLive : nullptr;
        bool keep = true;
        if (!bullet || !bullet->Preset) {
            keep = false; // destroyed with its scene: nothing to give back
        } else if (!bullet->IsDestroy) {
            platform::Transform& t = bullet->transform();
            flight.transformAt = &t;
            if (flight.bullet != bullets[i].handle() || flight.version != t.worldVersion() || t.parent()) {
                flight.bullet = bullets[i].handle();
                flight.position = t.position();
                flight.rotation = t.rotation();
            }
            if (CheckCollision(*bullet, flight, dt)) {
                // Rests where it struck; its lifetime is not counted down in the frame of the hit.
                Place(t, flight, bullet->hitPoint);
                bullet->IsDestroy = true;
            } else if (keep = CountDown(*bullet, dt); keep) {
                // Transform::Translate in the bullet's own frame, from the same values.
                platform::Vec3 step = flight.rotation * platform::Vec3(0, 0, bullet->Preset->SpeedFly * dt);
                Place(t, flight, flight.position + step);
            }
        } else {
            keep = CountDown(*bullet, dt); // resting where it struck: its transform is not read
        }
        if (keep) {
            if (kept != i) {
                bullets[kept] = std::move(bullets[i]);
                _flights[kept] = flight;
            }
            ++kept;
        }
    }
    bullets.erase(bullets.begin() + std::ptrdiff_t(kept), bullets.begin() + std::ptrdiff_t(count));
    _flights.resize(kept);
}

} // namespace game
