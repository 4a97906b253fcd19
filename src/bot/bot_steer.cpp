#include "bot/bot_steer.h"

#include <algorithm>
#include <cmath>

namespace game::bot {

using platform::Vec2;

const SeenUnit* ChooseTarget(const std::vector<SeenUnit>& units, const std::string& current) {
    // Ranked: on the screen, then in front of the camera, then behind it; nearer first within a rank.
    auto rank = [](const SeenUnit& u) { return u.onScreen ? 0 : u.depth > 0 ? 1 : 2; };
    auto better = [&](const SeenUnit& a, const SeenUnit& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return std::fabs(a.depth) < std::fabs(b.depth);
    };
    auto best = std::min_element(units.begin(), units.end(), better);
    if (best == units.end()) return nullptr;
    auto kept = std::find_if(units.begin(), units.end(), [&](const SeenUnit& u) {
        return !current.empty() && u.name == current && u.onScreen;
    });
    if (kept != units.end() && !(best->depth < kept->depth * SwitchNearer)) return &*kept;
    return &*best;
}

Vec2 SteerStep(Vec2 finger, Vec2 aim, Vec2 target, Vec2 screen) {
    Vec2 next = finger + (target - aim) * SteerGain;
    // A finger stays a pixel inside the screen's edge.
    return {std::clamp(next.x, 1.0f, screen.x - 1), std::clamp(next.y, 1.0f, screen.y - 1)};
}

bool NeedsRegrip(float deflection, Vec2 aim, Vec2 target, Vec2 screen) {
    constexpr float Saturated = 0.999f; // the stick's length is cut back to 1 each frame
    Vec2 gap = target - aim;
    float tolerance = OnTargetFraction * std::min(screen.x, screen.y);
    return deflection >= Saturated && std::sqrt(gap.x * gap.x + gap.y * gap.y) > tolerance;
}

} // namespace game::bot
