#pragma once
// Smooth open curves through a list of points, sampled into a vertex path for strips drawn along them
// (the top-down mode's walked paths).
//
// The curve is a centripetal Catmull-Rom spline (alpha 0.5) written as one cubic Bezier segment per
// pair of neighbouring points: it passes through every point in order, has no cusps or loops inside
// a segment however unevenly the points are spaced, and stays close to the polyline, so it never
// swings wide round a sharp corner of a navigation path. The two ends use mirrored phantom points,
// so the curve leaves the first point towards the second and arrives at the last from the one
// before.
//
// Sampling: the curve is walked in steps of about `spacing` world units (short segments get at least
// one step), then samples are thinned where a strip of half-width `foldWidth` would fold over itself:
// at a corner tighter than the strip, the cross-sections of two neighbouring samples would cross, so
// the inner ones are dropped until the strip turns the corner in one clean quad. The ends are always
// kept. Fractions of length are measured along the curve itself, not along the kept samples.
//
// Cost: O(total length / spacing) evaluations plus O(samples) for the thinning; no allocation beyond
// the output vectors (reserved once).
#include "platform/math/math.h"

#include <span>
#include <vector>

namespace platform {

// One cubic Bezier segment: p0 and p3 are points of the input, p1 and p2 its control points.
struct BezierSegment {
    Vec3 p0{0}, p1{0}, p2{0}, p3{0};
    Vec3 Evaluate(float t) const;
    Vec3 Derivative(float t) const;
};

// The sampled curve: parallel arrays, one entry per vertex, first vertex on the first point and the
// last on the last point.
struct VertexPath {
    std::vector<Vec3> positions;
    std::vector<Vec3> tangents; // unit, along the direction of travel
    std::vector<float> times;   // fraction of the curve's length at the vertex: 0 at the start, 1 at the end
    float length = 0;           // along the curve, world units
    int NumPoints() const { return static_cast<int>(positions.size()); }
};

struct BezierSampling {
    float spacing = 0.25f;   // world units between samples along the curve
    float foldWidth = 0.2f;  // half-width of the widest strip that must not fold; 0: no thinning
    int maxStepsPerSegment = 64;
};

// The Bezier segments of the centripetal Catmull-Rom spline through `points` (points.size() - 1 of
// them; none for fewer than two points). Repeated points are skipped.
std::vector<BezierSegment> CatmullRomSegments(std::span<const Vec3> points);

// Samples the curve through `points`. Fewer than two distinct points give an empty path.
VertexPath SampleCurve(std::span<const Vec3> points, const BezierSampling& sampling = {});

} // namespace platform
