#pragma once
// The bullets of every preset, made once and reused: a spent bullet is deactivated with its trail
// cleared, never destroyed. The pool never shrinks; per preset it holds as many bullets as were ever
// in use at once.
#include "combat/combat_records.h"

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
};

} // namespace game
