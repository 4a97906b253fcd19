#include "cockpit/cockpit_logic.h"

#include "cockpit/cockpit_records.h"
#include "mech/mech_feature.h"
#include "platform/app/optional_reference.h"
#include "platform/math/random.h"
#include "platform/anim/animator.h"

#include <algorithm>

namespace game {

void CockpitLogic::Describe(platform::TypeBuilder<CockpitLogic>& t) {
    t.RuntimeField("_dicePosition", &CockpitLogic::_dicePosition);
    t.RuntimeField("_headPosition", &CockpitLogic::_headPosition);
}

namespace {
CockpitObject* CurrentCockpit() {
    return CockpitSystem::Data().CurrentCockpit.Get();
}

CockpitRef* Interior() {
    CockpitObject* cockpit = CurrentCockpit();
    if (!cockpit || !platform::Present(cockpit->RefInner, cockpit, "RefInner")) return nullptr;
    return cockpit->RefInner.Get();
}

platform::Animator* InteriorAnimator() {
    CockpitRef* inner = Interior();
    if (!inner || !platform::Present(inner->AnimController, inner, "AnimController")) return nullptr;
    return inner->AnimController.Get();
}

// Raised even when the preset leaves the sound out: the sound feature skips an absent preset.
void PlayPanelSound(platform::AssetRef<SoundPreset> CockpitPreset::*sound) {
    CockpitObject* cockpit = CurrentCockpit();
    const CockpitPreset* preset = cockpit ? cockpit->Preset.get() : nullptr;
    SoundSystem::Raise().PlaySoundPreset(preset ? (preset->*sound).get() : nullptr);
}

// The battle panels (health, targets, weapons) come up for a battle and go down after it.
void ShowBattlePanels(platform::Animator* animator, bool shown) {
    if (!animator) return; // no cockpit, or logged where the animator is looked up
    animator->SetBool("Panel health", shown);
    animator->SetBool("Panel targets", shown);
    animator->SetBool("Show weapons", shown);
}

// Draws the x offset before the z offset, so that a seeded run jolts the same way.
platform::Vec3 Jolt(platform::Object& joint) {
    platform::Vec3 rest = joint.transform().localPosition();
    float rx = platform::Random::Range(-CockpitLogic::JoltReach, CockpitLogic::JoltReach);
    float rz = platform::Random::Range(-CockpitLogic::JoltReach, CockpitLogic::JoltReach);
    joint.transform().SetLocalPosition({rest.x + rx, rest.y, rest.z + rz});
    return rest;
}

void Settle(platform::Object* joint, platform::Vec3 rest, float t) {
    if (!joint) return; // an interior may have no dice or head to shake
    platform::Vec3 current = joint->transform().localPosition();
    joint->transform().SetLocalPosition(current + (rest - current) * t);
}
} // namespace

void CockpitLogic::OnCreate() {
    ShakeJoints();
    const MechEvents& e = MechSystem::Events();
    e.WalkStart.Subscribe(this, &CockpitLogic::WalkStart);
    e.WalkStop.Subscribe(this, &CockpitLogic::WalkStop);
    e.MechStatusChanged.Subscribe(this, &CockpitLogic::MechStatusChanged);
}

void CockpitLogic::ShakeJoints() {
    CockpitRef* inner = Interior();
    if (!inner) return; // no cockpit, or logged by Interior()
    // Ornaments a cockpit may leave out: nothing to jolt.
    if (platform::Object* dice = inner->DiceRoot.Get()) _dicePosition = Jolt(*dice);
    if (platform::Object* head = inner->HeadRoot.Get()) _headPosition = Jolt(*head);
}

// A fraction of the way back each frame, the frame's duration in seconds: a jolt fades in about a
// second at any frame rate, and a frame of a second or more puts the joints back at once.
void CockpitLogic::OnLateFrame() {
    CockpitRef* inner = Interior();
    if (!inner) return; // no cockpit, or logged by Interior()
    float t = std::clamp(scene().time().deltaTime, 0.0f, 1.0f);
    Settle(inner->DiceRoot.Get(), _dicePosition, t);
    Settle(inner->HeadRoot.Get(), _headPosition, t);
}

void CockpitLogic::WalkStart() {
    if (platform::Animator* animator = InteriorAnimator()) animator->SetFloat("Speed Move", 1);
}

void CockpitLogic::WalkStop() {
    if (platform::Animator* animator = InteriorAnimator()) animator->SetFloat("Speed Move", 0);
}

void CockpitLogic::MechStatusChanged(MechStatus status) {
    platform::Animator* animator = InteriorAnimator();
    switch (status) {
    case MechStatus::None:
    case MechStatus::Aim:
    case MechStatus::PathEnd:
        return; // the cockpit stays as it is, and still
    case MechStatus::MoveMode:
        PlayPanelSound(&CockpitPreset::SoundRotatePanel);
        break;
    case MechStatus::DetectEnemy: {
        // The whole battle point at first; the battle logic lowers the left side as units die.
        int detected = int(MechSystem::Data().targetUnits.size());
        SetTargetCounter(detected, detected);
        PlayPanelSound(&CockpitPreset::SoundBattleReady);
        if (animator) animator->SetBool("Battle button", true);
        break;
    }
    case MechStatus::Battle:
        PlayPanelSound(&CockpitPreset::SoundRotatePanel);
        PlayPanelSound(&CockpitPreset::SoundPanels);
        if (animator) animator->SetBool("Battle button", false);
        ShowBattlePanels(animator, true);
        if (animator) animator->SetTrigger("Battle");
        break;
    case MechStatus::BattleComplete:
    case MechStatus::BattleFail:
        PlayPanelSound(&CockpitPreset::SoundRotatePanel);
        ShowBattlePanels(animator, false);
        if (animator) animator->SetTrigger("Move");
        break;
    }
    ShakeJoints();
}

} // namespace game
