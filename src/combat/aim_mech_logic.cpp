#include "combat/aim_mech_logic.h"

namespace game {

void MechAimLogic::Describe(platform::TypeBuilder<MechAimLogic>& t) {
    t.RuntimeField("_mechObject", &MechAimLogic::_mechObject);
}

void MechAimLogic::OnCreate() {
    _mechObject = MechSystem::Data().MechObject;
    MechSystem::Events().MechStatusChanged.Subscribe(this, &MechAimLogic::MechStatusChanged);
}

void MechAimLogic::MechStatusChanged(MechStatus status) {
    if (status == MechStatus::DetectEnemy) MechSystem::Events().SetMechStatus.Raise(MechStatus::Aim);
}

void MechAimLogic::OnLateFrame() {
    MechObject* mech = _mechObject.Get();
    if (!mech || mech->MechStatus != MechStatus::Aim) return;
    LevelPointBattleRef* point = mech->CurrentBattlePoint.Get();
    if (!point) return;
    platform::Transform& self = mech->transform();
    // The full direction, not flattened: a point below or above the mech tilts it.
    platform::Quat wanted =
        platform::LookRotation(point->transform().position() - self.position(), platform::axis::Up);
    self.SetRotation(platform::RotateTowards(self.rotation(), wanted, TurnRate * scene().time().deltaTime));
}

} // namespace game
