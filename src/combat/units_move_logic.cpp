#include "combat/units_move_logic.h"

namespace game {

void UnitsMoveLogic::Describe(platform::TypeBuilder<UnitsMoveLogic>& t) {
    t.RuntimeField("_isActive", &UnitsMoveLogic::_isActive);
}

void UnitsMoveLogic::OnCreate() {
    MechSystem::Events().MechStatusChanged.Subscribe(this, &UnitsMoveLogic::MechStatusChanged);
}

void UnitsMoveLogic::MechStatusChanged(MechStatus status) {
    switch (status) {
    case MechStatus::None:
    case MechStatus::BattleComplete:
    case MechStatus::BattleFail:
        _isActive = false;
        break;
    case MechStatus::Battle:
        _isActive = true;
        StartTargetsRunning(MechSystem::Data().targetUnits);
        break;
    default:
        break;
    }
}

void UnitsMoveLogic::OnLateFrame() {
    if (!_isActive) return;
    MechObject* mech = MechSystem::Data().MechObject.Get();
    if (!mech) return; // no mech in this scene
    platform::Vec3 target = mech->transform().position();
    float dt = scene().time().deltaTime;
    for (const auto& ref : MechSystem::Data().targetUnits) {
        UnitObject* unit = ref.Get();
        if (!unit || unit->IsDie || !unit->Preset || unit->Preset->SpeedMove == 0) continue;
        platform::Transform& t = unit->transform();
        platform::Vec3 position = t.position();
        // A full 3D look: a unit below the mech tilts up toward it. Standing on the mech's origin it
        // keeps its heading (there is no direction to look in).
        platform::Quat rotation =
            target != position ? platform::LookRotation(target - position) : t.rotation();
        // One placement for both: each change marks the unit's whole tree (look, wreck, bar) stale.
        t.SetPositionAndRotation(
            position + rotation * platform::axis::Forward * (unit->Preset->SpeedMove * dt), rotation);
    }
}

} // namespace game
