#pragma once
// The battle prompt on the battle-start button: shown while enemies wait for the battle to start
// (DetectEnemy and Aim), hidden otherwise. It is part of the screen layer, so nothing in the world
// can cover it; it reads without colour (white "BATTLE" on a near-black plate inside a white rim,
// which stands out on light and dark ground alike) and its corner brackets breathe in and out.
#include "core/enums.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_components.h"

namespace game {

class CockpitUIBattlePrompt : public platform::Component {
  public:
    platform::Ref<platform::Object> Prompt;   // shown while the prompt is up
    platform::Ref<platform::UIRect> Brackets; // pulsed outward from their authored offsets
    float PulseAmplitude = 10;                // canvas units at the widest
    float PulseRate = 1.5f;                   // pulses per second

    void OnCreate() override;
    void OnLateFrame() override;
    void MechStatusChanged(MechStatus status);

    static bool Shows(MechStatus status) {
        return status == MechStatus::DetectEnemy || status == MechStatus::Aim;
    }
    static void Describe(platform::TypeBuilder<CockpitUIBattlePrompt>& t);

  private:
    platform::Vec2 _bracketsMin{0}, _bracketsMax{0}; // the authored offsets
    float _pulseTime = 0;
};

} // namespace game
