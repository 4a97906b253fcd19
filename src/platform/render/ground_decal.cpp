#include "platform/render/ground_decal.h"

#include <algorithm>
#include <cmath>

namespace platform {

void GroundDecal::Describe(TypeBuilder<GroundDecal>& t) {
    t.Field("radius", &GroundDecal::radius).Range(0, 100000);
    t.Field("color", &GroundDecal::color).Range(0, 1);
}

std::vector<DecalItem> NearestDecals(std::span<const DecalItem> decals, Vec3 eye) {
    std::vector<DecalItem> out(decals.begin(), decals.end());
    const Vec2 e(eye.x, eye.z);
    auto gap = [&](const DecalItem& d) { return std::max(glm::length(d.centre - e) - d.radius, 0.0f); };
    std::stable_sort(out.begin(), out.end(),
                     [&](const DecalItem& a, const DecalItem& b) { return gap(a) < gap(b); });
    if (out.size() > MaxDecalsPerFrame) out.resize(MaxDecalsPerFrame);
    return out;
}

} // namespace platform
