#pragma once
// Refilling emptied weapons, put-away ones too: Ammo / TimeReload shots per second in integer
// division (100 / 4 refills 25 a second, 30 / 4 only 7), so a load takes about TimeReload seconds.
#include "combat/combat_records.h"
#include "core/frame_order.h"

namespace game {

// Shots per second that a reload adds; 0 for a preset whose TimeReload cannot divide (the asset
// checker refuses such presets, so only ones made in code get here).
int32_t RefillRate(const WeaponPreset& preset);

class WeaponsReloadLogic : public platform::Component {
  public:
    static constexpr int FrameOrder = frame_order::Reload;
    void OnLateFrame() override;
    static void Describe(platform::TypeBuilder<WeaponsReloadLogic>&) {}
};

} // namespace game
