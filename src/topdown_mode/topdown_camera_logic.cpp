/*
 * Places the scene camera late in each frame so that the framed ground rectangle fits the screen
 * above the bottom inset. OnLateFrame takes the map's extent from TopDownData, chooses the size to
 * frame, eases _look towards the point LookPoint gives and has Frame search the distance and sink.
 * The searches move only a copy of the lens around the origin; the real transform is written once,
 * at the end.
 */
#include "topdown_mode/topdown_camera_logic.h"

#include "platform/render/render_components.h"
#include "topdown/hero_feature.h"
#include "topdown_mode/topdown_feature.h"
#include "view/camera_feature.h"

#include <algorithm>
#include <cmath>

namespace game {

using platform::Vec2;
using platform::Vec3;

void TopDownCameraLogic::Describe(platform::TypeBuilder<TopDownCameraLogic>& t) {
    t.Field("pitch", &TopDownCameraLogic::pitch);
    t.Field("yaw", &TopDownCameraLogic::yaw);
    t.Field("wholeMapSize", &TopDownCameraLogic::wholeMapSize);
    t.Field("margin", &TopDownCameraLogic::margin);
    t.Field("followRate", &TopDownCameraLogic::followRate);
    t.Field("bottomInset", &TopDownCameraLogic::bottomInset).Range(0, 0.5);
}

float TopDownCameraLogic::FitDistance(Vec2 size, platform::Quat rotation, const platform::RenderCamera& lens) {
    Vec3 forward = platform::Rotate(rotation, platform::axis::Forward);
    platform::RenderCamera cam = lens;
    cam.rotation = rotation;
    auto fits = [&](float d) {
        cam.position = -forward * d; // looking at the origin
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) {
                Vec3 p = cam.WorldToScreenPoint(Vec3(sx * size.x, 0, sz * size.y));
                // Depth is tested too, because a corner at or behind the near plane has no usable
                // screen position.
                if (p.z <= cam.nearClip || p.x < 0 || p.y < 0 || p.x > cam.pixelWidth || p.y > cam.pixelHeight)
                    return false;
            }
        return true;
    };
    // Each round halves the gap between a distance taken as too near and one taken as far enough.
    // hi moves only to distances that passed, so the result fits; if none passes, it stays 4096.
    float lo = 0.5f, hi = 4096;
    for (int i = 0; i < 32; ++i) {
        float mid = 0.5f * (lo + hi);
        (fits(mid) ? hi : lo) = mid;
    }
    return hi;
}

TopDownCameraLogic::Framing TopDownCameraLogic::Frame(Vec2 size, platform::Quat rotation,
                                                       const platform::RenderCamera& lens, float bottomInset) {
    if (bottomInset <= 0) return {FitDistance(size, rotation, lens), 0};
    Vec3 forward = platform::Rotate(rotation, platform::axis::Forward);
    Vec3 up = platform::Rotate(rotation, platform::axis::Up);
    platform::RenderCamera cam = lens;
    cam.rotation = rotation;
    float h = float(cam.pixelHeight), low = bottomInset * h;
    // With a 60 degree field of view and 1080 pixels of height this is about 935, so at depth 50
    // one unit covers about 19 pixels.
    float pixelsPerUnit = h / (2 * std::tan(cam.fieldOfView * platform::Deg2Rad * 0.5f)); // at depth 1
    // Lowering the camera raises the picture: by about pixelsPerUnit / depth pixels per unit, the
    // depth taken at the look point. The check after the move is exact, so a rough lift only costs
    // a little distance.
    auto place = [&](float d) {
        // Starts again from the unlowered position, so one trial's sink does not add to the next.
        cam.position = -forward * d;
        float top = -1e30f, bottom = 1e30f;
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) {
                float y = cam.WorldToScreenPoint(Vec3(sx * size.x, 0, sz * size.y)).y;
                top = std::max(top, y);
                bottom = std::min(bottom, y);
            }
        // The gap between the middle of the free band and the middle of the corners. With h 1000
        // and low 240 the band's middle is 620; corners from 300 to 700 have theirs at 500, so the
        // picture must rise by 120.
        float raise = 0.5f * (low + h) - 0.5f * (top + bottom); // pixels
        float lower = raise * d / pixelsPerUnit;
        cam.position -= up * lower;
        return lower;
    };
    auto fits = [&](float d) {
        place(d);
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) {
                Vec3 p = cam.WorldToScreenPoint(Vec3(sx * size.x, 0, sz * size.y));
                if (p.z <= cam.nearClip || p.x < 0 || p.y < low || p.x > cam.pixelWidth || p.y > h) return false;
            }
        return true;
    };
    float lo = 0.5f, hi = 4096;
    for (int i = 0; i < 32; ++i) {
        float mid = 0.5f * (lo + hi);
        (fits(mid) ? hi : lo) = mid;
    }
    // The last trial may have been another distance, so the sink is computed again for the one
    // returned.
    return {hi, place(hi)};
}

