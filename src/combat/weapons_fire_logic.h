#pragma once
// The mech's trigger and its rotary guns. Holding a press in battle starts a firing phase for every
// weapon; each active weapon spins up over TimeStart (driving the float "Action"), lights its flash,
// then fires one bullet every FireInterval until its load runs dry, when it starts reloading and the
// cockpit is asked to switch to the next weapon of its list that is not reloading. Releasing spins the
// weapons down over TimeStop from wherever they had got to.
#include "combat/combat_records.h"
#include "core/frame_order.h"

namespace game {

class WeaponsFireLogic : public platform::Component {
  public:
    static constexpr int FrameOrder = frame_order::Fire;
    void OnCreate() override;
    void OnLateFrame() override;
    void GameLevelReady();
    static void Describe(platform::TypeBuilder<WeaponsFireLogic>& t);

  private:
    // At rest: spun down, flash off, a full load.
    void ResetWeapons();
    // Starts a firing phase when the trigger condition begins to hold and ends it when it stops.
    void CheckShooting();
    // Advances one weapon's spin-up or spin-down; true while that holds the weapon back this frame.
    bool StartStopAnimation(WeaponObject& weapon);
    // A firing tick took the load to 0: reload, and hand the trigger to the next weapon if it can fire.
    void RunDry(WeaponObject& weapon);

    bool _shooting = false;
};

} // namespace game
