#include "combat/bullets_logic.h"

#include "platform/math/random.h"
#include "core/tools.h"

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

bool BulletsLogic::CheckCollision(BulletObject& bullet) {
    const BulletPreset& preset = *bullet.Preset;
    platform::Transform& t = bullet.transform();
    platform::PhysicsHit hit;
    float reach = preset.SpeedFly * scene().time().deltaTime;
    if (!platform::Physics::Raycast(t.position(), t.forward(), hit, reach, platform::DefaultRaycastLayers))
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

void BulletsLogic::OnLateFrame() {
    auto& bullets = BulletsSystem::Data().ListActiveBullets;
    float dt = scene().time().deltaTime;
    // By index and in place: shots come five a second per weapon, and the list is never copied.
    // Spent bullets are squeezed out as the walk goes (one move per survivor, not one erase each).
    // Bullets launched during the walk wait for the next frame.
    std::size_t kept = 0;
    const std::size_t count = bullets.size();
    for (std::size_t i = 0; i < count; ++i) {
        BulletObject* bullet = bullets[i].Get();
        bool keep = true;
        if (!bullet || !bullet->Preset) {
            keep = false; // destroyed with its scene: nothing to give back
        } else if (!bullet->IsDestroy && CheckCollision(*bullet)) {
            // Rests where it struck; its lifetime is not counted down in the frame of the hit.
            bullet->transform().SetPosition(bullet->hitPoint);
            bullet->IsDestroy = true;
        } else {
            bullet->TimerLive -= dt;
            if (bullet->TimerLive <= 0) {
                BulletsSystem::Raise().RemoveBullet(bullet);
                keep = false;
            } else if (!bullet->IsDestroy) {
                bullet->transform().Translate({0, 0, bullet->Preset->SpeedFly * dt}, platform::Space::Self);
            }
        }
        if (keep) {
            if (kept != i) bullets[kept] = std::move(bullets[i]);
            ++kept;
        }
    }
    bullets.erase(bullets.begin() + std::ptrdiff_t(kept), bullets.begin() + std::ptrdiff_t(count));
}

} // namespace game
