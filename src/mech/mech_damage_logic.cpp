#include "mech/mech_damage_logic.h"

#include "cockpit/cockpit_records.h"
#include "core/game_feature.h"
#include "platform/app/optional_reference.h"

#include <algorithm>

namespace game {

void MechDamageLogic::Describe(platform::TypeBuilder<MechDamageLogic>& t) {
    t.RuntimeField("_mechObject", &MechDamageLogic::_mechObject);
}

void MechDamageLogic::OnCreate() {
    _mechObject = MechSystem::Data().MechObject;
    MechSystem::Events().MechDamage.Subscribe(this, &MechDamageLogic::MechDamage);
    GameSystem::Events().GameLevelReady.Subscribe(this, &MechDamageLogic::GameLevelReady);
}

// The level load has just put the mech back at full health: the bar says so from the first frame,
// not the last level's value until the first hit.
void MechDamageLogic::GameLevelReady() {
    ShowHealth();
}

void MechDamageLogic::ShowHealth() {
    MechObject* mech = _mechObject.Get();
    float full = mech && mech->Preset ? mech->Preset->Health : 0;
    if (full <= 0) return;
    // No cockpit in this scene, or its RefInner unset (logged by the cockpit, which cannot turn without it).
    if (CockpitObject* cockpit = CockpitSystem::Data().CurrentCockpit.Get())
        if (CockpitRef* inner = cockpit->RefInner.Get())
            if (platform::Object* bar = inner->ProgressHealth.Get();
                platform::Present(bar, inner, "ProgressHealth"))
                bar->transform().SetLocalScale({std::clamp(mech->Health / full, 0.0f, 1.0f), 1, 1});
}

void MechDamageLogic::MechDamage(float damage) {
    MechObject* mech = _mechObject.Get();
    // Health stays at 0 until the next level load, so the battle is lost once per loss of health.
    if (!mech || mech->Health <= 0) return;
    mech->Health -= damage;
    if (mech->Health <= 0) mech->Health = 0;
    // The bar shows the loss too: an empty bar behind the fail screen, not the last hit's length.
    ShowHealth();
    if (mech->Health <= 0) {
        MechSystem::Raise().BattleFailBy(BattleFailCause::HullLost);
        MechSystem::Raise().SetMechStatus(MechStatus::BattleFail);
    }
}

} // namespace game
