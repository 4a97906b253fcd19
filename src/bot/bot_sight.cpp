#include "bot/bot_sight.h"

#include "bot/bot_ui.h"
#include "cockpit/cockpit_records.h"
#include "cockpit/cockpit_ui_feature.h"
#include "combat/aim_feature.h"
#include "combat/combat_records.h"
#include "combat/joystick_feature.h"
#include "mech/mech_feature.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "screens/level_complete_ui.h"
#include "screens/level_fail_ui.h"
#include "screens/level_progress_ui.h"
#include "screens/level_start_ui.h"
#include "screens/pause_panel.h"
#include "view/camera_feature.h"

#include <algorithm>
#include <cmath>

namespace game::bot {

namespace {

using platform::Vec2;
using platform::Vec3;

platform::Camera* GameCamera() {
    CameraObject* rig = CameraSystem::Data().CameraObject.Get();
    std::string problem;
    return rig ? rig->UsableCamera(problem) : nullptr;
}

// The middle of what a unit shows: the mean of the centres of its visible meshes (the intact model
// while it lives), or its position without any.
Vec3 VisibleCentre(const UnitObject& unit) {
    const UnitRef* ref = unit.Ref.Get();
    const platform::Object* model = ref && ref->Model ? ref->Model.Get() : &unit.object();
    std::vector<platform::MeshFilter*> filters;
    model->GetComponentsInChildren(filters);
    Vec3 sum{0};
    int count = 0;
    for (const platform::MeshFilter* f : filters)
        if (const platform::Mesh* mesh = f->mesh()) {
            sum += f->object().transform().TransformPoint(mesh->GetBounds().center);
            ++count;
        }
    return count > 0 ? sum / float(count) : unit.object().transform().position();
}

void LookAtScreens(platform::Scene& scene, LaidOutUI& ui, Sight& sight) {
    if (InScene<LevelStartUISystem>(scene))
        if (auto* shown = Shown(LevelStartUISystem::Data().UiObj))
            if (auto* view = shown->View.Get()) sight.start = ui.PressPoint(view->ButtonStart);
    if (InScene<LevelCompleteUISystem>(scene))
        if (auto* shown = Shown(LevelCompleteUISystem::Data().UiObj))
            if (auto* view = shown->View.Get()) sight.continueLevel = ui.PressPoint(view->ButtonContinue);
    if (InScene<LevelFailUISystem>(scene))
        if (auto* shown = Shown(LevelFailUISystem::Data().UiObj))
            if (auto* view = shown->View.Get()) sight.replay = ui.PressPoint(view->ButtonReplay);
    if (InScene<LevelProgressUISystem>(scene))
        if (auto* shown = Shown(LevelProgressUISystem::Data().UiObj))
            if (auto* view = shown->View.Get())
                if (auto* panel = view->object().GetComponent<PausePanel>()) {
                    sight.pause = ui.PressPoint(panel->ButtonPause);
                    sight.resume = ui.PressPoint(panel->ButtonResume);
                }
}

// The touch layer's battle-start button, and the move button where the touch surface would carry a
// press on it into the cockpit.
void LookAtCockpit(platform::Scene& scene, LaidOutUI& ui, platform::Camera* camera, Sight& sight) {
    if (!InScene<CockpitUISystem>(scene)) return;
    CockpitUIObject* layer = Shown(CockpitUISystem::Data().uiObj);
    CockpitUIView* view = layer ? layer->View.Get() : nullptr;
    if (!view) return; // the cockpit layer is not up
    sight.battleStart = ui.PressPoint(view->ButtonBattleStart);

    if (!camera || !InScene<CockpitSystem>(scene)) return;
    CockpitObject* cockpit = CockpitSystem::Data().CurrentCockpit.Get();
    CockpitRef* inner = cockpit ? cockpit->RefInner.Get() : nullptr;
    platform::Collider* button = inner ? inner->ButtonMove.Get() : nullptr;
    if (!button || !button->object().activeInHierarchy()) return;
    Vec3 p = camera->WorldToScreenPoint(button->object().transform().position());
    Vec2 point{p.x, p.y};
    if (p.z <= 0 || !InsideScreen(point, sight.screen)) return;
    if (ui.ButtonAt(point) == view->ButtonSelectMode.Get()) sight.move = point;
}

void LookAtBattle(platform::Scene& scene, platform::Camera* camera, Sight& sight) {
    if (!camera) return;
    const platform::Transform& eye = camera->object().transform();
    Vec3 origin = eye.position();
    for (const platform::Ref<UnitObject>& ref : MechSystem::Data().targetUnits) {
        const UnitObject* unit = ref.Get();
        if (!unit || unit->IsDie) continue;
        SeenUnit seen;
        const std::string kind = unit->Preset ? unit->Preset->Name : std::string();
        seen.name = kind.empty() ? unit->object().name() : kind + " (" + unit->object().name() + ")";
        Vec3 centre = VisibleCentre(*unit);
        Vec3 p = camera->WorldToScreenPoint(centre);
        seen.depth = p.z;
        seen.point =
            p.z > 0 ? Vec2{p.x, p.y} : EdgePoint(centre - origin, eye.right(), eye.up(), sight.screen);
        seen.onScreen = p.z > 0 && InsideScreen(seen.point, sight.screen);
        sight.targets.push_back(std::move(seen));
    }

    // The sight: the aim line from the pilot's head, at the distance of the nearest unit (the line
    // starts beside the camera, so where it crosses the screen depends a little on how far one looks).
    float distance = 50;
    for (const SeenUnit& u : sight.targets)
        if (u.depth > 0) distance = std::min(distance, u.depth);
    if (!InScene<AimSystem>(scene)) return;
    const AimObject* aimObject = AimSystem::Data().AimObject.Get();
    const AimRef* aimRef = aimObject ? aimObject->Ref.Get() : nullptr;
    const platform::Object* pivot = aimRef ? aimRef->AimPivot.Get() : nullptr;
    if (!pivot) return; // no aim in this scene yet
    const platform::Transform& t = pivot->transform();
    Vec3 p = camera->WorldToScreenPoint(t.position() + t.forward() * distance);
    if (p.z > 0) sight.aim = {p.x, p.y};
}

// Where a drag can begin: the sight itself when nothing of the UI lies over it, else the first
// free one of a few points spread over the view above the dashboard.
void LookForFreeView(LaidOutUI& ui, Sight& sight) {
    const Vec2 fractions[] = {{0.5f, 0.5f}, {0.5f, 0.75f}, {0.25f, 0.6f}, {0.75f, 0.6f}, {0.5f, 0.9f}};
    std::vector<Vec2> candidates{sight.aim};
    for (Vec2 f : fractions)
        candidates.push_back(f * sight.screen);
    for (Vec2 p : candidates)
        if (InsideScreen(p, sight.screen) && !ui.OverUI(p)) {
            sight.freeView = p;
            return;
        }
}

} // namespace

Vec2 EdgePoint(Vec3 toUnit, Vec3 right, Vec3 up, Vec2 screen) {
    Vec2 across{platform::Dot(toUnit, right), platform::Dot(toUnit, up)};
    float length = std::sqrt(across.x * across.x + across.y * across.y);
    Vec2 direction = length > 1e-4f ? across / length : Vec2{1, 0}; // straight behind: turn right
    Vec2 half = screen * 0.5f;
    // The largest step from the centre along `direction` that stays on the screen.
    float sx = std::fabs(direction.x) > 1e-4f ? half.x / std::fabs(direction.x) : INFINITY;
    float sy = std::fabs(direction.y) > 1e-4f ? half.y / std::fabs(direction.y) : INFINITY;
    return half + direction * (std::min(sx, sy) * 0.999f);
}

Sight Look(platform::Scene& scene, Vec2 screen) {
    Sight sight;
    sight.screen = screen;
    sight.aim = screen * 0.5f; // without an aim object the guns follow the view's centre
    LaidOutUI ui;
    platform::BuildUIFrame(scene, screen, ui.frame);
    LookAtScreens(scene, ui, sight);

    bool inGame = InScene<MechSystem>(scene);
    platform::Camera* camera = InScene<CameraSystem>(scene) ? GameCamera() : nullptr;
    if (camera) sight.viewForward = camera->object().transform().forward();
    LookAtCockpit(scene, ui, camera, sight);
    if (inGame) {
        if (MechObject* mech = MechSystem::Data().MechObject.Get()) {
            sight.status = mech->MechStatus;
            sight.walking = mech->CurrentSpeed > 0;
        }
        LookAtBattle(scene, camera, sight);
    }
    if (InScene<JoystickSystem>(scene)) sight.deflection = JoystickSystem::Data().value;
    LookForFreeView(ui, sight);
    return sight;
}

} // namespace game::bot
