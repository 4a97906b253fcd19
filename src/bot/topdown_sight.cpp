/*
 * Takes a snapshot of one frame of the top-down scene for the bot to decide on. `LookTopDown` lays
 * out the UI first, since both the button points and the blocked rectangles are read from it, then
 * copies the camera, hero, living guards and their cones. Whatever the scene lacks keeps its
 * default in the sight. `InAnyCone` and `TapPoint` then answer from the snapshot alone, without
 * going back to the scene.
 */
#include "bot/topdown_sight.h"

#include "bot/bot_ui.h"
#include "platform/render/render_components.h"
#include "screens/level_end_views.h"
#include "screens/level_progress_ui.h"
#include "screens/level_start_ui.h"
#include "screens/level_complete_ui.h"
#include "screens/level_fail_ui.h"
#include "topdown/enemies_feature.h"
#include "topdown/hero_feature.h"
#include "topdown/sector_vision.h"
#include "topdown_mode/topdown_feature.h"
#include "view/camera_feature.h"

#include <cmath>

namespace game::bot {

using platform::Vec2;
using platform::Vec3;

namespace {

// Drops the height: from here on a floor point's `y` holds world z.
Vec2 Floor(Vec3 p) { return {p.x, p.z}; }

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Inside when the point is on the same side of all three edges, whichever way the triangle winds;
// a zero counts for neither side, so edges are inside. For (0,0), (4,0), (0,4), point (1,1) gives
// 4, 8, 4 and is in; (5,1) gives 4, -8 for the first two and is out.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
    bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// The fan as it is drawn: the cone's mesh vertices through its object's placement.
SeenCone ConeOf(const SectorVision& cone) {
    SeenCone seen;
    const platform::Mesh* mesh = cone.mesh();
    if (!mesh) return seen;
    const platform::Transform& t = cone.transform();
    // The vertex order is kept, because `Contains` takes the first as the fan's centre.
    for (Vec3 v : mesh->Vertices()) seen.fan.push_back(Floor(t.TransformPoint(v)));
    return seen;
}

template <class ViewT, class ObjectT>
ViewT* ShownView(const platform::Ref<ObjectT>& slot) {
    // An object on its way out counts as gone, so its buttons are not pressed while it closes.
    ObjectT* shown = Shown(slot);
    platform::Object* view = shown && shown->View ? &shown->View->object() : nullptr;
    return view ? view->template GetComponent<ViewT>() : nullptr;
}

void LookAtScreens(platform::Scene& scene, LaidOutUI& ui, TopDownSight& sight) {
    if (InScene<LevelStartUISystem>(scene))
        if (auto* view = ShownView<LevelStartUIView>(LevelStartUISystem::Data().UiObj))
            sight.start = ui.PressPoint(view->ButtonStart);
    if (InScene<LevelCompleteUISystem>(scene))
        if (auto* view = ShownView<LevelCompleteView>(LevelCompleteUISystem::Data().UiObj))
            sight.continueLevel = ui.PressPoint(view->buttonContinue);
    if (InScene<LevelFailUISystem>(scene))
        if (auto* view = ShownView<LevelFailView>(LevelFailUISystem::Data().UiObj))
            sight.replay = ui.PressPoint(view->buttonReplay);
    if (InScene<LevelProgressUISystem>(scene)) sight.playing = Shown(LevelProgressUISystem::Data().UiObj) != nullptr;
}

} // namespace

bool SeenCone::Contains(Vec2 point) const {
    // Each neighbouring pair on the arc makes a triangle with the centre: 5 vertices give 0-1-2,
    // 0-2-3 and 0-3-4. Adding to `i` rather than subtracting from the unsigned size keeps an empty
    // fan out of the loop.
    for (std::size_t i = 1; i + 1 < fan.size(); ++i)
        if (InTriangle(point, fan[0], fan[i], fan[i + 1])) return true;
    return false;
}

bool TopDownSight::InAnyCone(Vec2 point) const {
    for (const SeenCone& cone : cones)
        if (cone.Contains(point)) return true;
    return false;
}

std::optional<Vec2> TopDownSight::TapPoint(Vec2 floor) const {
    // The floor is taken to lie at height 0.
    Vec3 p = camera.WorldToScreenPoint(Vec3(floor.x, 0, floor.y));
    Vec2 point{p.x, p.y};
    // A point behind the camera can still project to pixels on the screen, so depth is checked as
    // well.
    if (p.z <= 0 || !InsideScreen(point, screen)) return {};
    for (const platform::Rect& r : uiRects)
        if (r.Contains(point)) return {};
    return point;
}

bool IsTopDown(platform::Scene& scene) {
    return InScene<TopDownSystem>(scene);
}

TopDownSight LookTopDown(platform::Scene& scene, Vec2 screen) {
    TopDownSight sight;
    sight.screen = screen;
    LaidOutUI ui;
    platform::BuildUIFrame(scene, screen, ui.frame);
    // Graphics that are not raycast targets let a press through, so they do not block the floor.
    for (const platform::UIHitTarget& target : ui.frame.hitTargets)
        if (target.raycastTarget) sight.uiRects.push_back(target.screen);
    LookAtScreens(scene, ui, sight);

    if (InScene<CameraSystem>(scene))
        if (CameraObject* rig = CameraSystem::Data().CameraObject.Get()) {
            std::string problem;
            if (platform::Camera* camera = rig->UsableCamera(problem)) sight.camera = camera->Snapshot();
        }
    if (auto* heroes = scene.FindFirst<HeroFeature>())
        if (HeroComponent* hero = heroes->Data.currentHero.Get()) {
            sight.hero = Floor(hero->transform().position());
            sight.heroState = hero->State;
        }
    if (auto* guards = scene.FindFirst<EnemiesFeature>())
        for (const platform::Ref<EnemyObject>& ref : guards->Data.enemies) {
            const EnemyObject* guard = ref.Get();
            // Skipping here also leaves out a dead guard's cones, which are gathered further down.
            if (!guard || guard->state == EnemyState::Die) continue;
            SeenGuard seen;
            seen.name = guard->object().name();
            seen.position = Floor(guard->transform().position());
            Vec3 f = guard->transform().forward();
            Vec2 forward{f.x, f.z};
            float length = std::sqrt(forward.x * forward.x + forward.y * forward.y);
            // A guard facing almost straight up or down has no floor direction and keeps the
            // default (0, 1). Otherwise the tilt is taken out: (0.3, 0.4) has length 0.5 and
            // becomes (0.6, 0.8).
            if (length > 1e-4f) seen.forward = forward / length;
            seen.alarmed = guard->state == EnemyState::Alarm || guard->state == EnemyState::Attack;
            sight.guards.push_back(seen);
            std::vector<SectorVision*> cones;
            guard->object().GetComponentsInChildren(cones);
            // A cone that is switched off is not drawn, so it must not close off any ground.
            for (const SectorVision* cone : cones)
                if (cone->object().activeInHierarchy()) sight.cones.push_back(ConeOf(*cone));
        }
    return sight;
}

} // namespace game::bot
