#pragma once
// The top-down camera: looks down on the level at a fixed angle. A map up to `wholeMapSize` cells a
// side is framed whole and the camera stands still; on a larger map the camera frames a square of
// that size around the hero and follows it, never showing past the map's edge.
#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace game {

class TopDownCameraLogic : public platform::Component {
  public:
    float pitch = 58;          // degrees below the horizon
    float yaw = 0;             // degrees; 0 looks north (+z)
    float wholeMapSize = 48;   // cells a side that one screen shows
    float margin = 1.5f;       // cells of border kept around what is framed
    float followRate = 4;      // per second: fraction of the gap to the hero closed (clamped to 1)
    // Fraction of the screen's height kept clear of the map at the bottom: the hero bar's band (its
    // top is 14-23% up the screen from 4:3 to 21:9, the canvas scaling with width and height).
    float bottomInset = 0.24f;

    void OnLateFrame() override;
    static void Describe(platform::TypeBuilder<TopDownCameraLogic>& t);

    // The distance along the view axis at which a camera with `lens`, turned by `rotation`, shows the
    // whole ground rectangle of `size` (x, z) centred on the point it looks at. Monotonic search: 32
    // projections of the four corners.
    static float FitDistance(platform::Vec2 size, platform::Quat rotation, const platform::RenderCamera& lens);
    // The same for the part of the screen above `bottomInset` of its height: the distance, and how
    // far the camera sinks along its own down axis so that the rectangle sits centred in that part.
    struct Framing {
        float distance = 0;
        float lower = 0;
    };
    static Framing Frame(platform::Vec2 size, platform::Quat rotation, const platform::RenderCamera& lens,
                         float bottomInset);
    // Where the camera looks on a map spanning [mapMin, mapMax] (x, z): the map's centre when it fits
    // within `view`, else `hero` kept `view` / 2 inside the map's edges on each axis.
    static platform::Vec2 LookPoint(platform::Vec2 mapMin, platform::Vec2 mapMax, platform::Vec2 view,
                                    platform::Vec2 hero);

  private:
    platform::Vec2 HeroPoint(platform::Vec2 fallback) const;
    bool _placed = false; // the first frame of a level jumps, later ones ease
    int32_t _levelIndex = -1;
    platform::Vec2 _look{0};
};

} // namespace game
