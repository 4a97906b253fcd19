/*
 * Follows one pointer press over several frames and turns a tap into a point on the floor. OnFrame
 * keeps the press in the _pressed, _dragged and _pressOverUI flags, and at release asks
 * ScreenPointToMap for the floor point, which in turn aims through whichever camera GameCamera
 * finds.
 */
#include "topdown/hero_input_logic.h"

#include "platform/input/input_module.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "view/camera_feature.h"
#include "platform/app/optional_reference.h"

#include <algorithm>

namespace game {

void HeroInputLogic::Describe(platform::TypeBuilder<HeroInputLogic>& t) {
    t.RuntimeField("_heroFeature", &HeroInputLogic::_heroFeature);
}

void HeroInputLogic::OnCreate() {
    _heroFeature = GetComponent<HeroFeature>();
    platform::Present(_heroFeature, this, "HeroFeature");
    _cameraSystem = scene().FindFirst<CameraSystem>();
}

platform::Camera* HeroInputLogic::GameCamera() const {
    if (_cameraSystem) { // a scene without the game's camera rig aims through its main camera
        std::string problem;
        if (CameraObject* rig = CameraSystem::Data().CameraObject.Get())
            if (platform::Camera* camera = rig->UsableCamera(problem)) return camera;
    }
    return platform::Camera::Main();
}

bool HeroInputLogic::ScreenPointToMap(platform::Vec2 screenPoint, platform::Vec3& point) const {
    platform::Camera* camera = GameCamera();
    if (!camera) return false; // no camera in this scene
    platform::CameraRay ray = camera->ScreenPointToRay(platform::Vec3(screenPoint, 0));
    const float towards = platform::Dot(_floorNormal, ray.direction);
    if (towards >= -1e-6f) return false;
    // Solves the plane equation for t: from height 10 with direction (0, -0.8, 0.6), t is -10 /
    // -0.8 = 12.5, so the floor is met 7.5 units ahead.
    const float t = (_floorHeight - platform::Dot(_floorNormal, ray.origin)) / towards;
    // A camera below the floor and looking down would meet the plane behind itself.
    if (t < 0) return false;
    point = ray.origin + ray.direction * t;
    return true;
}

namespace {
bool OverUI(platform::Vec2 screenPoint) {
    platform::UIEventSystem* events = platform::UIEventSystem::Current();
    // The event system may have handed this press to a button that then hid itself.
    return events && (events->PressBeganOverUI() || events->IsOverUI(screenPoint));
}
} // namespace

void HeroInputLogic::OnFrame() {
    HeroFeature* feature = _heroFeature.Get();
    if (!feature) return; // logged at creation
    const platform::Input& input = scene().Module<platform::InputModule>().input();
    const platform::Vec2 pointer = input.PointerPosition();
    if (input.GetPointerDown()) {
        _pressed = true;
        _dragged = false;
        _pressPosition = pointer;
        _pressOverUI = OverUI(pointer);
    }
    if (!_pressed) return;
    const platform::Vec2 screen = input.ScreenSize();
    // On a 1920 by 1080 screen this is 32.4 pixels. The minimum of 1 keeps the threshold above
    // zero if the screen size reads as 0.
    const float slop = TapSlop * std::max(std::min(screen.x, screen.y), 1.0f);
    // Stays set until the next press, so a pointer that wanders off and comes back is still a
    // drag.
    if (glm::length(pointer - _pressPosition) > slop) _dragged = true;
    if (!input.GetPointerUp()) return;
    _pressed = false;
    platform::Vec3 point;
    if (_dragged || _pressOverUI || !ScreenPointToMap(pointer, point)) return;
    feature->Raise().TouchPointOnMap(point);
}

} // namespace game
