#include "platform/render/ground_decal.h"

#include <algorithm>
#include <cmath>

namespace platform {

void GroundDecal::Describe(TypeBuilder<GroundDecal>& t) {
    t.Field("radius", &GroundDecal::radius).Range(0, 100000);
    t.Field("color", &GroundDecal::color).Range(0, 1);
}

void KeepNearestDecals(std::vector<DecalItem>& out, Vec3 eye) {
    const Vec2 e(eye.x, eye.z);
    auto gap = [&](const DecalItem& d) { return std::max(glm::length(d.centre - e) - d.radius, 0.0f); };
    std::stable_sort(out.begin(), out.end(),
                     [&](const DecalItem& a, const DecalItem& b) { return gap(a) < gap(b); });
    if (out.size() > MaxDecalsPerFrame) out.resize(MaxDecalsPerFrame);
}

uint32_t DecalsReaching(std::span<const DecalItem> decals, Vec3 centre, float radius) {
    uint32_t mask = 0;
    const Vec2 c(centre.x, centre.z);
    for (size_t i = 0; i < decals.size() && i < 32; ++i)
        if (glm::length(decals[i].centre - c) < decals[i].radius + radius) mask |= 1u << i;
    return mask;
}

float DecalFarthestAlong(const DecalItem& decal, Vec3 eye, Vec3 forward, float yMin, float yMax) {
    // A linear function's largest value over an upright cylinder: the circle's farthest point in
    // x, z and the end of the height range that lies ahead.
    const Vec2 f(forward.x, forward.z);
    return glm::dot(decal.centre - Vec2(eye.x, eye.z), f) + decal.radius * glm::length(f) +
           forward.y * ((forward.y > 0.0f ? yMax : yMin) - eye.y);
}

} // namespace platform
