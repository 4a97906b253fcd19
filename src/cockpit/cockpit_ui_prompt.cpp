/*
 * Shows or hides the battle prompt by the mech's status and, while it is visible, spreads its
 * brackets along a cosine of accumulated time. OnCreate stores the authored offsets first; each
 * frame is computed from them, not from the frame before, so no drift builds up.
 */
#include "cockpit/cockpit_ui_prompt.h"

#include "mech/mech_feature.h"
#include "platform/app/optional_reference.h"

#include <cmath>
#include <numbers>

namespace game {

void CockpitUIBattlePrompt::Describe(platform::TypeBuilder<CockpitUIBattlePrompt>& t) {
    t.Field("Prompt", &CockpitUIBattlePrompt::Prompt).Required();
    t.Field("Brackets", &CockpitUIBattlePrompt::Brackets);
    t.Field("PulseAmplitude", &CockpitUIBattlePrompt::PulseAmplitude).Range(0, 200);
    t.Field("PulseRate", &CockpitUIBattlePrompt::PulseRate).Range(0, 10);
}

void CockpitUIBattlePrompt::OnCreate() {
    if (platform::UIRect* brackets = Brackets.Get()) { // absent: logged when the prompt would pulse them
        _bracketsMin = brackets->offsetMin;
        _bracketsMax = brackets->offsetMax;
    }
    // The layer is built at the level's start, when the mech may already be waiting for the battle.
    const MechObject* mech = MechSystem::Data().MechObject.Get();
    MechStatusChanged(mech ? mech->MechStatus : MechStatus::None);
    MechSystem::Events().MechStatusChanged.Subscribe(this, &CockpitUIBattlePrompt::MechStatusChanged);
}

void CockpitUIBattlePrompt::MechStatusChanged(MechStatus status) {
    platform::Object* prompt = Prompt.Get();
    if (!prompt) return;
    // DetectEnemy passing to Aim finds the prompt already active, so the pulse runs on without a
    // jump.
    if (Shows(status) && !prompt->activeSelf()) _pulseTime = 0; // each prompt starts its pulse closed
    prompt->SetActive(Shows(status));
}

void CockpitUIBattlePrompt::OnLateFrame() {
    platform::Object* prompt = Prompt.Get();
    platform::UIRect* brackets = Brackets.Get();
    if (!prompt || !platform::Present(brackets, this, "Brackets") || !prompt->activeInHierarchy()) return;
    // Unscaled, so slowed or stopped game time does not hold up the pulse.
    _pulseTime += scene().time().unscaledDeltaTime;
    // Goes from 0 to 1 and back: at PulseRate 1.5 it is widest after 1/3 s and closed after 2/3 s.
    const float open = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * PulseRate * _pulseTime);
    const platform::Vec2 out(PulseAmplitude * open);
    // Opposite signs grow the rectangle on all sides: amplitude 10 adds 20 units to its width and
    // height.
    brackets->offsetMin = _bracketsMin - out;
    brackets->offsetMax = _bracketsMax + out;
}

} // namespace game
