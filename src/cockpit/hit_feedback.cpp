#include "cockpit/hit_feedback.h"

#include <algorithm>
#include <cmath>

namespace game::HitFeedback {

Side SideOf(platform::Vec3 eye, platform::Vec3 forward, platform::Vec3 source) {
    platform::Vec2 ahead(forward.x, forward.z);
    platform::Vec2 to(source.x - eye.x, source.z - eye.z);
    if (glm::length(ahead) < 1e-6f || glm::length(to) < 1e-6f) return Side::Front;
    // Degrees from the view, positive to the right (x right, z forward: a positive yaw turns right).
    float angle = glm::degrees(std::atan2(ahead.y * to.x - ahead.x * to.y, glm::dot(ahead, to)));
    if (std::fabs(angle) <= 45) return Side::Front;
    if (std::fabs(angle) >= 135) return Side::Behind;
    return angle > 0 ? Side::Right : Side::Left;
}

bool HullCritical(float health, float full) {
    return full > 0 && health > 0 && health / full < CriticalFraction;
}

UnitObject* NearestMovingUnit(const std::vector<platform::Ref<UnitObject>>& units, platform::Vec3 position,
                              float range) {
    UnitObject* nearest = nullptr;
    float best = range;
    for (const auto& ref : units) {
        UnitObject* unit = ref.Get();
        if (!unit || unit->IsDie || !unit->Preset || unit->Preset->SpeedMove == 0) continue;
        float d = platform::Distance(unit->transform().position(), position);
        if (d < best) {
            best = d;
            nearest = unit;
        }
    }
    return nearest;
}

platform::Vec2 EdgeMarker(platform::Vec3 screen, platform::Vec2 size, float margin) {
    platform::Vec2 low(margin), high = size - platform::Vec2(margin);
    platform::Vec2 point(screen.x, screen.y);
    bool inView =
        screen.z > 0 && point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y;
    if (inView) return point;
    platform::Vec2 centre = size * 0.5f;
    platform::Vec2 offset = point - centre;
    if (screen.z <= 0) offset = -offset; // the projection of a point behind the eye comes out mirrored
    if (glm::length(offset) < 1e-3f) offset = {0, -1}; // straight behind: the bottom edge
    // Along the offset until the first edge of the inner rectangle.
    platform::Vec2 half = centre - platform::Vec2(margin);
    float scale = std::min(std::fabs(offset.x) > 1e-6f ? half.x / std::fabs(offset.x) : 1e9f,
                           std::fabs(offset.y) > 1e-6f ? half.y / std::fabs(offset.y) : 1e9f);
    return centre + offset * scale;
}

} // namespace game::HitFeedback
