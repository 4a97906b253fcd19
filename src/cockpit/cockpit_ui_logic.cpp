/*
 * Turns touches on the cockpit's 2D layer into game events and keeps the layer and the weapon
 * panels in step with the mech. Show builds the layer once and attaches the button listeners. A
 * press is cast from the game camera into the interior and raises either a walk or a weapon
 * request, which other logics carry out. Status changes show or hide the battle button, and the
 * weapon panels are refreshed from the weapons' own state late in every frame.
 */
#include "cockpit/cockpit_ui_logic.h"

#include "cockpit/cockpit_records.h"
#include "combat/combat_records.h"
#include "core/tools.h"
#include "mech/mech_feature.h"
#include "platform/app/optional_reference.h"
#include "platform/input/input_module.h"
#include "platform/physics/physics_components.h"
#include "screens/screen_construction.h"
#include "view/camera_feature.h"

namespace game {

void CockpitUILogic::Describe(platform::TypeBuilder<CockpitUILogic>& t) {
    t.RuntimeField("_cockpitUiObject", &CockpitUILogic::_cockpitUiObject);
    t.RuntimeField("_showed", &CockpitUILogic::_showed);
}

void CockpitUILogic::OnCreate() {
    Tools::RemoveObjects(&object(), false);
    CockpitUISystem::Events().Show.Subscribe(this, &CockpitUILogic::Show);
    MechSystem::Events().SetMechStatus.Subscribe(this, &CockpitUILogic::SetMechStatus);
}

void CockpitUILogic::Show() {
    // A second Show would build another layer and attach another set of listeners.
    if (_showed) return;
    _showed = true;
    CockpitUIObject* uiObj =
        Screens::Build<CockpitUIObject, CockpitUIView>(object(), CockpitUISystem::Settings().Preset);
    // Kept in the shared data for other features and in the member for SetMechStatus.
    CockpitUISystem::Data().uiObj = uiObj;
    _cockpitUiObject = uiObj;
    CockpitUIView* view = uiObj->View.Get();
    if (!platform::Present(view, uiObj, "View")) return;
    OnPointerDown(view->ButtonSelectMode.Get(), &CockpitUILogic::PanelButtonsDown);
    OnPointerUp(view->ButtonSelectMode.Get(), &CockpitUILogic::PanelButtonsUp);
    OnPointerDown(view->ButtonBattleStart.Get(), &CockpitUILogic::ButtonBattleStart);
}

// A view may lack a button: its listener is then left out and the others still work.
void CockpitUILogic::OnPointerDown(platform::UIButton* button, void (CockpitUILogic::*callback)()) {
    if (button) button->onPointerDown.AddListener(this, callback);
}

void CockpitUILogic::OnPointerUp(platform::UIButton* button, void (CockpitUILogic::*callback)()) {
    if (button) button->onPointerUp.AddListener(this, callback);
}

// The touch surface covers all the controls, so the ray's hit decides what was pressed. A ray that
// hits nothing within TouchRayLength does nothing.
void CockpitUILogic::PanelButtonsDown() {
    CameraObject* rig = CameraSystem::Data().CameraObject.Get();
    // Filled by UsableCamera with its reason; without a rig it stays empty and the message ends
    // without one.
    std::string problem;
    platform::Camera* camera = rig ? rig->UsableCamera(problem) : nullptr;
    if (!camera) {
        platform::log::Error("CockpitUILogic: no game camera to cast the touch from" +
                             (problem.empty() ? std::string() : ": " + problem));
        return;
    }
    platform::Vec2 pointer = scene().Module<platform::InputModule>().input().PointerPosition();
    platform::CameraRay ray = camera->ScreenPointToRay(platform::Vec3(pointer, 0));
    platform::PhysicsHit hit;
    if (!platform::Physics::Raycast(ray.origin, ray.direction, hit, TouchRayLength)) return;

    CockpitObject* cockpit = CockpitSystem::Data().CurrentCockpit.Get();
    CockpitRef* inner = cockpit ? cockpit->RefInner.Get() : nullptr;
    // The move button is known by its collider, a weapon panel by the component on the object hit.
    // Any other collider is ignored.
    if (inner && inner->ButtonMove == hit.collider) {
        MechSystem::Raise().WalkStart();
    } else if (auto* panel = hit.collider->object().GetComponent<CockpitWeaponRef>()) {
        CockpitSystem::Raise().SetWeapon(panel);
    }
}

// Raised on every release, also after a press that chose a weapon or hit nothing, so a walk ends
// wherever the finger is lifted.
void CockpitUILogic::PanelButtonsUp() {
    MechSystem::Raise().WalkStop();
}

// The button can be visible in other statuses, so the status is tested at the press; outside Aim
// the press has no effect.
void CockpitUILogic::ButtonBattleStart() {
    MechObject* mech = MechSystem::Data().MechObject.Get();
    if (mech && mech->MechStatus == MechStatus::Aim) MechSystem::Raise().SetMechStatus(MechStatus::Battle);
}

// A status that arrives before Show finds no view and is not replayed: the button then keeps its
// built state until a later status changes it.
void CockpitUILogic::SetMechStatus(MechStatus status) {
    CockpitUIObject* uiObj = _cockpitUiObject.Get();
    CockpitUIView* view = uiObj ? uiObj->View.Get() : nullptr;
    if (!view) return; // said when the layer was built
    platform::UIButton* button = view->ButtonBattleStart.Get();
    if (!platform::Present(button, view, "ButtonBattleStart")) return;
    switch (status) {
    case MechStatus::None:
    case MechStatus::BattleComplete:
    case MechStatus::BattleFail:
        button->object().SetActive(true);
        break;
    case MechStatus::Battle:
        button->object().SetActive(false);
        break;
    // These leave the button as it was: hidden by Battle, it returns only with None,
    // BattleComplete or BattleFail.
    case MechStatus::MoveMode:
    case MechStatus::DetectEnemy:
    case MechStatus::Aim:
    case MechStatus::PathEnd:
        break;
    }
}

void CockpitUILogic::OnLateFrame() {
    RefreshWeaponPanels();
}

// The state is read afresh each time, so firing, reloading and selection need not notify the
// panels.
void CockpitUILogic::RefreshWeaponPanels() {
    CockpitObject* cockpit = CockpitSystem::Data().CurrentCockpit.Get();
    CockpitRef* inner = cockpit ? cockpit->RefInner.Get() : nullptr;
    if (!cockpit || !platform::Present(inner, cockpit, "RefInner")) return;
    for (const platform::Ref<CockpitWeaponRef>& ref : inner->WeaponRefs) {
        CockpitWeaponRef* panel = ref.Get();
        WeaponObject* weapon = panel ? panel->Weapon.Get() : nullptr;
        // A panel without a weapon is skipped alone; the rest are still refreshed.
        if (!panel || !platform::Present(weapon, panel, "Weapon")) continue;
        // A panel may leave out its ammunition fill, its selection or its reload plate.
        if (platform::Object* fill = panel->ProgressFill.Get()) {
            const WeaponPreset* preset = weapon->Preset.get();
            // Loaded presets hold at least one shot; one made in code without ammunition reads empty.
            float fraction = preset && preset->Ammo > 0 ? weapon->CurrentAmmo / float(preset->Ammo) : 0.0f;
            // With 15 shots left of 60 the fraction is 0.25 and the bar shrinks to a quarter along
            // x; y and z stay at full size.
            fill->transform().SetLocalScale({fraction, 1, 1});
        }
        if (platform::Object* select = panel->PanelSelect.Get()) select->SetActive(weapon->IsSelected);
        if (platform::Object* reload = panel->PanelReload.Get()) reload->SetActive(weapon->IsReloading);
    }
}

} // namespace game
