#include "platform/bezier/bezier.h"

#include <algorithm>
#include <cmath>

namespace platform {

Vec3 BezierSegment::Evaluate(float t) const {
    float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

Vec3 BezierSegment::Derivative(float t) const {
    float u = 1 - t;
    return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

namespace {

constexpr float Epsilon = 1e-5f;

// Knot interval of the centripetal parametrisation: the square root of the chord length.
float Knot(Vec3 a, Vec3 b) {
    return std::max(std::sqrt(Distance(a, b)), Epsilon);
}

struct Sample {
    Vec3 position;
    Vec3 tangent;
    float along; // arc length from the start
};

Vec3 Right(Vec3 tangent) {
    return Cross(axis::Up, tangent);
}

// Whether the quad of a strip of half-width w between two samples folds: either edge of the strip
// (or its centre line) would run backwards against the direction of travel at one of its ends.
bool Folds(const Sample& a, const Sample& b, float w) {
    Vec3 d = b.position - a.position;
    if (Length(d) < Epsilon) return true;
    Vec3 spread = Right(b.tangent) - Right(a.tangent);
    for (float side : {-1.0f, 0.0f, 1.0f}) {
        Vec3 edge = d + side * w * spread;
        if (Dot(edge, a.tangent) <= 0 || Dot(edge, b.tangent) <= 0) return true;
    }
    return false;
}

} // namespace

std::vector<BezierSegment> CatmullRomSegments(std::span<const Vec3> input) {
    std::vector<Vec3> p;
    p.reserve(input.size());
    for (Vec3 v : input)
        if (p.empty() || Distance(p.back(), v) > Epsilon) p.push_back(v);
    std::vector<BezierSegment> out;
    if (p.size() < 2) return out;
    out.reserve(p.size() - 1);
    const std::size_t n = p.size();
    auto at = [&](std::ptrdiff_t i) -> Vec3 {
        if (i < 0) return 2.0f * p[0] - p[1];
        if (i >= std::ptrdiff_t(n)) return 2.0f * p[n - 1] - p[n - 2];
        return p[std::size_t(i)];
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Vec3 q0 = at(std::ptrdiff_t(i) - 1), q1 = p[i], q2 = p[i + 1], q3 = at(std::ptrdiff_t(i) + 2);
        float d0 = Knot(q0, q1), d1 = Knot(q1, q2), d2 = Knot(q2, q3);
        // Tangents of the non-uniform Catmull-Rom spline at q1 and q2, over the segment's own interval.
        Vec3 m1 = d1 * ((q1 - q0) / d0 - (q2 - q0) / (d0 + d1) + (q2 - q1) / d1);
        Vec3 m2 = d1 * ((q2 - q1) / d1 - (q3 - q1) / (d1 + d2) + (q3 - q2) / d2);
        out.push_back({q1, q1 + m1 / 3.0f, q2 - m2 / 3.0f, q2});
    }
    return out;
}

VertexPath SampleCurve(std::span<const Vec3> points, const BezierSampling& sampling) {
    VertexPath path;
    std::vector<BezierSegment> segments = CatmullRomSegments(points);
    if (segments.empty()) return path;

    const float spacing = std::max(sampling.spacing, 0.01f);
    std::vector<Sample> dense;
    auto tangentAt = [](const BezierSegment& s, float t) {
        Vec3 d = s.Derivative(t);
        return Length(d) > Epsilon ? Normalize(d) : Normalize(s.p3 - s.p0);
    };
    dense.push_back({segments[0].p0, tangentAt(segments[0], 0), 0});
    for (const BezierSegment& s : segments) {
        // The control polygon is never shorter than the curve, so this never under-samples.
        float estimate = Distance(s.p0, s.p1) + Distance(s.p1, s.p2) + Distance(s.p2, s.p3);
        int steps = std::clamp(int(std::ceil(estimate / spacing)), 1, std::max(sampling.maxStepsPerSegment, 1));
        for (int j = 1; j <= steps; ++j) {
            float t = float(j) / float(steps);
            Vec3 position = s.Evaluate(t);
            float along = dense.back().along + Distance(dense.back().position, position);
            dense.push_back({position, tangentAt(s, t), along});
        }
    }

    // Thinning: each new sample is joined to the latest kept one whose quad with it does not fold,
    // looking back only over a short stretch (a corner); a sample that folds with all of those is
    // dropped instead.
    const float w = std::max(sampling.foldWidth, 0.0f);
    const float reach = 6 * w + 2 * spacing;
    std::vector<Sample> kept;
    kept.reserve(dense.size());
    kept.push_back(dense.front());
    for (std::size_t i = 1; i < dense.size(); ++i) {
        const Sample& b = dense[i];
        const bool last = i + 1 == dense.size();
        std::size_t k = kept.size() - 1;
        while (k > 0 && Folds(kept[k], b, w) && Distance(kept[k].position, b.position) < reach)
            --k;
        if (!Folds(kept[k], b, w) || last) {
            kept.resize(k + 1);
            kept.push_back(b);
        }
    }

    const float total = dense.back().along;
    path.length = total;
    path.positions.reserve(kept.size());
    path.tangents.reserve(kept.size());
    path.times.reserve(kept.size());
    for (const Sample& s : kept) {
        path.positions.push_back(s.position);
        path.tangents.push_back(s.tangent);
        path.times.push_back(total > 0 ? s.along / total : 0.0f);
    }
    path.times.back() = 1;
    return path;
}

} // namespace platform