Vec2 TopDownCameraLogic::LookPoint(Vec2 mapMin, Vec2 mapMax, Vec2 view, Vec2 hero) {
    Vec2 look;
    for (int axis = 0; axis < 2; ++axis) {
        float lo = mapMin[axis], hi = mapMax[axis];
        // Each axis is decided alone. A map from -1.5 to 61.5 with a view of 51 keeps the look
        // point within 24 to 36, so a hero at 10 gives 24. This test also keeps the clamp's lower
        // bound from exceeding its upper one.
        if (hi - lo <= view[axis]) look[axis] = 0.5f * (lo + hi);
        else look[axis] = std::clamp(hero[axis], lo + 0.5f * view[axis], hi - 0.5f * view[axis]);
    }
    return look;
}

// The hero's ground point, or `fallback` without a hero.
Vec2 TopDownCameraLogic::HeroPoint(Vec2 fallback) const {
    auto* heroes = scene().FindFirst<HeroFeature>();
    HeroComponent* hero = heroes ? heroes->Data.currentHero.Get() : nullptr;
    if (!hero) return fallback;
    Vec3 p = hero->transform().position();
    return {p.x, p.z};
}

void TopDownCameraLogic::OnLateFrame() {
    CameraObject* rig = CameraSystem::Data().CameraObject.Get();
    CameraRef* ref = rig ? rig->Ref.Get() : nullptr;
    platform::Camera* camera = ref ? ref->camera.Get() : nullptr;
    if (!camera) return; // no camera rig in this scene
    const TopDownData& data = TopDownSystem::Data();
    if (data.levelIndex != _levelIndex) {
        _levelIndex = data.levelIndex;
        _placed = false;
    }
    // The map with its border; on a larger map, a square of wholeMapSize cells around the hero.
    Vec2 mapMin = data.mapMin - Vec2(margin), mapMax = data.mapMax + Vec2(margin);
    Vec2 mapSize = mapMax - mapMin;
    // mapSize already includes the border, so the limit must too: 48 cells and 1.5 on both sides
    // make 51.
    Vec2 view(std::min(mapSize.x, wholeMapSize + 2 * margin), std::min(mapSize.y, wholeMapSize + 2 * margin));
    Vec2 look = LookPoint(mapMin, mapMax, view, HeroPoint(0.5f * (mapMin + mapMax)));
    // At rate 4 and 60 frames a second about 7% of the gap closes per frame; the upper clamp stops
    // a frame longer than 0.25 s from overshooting.
    float t = _placed ? std::clamp(followRate * scene().time().deltaTime, 0.0f, 1.0f) : 1.0f;
    _look += (look - _look) * t;
    _placed = true;

    platform::Quat rotation = platform::Euler(pitch, yaw, 0);
    Framing framing = Frame(view, rotation, camera->Snapshot(), bottomInset);
    Vec3 forward = platform::Rotate(rotation, platform::axis::Forward);
    Vec3 up = platform::Rotate(rotation, platform::axis::Up);
    platform::Transform& transform = camera->transform();
    // The same offsets Frame worked out around the origin, moved to the look point; _look.y is
    // world z.
    transform.SetPosition(Vec3(_look.x, 0, _look.y) - forward * framing.distance - up * framing.lower);
    transform.SetRotation(rotation);
}

} // namespace game
