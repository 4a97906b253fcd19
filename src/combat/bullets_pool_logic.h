#pragma once
// The bullets of every preset, made once and reused: a spent bullet is deactivated with its trail
// cleared, never destroyed. The pool never shrinks; per preset it holds as many bullets as were ever
// in use at once.
#include "combat/combat_records.h"

#include <functional>
#include <queue>
#include <unordered_map>

namespace game {

class BulletsPoolLogic : public platform::Component {
  public:
    void OnCreate() override;
    // A free bullet of this very preset asset (a new one when none is free), active and ready to fly.
    BulletObject* GetBullet(const BulletPreset* bulletPreset);
    BulletObject* RemoveBullet(BulletObject* bulletObject);
    static void Describe(platform::TypeBuilder<BulletsPoolLogic>& t);

    std::size_t poolSize() const { return _pool.size(); }

  private:
    BulletObject* BulletAdd(const BulletPreset* bulletPreset);
    BulletObject* BulletRemove(BulletObject* bulletObject);

    std::vector<platform::Ref<BulletObject>> _pool; // creation order

    // Pool slots given back, per preset, smallest first: the free bullet taken is the first one in
    // creation order, as a scan of the pool would find, without the scan (a frame of 2,000 bullets
    // takes and returns dozens). A slot may be listed after it was taken again; it is checked when
    // it comes up.
    using FreeSlots = std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>>;
    std::unordered_map<const BulletPreset*, FreeSlots> _free;
    std::unordered_map<const BulletObject*, std::size_t> _slotOf;
};

} // namespace game
