#pragma once
// Many line casts at once against the current state of a scene's colliders: the components are
// synced once for the whole batch instead of once per line, which is what makes a fan of 45 casts
// (a guard's vision cone) cost about as much as 45 bare Bullet ray tests.
#include "platform/physics/physics.h"

#include <cstdint>
#include <span>

namespace platform {

class Scene;

struct LineCast {
    Vec3 start{0};
    Vec3 end{0};
};

struct LineCastHit {
    bool hit = false;
    Vec3 point{0}; // the first hit on the segment from start to end
};

// Casts every line of `lines` into the hit of the same index (hits.size() must equal lines.size()).
// Returns how many hit. Triggers are hit as Physics::queriesHitTriggers() says, like the single casts.
int LinecastAll(Scene& scene, std::span<const LineCast> lines, std::span<LineCastHit> hits,
                LayerMask mask = DefaultRaycastLayers);

// Lines cast through LinecastAll since the process started: tests count what a feature costs.
uint64_t LinecastAllCount();

} // namespace platform
