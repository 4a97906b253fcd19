#include "platform/render/trail.h"

namespace platform {

void Trail::Update(Vec3 head, float now) {
    _now = now;
    while (!_points.empty() && now - _points.front().born > time)
        _points.pop_front();
    if (!emitting) return;
    // The newest point rides on the head until the head has moved far enough from the one before it;
    // then it is left behind and a new head point starts.
    if (_points.size() >= 2 && Distance(_points[_points.size() - 2].position, head) < minVertexDistance) {
        _points.back() = {head, now};
        return;
    }
    if (_points.empty()) _points.push_back({head, now});
    _points.push_back({head, now});
}

} // namespace platform
