#include "mech/mech_move_logic.h"

#include "core/store_feature.h"
#include "platform/anim/animator.h"

namespace game {

void MechMoveLogic::Describe(platform::TypeBuilder<MechMoveLogic>& t) {
    t.RuntimeField("_mechObject", &MechMoveLogic::_mechObject);
}

namespace {
void SetAnimationSpeed(MechObject& mech) {
    MechRef* ref = mech.Ref.Get();
    // The shipped mech has its parts; a bare one (a route-only scene) walks unanimated.
    if (platform::Animator* animator = ref ? ref->AnimController.Get() : nullptr)
        animator->SetFloat("Speed", mech.CurrentSpeed);
}
} // namespace

void MechMoveLogic::OnCreate() {
    _mechObject = MechSystem::Data().MechObject;
    MechSystem::Events().WalkStart.Subscribe(this, &MechMoveLogic::WalkStart);
    MechSystem::Events().WalkStop.Subscribe(this, &MechMoveLogic::WalkStop);
}

void MechMoveLogic::WalkStart() {
    MechObject* mech = _mechObject.Get();
    if (!mech || mech->MechStatus != MechStatus::MoveMode) return;
    mech->CurrentSpeed = mech->Preset ? mech->Preset->SpeedMove : 0;
    SetAnimationSpeed(*mech);
}

void MechMoveLogic::WalkStop() {
    MechObject* mech = _mechObject.Get();
    if (!mech) return; // no mech in this scene
    mech->CurrentSpeed = 0;
    SetAnimationSpeed(*mech);
    SoundSystem::Raise().StopSoundPreset(mech->Preset ? mech->Preset->FootStep.get() : nullptr);
}

void MechMoveLogic::OnLateFrame() {
    MechObject* mech = _mechObject.Get();
    if (!mech || mech->MechStatus != MechStatus::MoveMode) return;
    LevelPointMoveRef* target = mech->CurrentTargetPoint.Get();
    if (!target) {
        // Raised before PathEnd, so that every PathEnd listener sees the next level's number, and
        // saved at once: progress must not wait for the player to touch the settings.
        if (int32_t& number = LevelSystem::Data().levelNumber; number < MaxLevelNumber) number += 1;
        StoreSystem::Raise().SaveStoreData();
        MechSystem::Raise().SetMechStatus(MechStatus::PathEnd);
        return;
    }
    float dt = scene().time().deltaTime;
    platform::Transform& self = mech->transform();
    platform::Vec3 targetPosition = target->transform().position();
    platform::Quat wanted = platform::LookRotation(targetPosition - self.position(), platform::axis::Up);
    self.SetRotation(platform::RotateTowards(self.rotation(), wanted, TurnRate * dt));

    float distance = platform::Distance(self.position(), targetPosition);
    float step = mech->CurrentSpeed * dt * StepsPerSpeed;
    if (distance <= step) {
        target->InComplete = true;
        mech->CurrentTargetPoint = target->NextPoint;
        return;
    }
    self.SetPosition(self.position() + self.forward() * step);
}

} // namespace game
