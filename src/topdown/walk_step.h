#pragma once
// One frame of walking along a path, the same for the hero and the guards: face the current point,
// lower the path's remaining share by the step, pass at most one point (placing the walker exactly on
// it) and spend the rest of the step towards the next one, even past it (the next frame turns the
// walker back).
#include "topdown/path_feature.h"

namespace game {

enum class WalkResult { Walking, Arrived };

// Turns `walker` so that its forward axis (+z) points at `point`, world up kept up. Standing on the
// point keeps the facing.
void FacePoint(platform::Transform& walker, platform::Vec3 point);

// `step` in world units. Arrived: the last point was reached this frame and the path released
// (position 0); the walker stands on the last point.
WalkResult WalkAlongPath(platform::Transform& walker, PathComponent& path, float step);

} // namespace game
