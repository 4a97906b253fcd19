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
    if (status == MechStatus::DetectEnemy) MechSystem::Raise().SetMechStatus(MechStatus::Aim);
}

void MechAimLogic::OnLateFrame() {
    MechObject* mech = _mechObject.Get();
    // The turn goes on in Battle until the body faces the point: a battle started on the first Aim
    // frame would otherwise leave the body 30-odd degrees off, with the targets beyond the
    // cockpit's yaw range for the whole fight. Once facing, RotateTowards changes nothing.
    if (!mech || (mech->MechStatus != MechStatus::Aim && mech->MechStatus != MechStatus::Battle)) return;
    LevelPointBattleRef* point = mech->CurrentBattlePoint.Get();
    if (!point) return;
    platform::Transform& self = mech->transform();
    // The full direction, not flattened: a point below or above the mech tilts it.
    platform::Quat wanted =
        platform::LookRotation(point->transform().position() - self.position(), platform::axis::Up);
    self.SetRotation(platform::RotateTowards(self.rotation(), wanted, TurnRate * scene().time().deltaTime));
}

} // namespace game
