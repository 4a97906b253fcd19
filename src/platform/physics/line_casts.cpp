/*
 * Casts a batch of segments in one scene's physics world, adding to a process-wide tally.
 */
#include "platform/physics/line_casts.h"

#include "platform/physics/physics_components.h"

namespace platform {

namespace {
uint64_t g_lineCasts = 0;
} // namespace

int LinecastAll(Scene& scene, std::span<const LineCast> lines, std::span<LineCastHit> hits, LayerMask mask) {
    PhysicsModule& physics = scene.Module<PhysicsModule>();
    physics.Sync();
    const TriggerQuery triggers = Physics::queriesHitTriggers() ? TriggerQuery::Collide : TriggerQuery::Ignore;
    int count = 0;
    RaycastHit raw;
    // Spans of unequal length are cut to the shorter: 5 lines with 3 hits cast 3.
    const std::size_t n = std::min(lines.size(), hits.size());
    for (std::size_t i = 0; i < n; ++i) {
        hits[i].hit = physics.world.Linecast(lines[i].start, lines[i].end, raw, mask, triggers);
        if (hits[i].hit) {
            // A miss leaves the caller's old point, valid only where hit is true.
            hits[i].point = raw.point;
            ++count;
        }
    }
    // Misses count too.
    g_lineCasts += n;
    return count;
}

uint64_t LinecastAllCount() {
    return g_lineCasts;
}

} // namespace platform
