/*
 * Advances a walker along a PathComponent's points by one step per call and tells the caller when
 * the last point is reached. All progress is kept in the path's own index and position, so the
 * caller passes the same path again until Arrived comes back.
 */
#include "topdown/walk_step.h"

namespace game {

void FacePoint(platform::Transform& walker, platform::Vec3 point) {
    const platform::Vec3 direction = point - walker.position();
    if (platform::Length(direction) < 1e-6f) return;
    walker.SetRotation(platform::LookRotation(direction, platform::axis::Up));
}

WalkResult WalkAlongPath(platform::Transform& walker, PathComponent& path, float step) {
    const std::size_t count = path.points.size();
    if (path.index < 0 || std::size_t(path.index) >= count) {
        path.position = 0;
        return WalkResult::Arrived;
    }
    FacePoint(walker, path.points[std::size_t(path.index)]);
    // A path of zero length is walked in no time.
    path.position = path.length > 0 ? path.position - step / path.length : 0.0f;
    const platform::Vec3 target = path.points[std::size_t(path.index)];
    const float d = platform::Distance(walker.position(), target);
    // With a step of 0.5 and 0.2 left to the point, the walker is put on it, turned, and moves the
    // remaining 0.3.
    if (step > d) {
        walker.SetPosition(target);
        path.index += 1;
        if (std::size_t(path.index) >= count) {
            path.position = 0;
            return WalkResult::Arrived;
        }
        FacePoint(walker, path.points[std::size_t(path.index)]);
        step -= d;
    }
    walker.Translate(platform::axis::Forward * step, platform::Space::Self);
    return WalkResult::Walking;
}

} // namespace game
