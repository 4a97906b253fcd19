/*
 * Answers the GetBullet and RemoveBullet events, reusing returned bullets before making more. A
 * slot index ties the containers together: _pool holds the bullets, _slotOf finds a bullet's
 * index, and _free keeps returned indices by preset. Slots are only ever appended, so an index
 * stays valid until OnCreate clears all three.
 */
#include "combat/bullets_pool_logic.h"

#include "core/tools.h"
#include "platform/render/render_components.h"

namespace game {

void BulletsPoolLogic::Describe(platform::TypeBuilder<BulletsPoolLogic>& t) {
    t.RuntimeField("_pool", &BulletsPoolLogic::_pool);
}

void BulletsPoolLogic::OnCreate() {
    _pool.clear();
    _free.clear();
    _slotOf.clear();
    const BulletsEvents& e = BulletsSystem::Events();
    e.GetBullet.Subscribe(this, &BulletsPoolLogic::GetBullet);
    e.RemoveBullet.Subscribe(this, &BulletsPoolLogic::RemoveBullet);
}

BulletObject* BulletsPoolLogic::GetBullet(const BulletPreset* bulletPreset) {
    if (!bulletPreset) return nullptr;
    BulletObject* bullet = nullptr;
    // Each entry looked at is popped, the accepted one included, so stale entries vanish on the
    // way. With slots 2 and 5 listed and bullet 2 active again, 2 is dropped and 5 is taken.
    if (auto it = _free.find(bulletPreset); it != _free.end())
        for (FreeSlots& slots = it->second; !bullet && !slots.empty(); slots.pop()) {
            BulletObject* pooled = _pool[slots.top()].Get();
            if (pooled && !pooled->IsActive && pooled->Preset.get() == bulletPreset) bullet = pooled;
        }
    if (!bullet) {
        bullet = BulletAdd(bulletPreset);
        // Read before push_back, the size is the index the new bullet will get: with 3 bullets in
        // the pool it is slot 3.
        _slotOf[bullet] = _pool.size();
        _pool.push_back(bullet);
    }
    bullet->IsActive = true;
    // A reused bullet still carries the state of its last flight, so the hit mark and the lifetime
    // are set again on each take.
    bullet->IsDestroy = false;
    bullet->object().SetActive(true);
    bullet->TimerLive = bulletPreset->TimeLive;
    return bullet;
}

BulletObject* BulletsPoolLogic::BulletAdd(const BulletPreset* bulletPreset) {
    auto* bullet = Tools::AddObject<BulletObject>(static_cast<platform::Object*>(nullptr));
    bullet->object().SetName(bulletPreset->Name.empty() ? "Bullet" : bulletPreset->Name);
    // The event carries a plain pointer to a preset that the weapon's preset holds for the whole
    // scene, so the bullet refers to it without owning it.
    bullet->Preset = platform::AssetRef<BulletPreset>(platform::AssetRef<BulletPreset>{}, bulletPreset);
    if (bulletPreset->Template) {
        platform::Object* look = Tools::AddObject(*bulletPreset->Template, &bullet->object(), false);
        bullet->Ref = look->GetComponent<BulletRef>();
    }
    return bullet;
}

BulletObject* BulletsPoolLogic::RemoveBullet(BulletObject* bulletObject) {
    return BulletRemove(bulletObject);
}

BulletObject* BulletsPoolLogic::BulletRemove(BulletObject* bulletObject) {
    if (!bulletObject) return nullptr;
    if (BulletRef* ref = bulletObject->Ref.Get()) // a bullet's look may carry no trail
        if (platform::TrailRenderer* trail = ref->Trail.Get()) trail->Clear();
    bulletObject->IsActive = false;
    bulletObject->object().SetActive(false);
    // A bullet without a matching slot in this pool is still switched off, but it is not listed
    // for reuse.
    if (auto it = _slotOf.find(bulletObject); it != _slotOf.end() && _pool[it->second].Get() == bulletObject)
        _free[bulletObject->Preset.get()].push(it->second);
    return bulletObject;
}

} // namespace game
