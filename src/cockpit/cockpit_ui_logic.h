#pragma once
// Turns touches on the cockpit into game events. A press on the touch surface casts a ray from the
// game camera through the press point: the move button walks the mech until the surface is
// released, a weapon panel selects its weapon. The battle-start button turns aiming into battle.
// Late in every frame the weapon panels show their weapon's ammunition, selection and reloading.
//
// The layer is built on the first Show and kept for the rest of the scene.
#include "cockpit/cockpit_ui_feature.h"
#include "core/enums.h"
#include "core/frame_order.h"
#include "platform/scene/scene.h"

namespace game {

class CockpitUILogic : public platform::Component {
  public:
    static constexpr int FrameOrder = frame_order::Panels;
    static constexpr float TouchRayLength = 100; // units: the interior is a few units deep

    void OnCreate() override;
    void OnLateFrame() override;

    void Show();
    void SetMechStatus(MechStatus status);
    void PanelButtonsDown();
    void PanelButtonsUp();
    void ButtonBattleStart();

    static void Describe(platform::TypeBuilder<CockpitUILogic>& t);

  private:
    // Adds to the button's own dispatcher; listeners are added, never replaced.
    void OnPointerDown(platform::UIButton* button, void (CockpitUILogic::*callback)());
    void OnPointerUp(platform::UIButton* button, void (CockpitUILogic::*callback)());
    void RefreshWeaponPanels();

    platform::Ref<CockpitUIObject> _cockpitUiObject;
    bool _showed = false;
};

} // namespace game
