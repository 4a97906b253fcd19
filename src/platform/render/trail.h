#pragma once
// A ribbon through an object's recent positions. The owner feeds the head position once per frame;
// points older than `time` drop off the tail, so a trail that stops moving fades out by itself.
#include "platform/math/math.h"

#include <deque>

namespace platform {

class Trail {
  public:
    float time = 0.25f;           // seconds a point lives
    float startWidth = 0.15f;     // world units at the head...
    float endWidth = 0.0f;        // ...narrowing to this at the tail
    Color startColor{1, 1, 1, 1}; // multiplies the material colour, head to tail
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f; // world units the head moves before a new point is kept
    bool emitting = true;           // false: no new points, existing ones still age out

    struct Point {
        Vec3 position;
        float born; // seconds on the owner's clock
    };

    // `now` is the owner's clock in seconds; it must not run backwards between calls except after Clear.
    void Update(Vec3 head, float now);
    void Clear() { _points.clear(); }
    const std::deque<Point>& Points() const { return _points; }
    float Now() const { return _now; }
    // 0 at the head, 1 at the end of life.
    float Age01(const Point& p) const { return time > 0 ? Clamp01((_now - p.born) / time) : 1.0f; }

  private:
    std::deque<Point> _points; // oldest first; the last one follows the head
    float _now = 0;
};

} // namespace platform
