#include "combat/aim_cockpit_rotate_logic.h"

#include "cockpit/cockpit_records.h"
#include "combat/joystick_feature.h"
#include "core/tools.h"

namespace game {

void MechCockpitRotateLogic::Describe(platform::TypeBuilder<MechCockpitRotateLogic>& t) {
    t.RuntimeField("_cockpit", &MechCockpitRotateLogic::_cockpit);
}

void MechCockpitRotateLogic::OnCreate() {
    if (MechObject* mech = MechSystem::Data().MechObject.Get()) _cockpit = mech->CockpitObject; // no mech yet: none
}

void MechCockpitRotateLogic::OnLateFrame() {
    CockpitObject* cockpit = _cockpit.Get();
    const MechObject* mech = MechSystem::Data().MechObject.Get();
    if (!cockpit || !mech) return;
    const CockpitPreset defaults;
    const CockpitPreset& preset = cockpit->Preset ? *cockpit->Preset : defaults;
    platform::Transform& pose = cockpit->transform();
    // Easing covers the fraction dt of the remaining turn each frame: no overshoot, about a third
    // of the turn left after one second.
    float dt = scene().time().deltaTime;

    // The status is read afresh before each step.
    if (mech->MechStatus == MechStatus::MoveMode)
        pose.SetLocalRotation(
            platform::Nlerp(pose.localRotation(), platform::Euler(preset.LookAtWalk, 0, 0), dt));
    if (mech->MechStatus == MechStatus::Aim) {
        // Aiming eases to the battle pose, the centre of the battle's pitch range, where the
        // battle's first press starts.
        _startAngle = platform::Euler(preset.LookAtBattle, 0, 0);
        pose.SetLocalRotation(platform::Nlerp(pose.localRotation(), _startAngle, dt));
    }
    if (mech->MechStatus == MechStatus::Battle) {
        const JoystickData& joystick = JoystickSystem::Data();
        if (!joystick.mousePressed) {
            _startAngle = pose.localRotation();
            return;
        }
        pose.SetLocalRotation(_startAngle);
        // Read back in 0..360: ClampAngle moves the range by whole turns, so a yaw of 358 is -2.
        platform::Vec3 e = pose.localEulerAngles();
        float pitch = Tools::ClampAngle(e.x - joystick.direct.y * preset.SpeedRotateCockpit,
                                        preset.LookAtBattle - preset.DeltaHorizontally,
                                        preset.LookAtBattle + preset.DeltaHorizontally);
        float yaw = Tools::ClampAngle(e.y + joystick.direct.x * preset.SpeedRotateCockpit,
                                      -preset.DeltaVertically, preset.DeltaVertically);
        pose.SetLocalRotation(platform::Euler(pitch, yaw, e.z));
    }
}

} // namespace game
