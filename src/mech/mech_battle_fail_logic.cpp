/*
 * Checks late in each frame of a battle whether an enemy has come too near the mech, and announces
 * the loss. Mech status events switch the check on and off through _isActive, and OnLateFrame
 * returns at once while it is off. Its own BattleFail request comes back as such an event.
 */
#include "mech/mech_battle_fail_logic.h"

#include "combat/combat_records.h"

namespace game {

void BattleFailLogic::Describe(platform::TypeBuilder<BattleFailLogic>& t) {
    t.RuntimeField("_isActive", &BattleFailLogic::_isActive);
}

void BattleFailLogic::OnCreate() {
    MechSystem::Events().MechStatusChanged.Subscribe(this, &BattleFailLogic::MechStatusChanged);
}

void BattleFailLogic::MechStatusChanged(MechStatus status) {
    // Statuses not named here leave the watch as it was.
    switch (status) {
    case MechStatus::Battle:
        _isActive = true;
        StartTargetsRunning(MechSystem::Data().targetUnits);
        break;
    case MechStatus::None:
    case MechStatus::BattleComplete:
    case MechStatus::BattleFail:
        _isActive = false;
        break;
    default:
        break;
    }
}

void BattleFailLogic::OnLateFrame() {
    if (!_isActive) return;
    const MechObject* mech = MechSystem::Data().MechObject.Get();
    if (!mech) return; // no mech in this scene
    platform::Vec3 position = mech->transform().position();
    float distanceFail = UnitsSystem::Settings().DistanceFail;
    for (const auto& ref : MechSystem::Data().targetUnits) {
        const UnitObject* unit = ref.Get();
        // Units that cannot move never fail the battle, wherever they stand.
        if (!unit || unit->IsDie || !unit->Preset || unit->Preset->SpeedMove == 0) continue;
        // Strictly closer: with DistanceFail 5, a unit at 4.9 fails the battle and one at exactly
        // 5 does not.
        if (platform::Distance(unit->transform().position(), position) < distanceFail) {
            // The request switches this watch off (above), so it is made once.
            MechSystem::Raise().BattleFailBy(BattleFailCause::EnemyReached);
            // Raised after the cause, the same order MechDamageLogic uses.
            MechSystem::Raise().SetMechStatus(MechStatus::BattleFail);
            return;
        }
    }
}

} // namespace game
