#pragma once
// The rules behind the cockpit's combat feedback, apart from what draws it: which screen edge a hit
// flashes, when the hull counts as critical, which unit the proximity warning points at, and where
// a marker for a point sits on the screen.
#include "combat/combat_records.h"
#include "platform/math/math.h"

#include <vector>

namespace game::HitFeedback {

// The screen edge a shot is shown on: ahead is the top edge, behind the bottom one.
enum class Side { Front, Right, Behind, Left };

// Side of `source` seen from `eye` looking along `forward`, judged on the ground plane (height is
// ignored): within 45 degrees of the view it is Front, beyond 135 it is Behind.
Side SideOf(platform::Vec3 eye, platform::Vec3 forward, platform::Vec3 source);

// Below this fraction of full health the hull warning shows and sounds.
inline constexpr float CriticalFraction = 0.3f;
// A living mech with less than CriticalFraction of `full` health left (never a wreck at 0).
bool HullCritical(float health, float full);

// The nearest living unit that can move, within `range` of `position` (strictly), or null.
UnitObject* NearestMovingUnit(const std::vector<platform::Ref<UnitObject>>& units, platform::Vec3 position,
                              float range);

// A marker's place for a point projected to `screen` (pixels from the bottom-left, z the distance
// in front of the camera, negative behind) on a `size` screen: the point itself when it is in view,
// else pushed to the edge, `margin` pixels in, in the direction of the point (mirrored when behind).
platform::Vec2 EdgeMarker(platform::Vec3 screen, platform::Vec2 size, float margin);

} // namespace game::HitFeedback
