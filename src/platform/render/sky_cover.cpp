#include "platform/render/sky_cover.h"

#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Kind = SkyOccluderShape::Kind;

// Positions closer than this share a vertex (meshes repeat corners per face, each with its own
// normal, and a box's faces work the same corner out along different sums). Relative to the mesh's size.
constexpr float WeldFraction = 1e-5f;
// Clip-space depth kept clear of the far plane: depth rounded to the buffer's 1.0 loses to the sky,
// which sits there, so a mesh that close to the far plane is not trusted to hide it. 64 steps of a
// 24-bit buffer, in clip-space units (twice the window's).
constexpr float FarMargin = 128.0f / 16777216.0f;
// Pixels kept between an outline and the pixel centres it is trusted to cover: rounding in the
// vertex transform and the rasteriser's edge rules.
constexpr float EdgeMargin = 1.0f;

struct WeldKey {
    int64_t x, y, z;
    bool operator==(const WeldKey&) const = default;
};
struct WeldHash {
    size_t operator()(const WeldKey& k) const {
        return static_cast<size_t>(k.x * 73856093) ^ static_cast<size_t>(k.y * 19349663) ^
               static_cast<size_t>(k.z * 83492791);
    }
};

float Cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Counter-clockwise hull (Andrew's monotone chain) into `hull`, leaving out points within `tolerance`
// of the line through their neighbours; sorts `points`.
void Hull2D(std::vector<Vec2>& points, std::vector<Vec2>& hull, float tolerance = 0) {
    hull.clear();
    std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return;
    hull.resize(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross2(hull[k - 1] - hull[k - 2], points[i] - hull[k - 2]) <=
                             tolerance * glm::length(points[i] - hull[k - 2]))
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross2(hull[k - 1] - hull[k - 2], points[i] - hull[k - 2]) <=
                                 tolerance * glm::length(points[i] - hull[k - 2]))
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
}

// The sub-mesh's triangles as welded vertex numbers, degenerate ones dropped.
struct Welded {
    std::vector<Vec3> positions;
    std::vector<uint32_t> triangles;
};

bool Weld(const Mesh& mesh, const std::vector<uint32_t>& indices, float cell, Welded& out) {
    const auto& v = mesh.Vertices();
    std::unordered_map<WeldKey, uint32_t, WeldHash> ids;
    std::unordered_map<uint32_t, uint32_t> byIndex;
    auto id = [&](uint32_t index) {
        auto [at, fresh] = byIndex.try_emplace(index, 0);
        if (!fresh) return at->second;
        const Vec3 p = v[index];
        const WeldKey key{std::llround(p.x / cell), std::llround(p.y / cell), std::llround(p.z / cell)};
        auto [w, added] = ids.try_emplace(key, static_cast<uint32_t>(out.positions.size()));
        if (added) out.positions.push_back(p);
        return at->second = w->second;
    };
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = id(indices[i]), b = id(indices[i + 1]), c = id(indices[i + 2]);
        if (a == b || b == c || a == c) continue;
        out.triangles.insert(out.triangles.end(), {a, b, c});
    }
    return !out.triangles.empty();
}

// Directed edges a -> b with no b -> a to cancel them (each counted as often as it is unmatched).
std::vector<std::pair<uint32_t, uint32_t>> OpenEdges(const std::vector<uint32_t>& triangles) {
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    edges.reserve(triangles.size());
    for (size_t i = 0; i < triangles.size(); i += 3)
        for (int e = 0; e < 3; ++e) edges.emplace_back(triangles[i + e], triangles[i + (e + 1) % 3]);
    std::sort(edges.begin(), edges.end());
    std::vector<std::pair<uint32_t, uint32_t>> open;
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        while (j < edges.size() && edges[j] == edges[i]) ++j;
        const auto reverse = std::make_pair(edges[i].second, edges[i].first);
        const auto range = std::equal_range(edges.begin(), edges.end(), reverse);
        for (auto n = static_cast<ptrdiff_t>(j - i) - (range.second - range.first); n > 0; --n) open.push_back(edges[i]);
        i = j;
    }
    return open;
}

SkyOccluderShape Flat(const Welded& m, Vec3 origin, Vec3 normal, float tolerance) {
    const Vec3 u = Normalize(m.positions[m.triangles[1]] - m.positions[m.triangles[0]]);
    const Vec3 v = Cross(normal, u);
    std::vector<Vec2> p(m.positions.size());
    for (size_t i = 0; i < p.size(); ++i) p[i] = Vec2(Dot(m.positions[i] - origin, u), Dot(m.positions[i] - origin, v));
    float area = 0;
    int winding = 0;
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        const Vec2 a = p[m.triangles[i]], b = p[m.triangles[i + 1]], c = p[m.triangles[i + 2]];
        const float twice = Cross2(b - a, c - a);
        if (std::fabs(twice) <= tolerance * tolerance) continue;
        const int sign = twice > 0 ? 1 : -1;
        if (winding != 0 && sign != winding) return {}; // folded over itself, or seen from both sides
        winding = sign;
        area += std::fabs(twice) * 0.5f;
    }
    std::vector<Vec2> points = p, hull;
    Hull2D(points, hull, tolerance);
    if (hull.empty() || winding == 0) return {};
    float hullArea = 0;
    for (size_t i = 0; i < hull.size(); ++i) hullArea += Cross2(hull[i], hull[(i + 1) % hull.size()]) * 0.5f;
    // One winding, the area of the outline, and no open edge inside it: the triangles tile the
    // outline once, with no hole (the winding number is 1 everywhere inside).
    if (std::fabs(area - hullArea) > 1e-4f * hullArea) return {};
    for (const auto& [a, b] : OpenEdges(m.triangles)) {
        const Vec2 mid = (p[a] + p[b]) * 0.5f;
        bool onOutline = false;
        for (size_t i = 0; i < hull.size() && !onOutline; ++i) {
            const Vec2 e0 = hull[i], e1 = hull[(i + 1) % hull.size()];
            onOutline = std::fabs(Cross2(e1 - e0, mid - e0)) <= tolerance * glm::length(e1 - e0);
        }
        if (!onOutline) return {};
    }
    if (winding < 0) std::reverse(hull.begin(), hull.end());
    SkyOccluderShape shape{Kind::Flat, {}};
    for (Vec2 h : hull) shape.corners.push_back(origin + u * h.x + v * h.y);
    return shape;
}

SkyOccluderShape Solid(const Welded& m, float tolerance) {
    if (!OpenEdges(m.triangles).empty()) return {}; // a hole or a flipped face
    Vec3 centroid(0);
    for (const Vec3& q : m.positions) centroid += q;
    centroid /= static_cast<float>(m.positions.size());
    std::vector<Vec4> planes; // unit normal, offset
    int side = 0;
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        const Vec3 a = m.positions[m.triangles[i]];
        const Vec3 n = Cross(m.positions[m.triangles[i + 1]] - a, m.positions[m.triangles[i + 2]] - a);
        const float length = Length(n);
        if (length <= tolerance * tolerance) continue;
        const Vec3 unit = n / length;
        const int s = Dot(unit, centroid - a) < 0 ? 1 : -1; // 1: wound outwards
        if (side != 0 && s != side) return {};
        side = s;
        for (const Vec3& q : m.positions)
            if (static_cast<float>(side) * Dot(unit, q - a) > tolerance) return {}; // not convex
        const bool known = std::any_of(planes.begin(), planes.end(), [&](const Vec4& pl) {
            return Dot(Vec3(pl), unit) > 1.0f - 1e-5f && std::fabs(pl.w - Dot(unit, a)) <= tolerance;
        });
        if (!known) planes.emplace_back(unit, Dot(unit, a));
    }
    if (planes.size() < 4) return {};
    // A hull corner lies on three face planes whose normals span space.
    SkyOccluderShape shape{Kind::Solid, {}};
    std::vector<Vec3> on;
    for (const Vec3& q : m.positions) {
        on.clear();
        for (const Vec4& pl : planes)
            if (std::fabs(Dot(Vec3(pl), q) - pl.w) <= tolerance) on.push_back(Vec3(pl));
        bool corner = false;
        for (size_t i = 0; i < on.size() && !corner; ++i)
            for (size_t j = i + 1; j < on.size() && !corner; ++j)
                for (size_t k = j + 1; k < on.size() && !corner; ++k)
                    corner = std::fabs(Dot(on[i], Cross(on[j], on[k]))) > 1e-3f;
        if (corner) shape.corners.push_back(q);
    }
    if (shape.corners.size() < 4) return {};
    return shape;
}

Vec2 ToPixels(Vec4 clip, int width, int height) {
    return Vec2((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width),
                (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height));
}

// An outline whose box on screen is under 1/200 of the screen (a rasteriser's 4x4 block that fails
// the depth test costs tens of nanoseconds, an outline's walk about a microsecond), shorter than
// three bands, or off the screen, is not worth its walk.
bool TooSmall(Vec2 low, Vec2 high, int width, int height) {
    constexpr float band = SkyCover::BandRows;
    const Vec2 size = glm::min(high, Vec2(width, height)) - glm::max(low, Vec2(0));
    return !(size.y >= 3 * band && size.x >= 2 * band &&
             size.x * size.y >= static_cast<float>(width) * static_cast<float>(height) / 200.0f);
}

// Signed distances inside the near plane and inside the far plane's margin (clip space).
float InsideNear(Vec4 c) {
    return c.z + c.w;
}
float InsideFar(Vec4 c) {
    return (1.0f - FarMargin) * c.w - c.z;
}

// The convex polygon `in` cut to where `inside` >= 0 (Sutherland-Hodgman, one plane).
template <class Inside> void ClipPolygon(const std::vector<Vec4>& in, std::vector<Vec4>& out, Inside inside) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        const Vec4 a = in[i], b = in[(i + 1) % in.size()];
        const float da = inside(a), db = inside(b);
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
}

SkyOccluderShape Analyse(const Mesh& mesh, int subMesh) {
    if (subMesh < 0 || subMesh >= mesh.SubMeshCount() || mesh.Vertices().size() > SkyOccluderMaxVertices) return {};
    const auto& indices = mesh.Triangles(subMesh);
    if (indices.size() < 3 || indices.size() % 3 != 0) return {};
    for (uint32_t i : indices)
        if (i >= mesh.Vertices().size()) return {};
    const Vec3 extent = mesh.GetBounds().extents * 2.0f;
    const float size = std::max({extent.x, extent.y, extent.z});
    if (!(size > 0) || !std::isfinite(size)) return {};
    const float tolerance = size * WeldFraction;
    Welded m;
    if (!Weld(mesh, indices, tolerance, m)) return {};
    // The first triangle of some size gives the plane a flat mesh would lie in.
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        const Vec3 a = m.positions[m.triangles[i]];
        const Vec3 n = Cross(m.positions[m.triangles[i + 1]] - a, m.positions[m.triangles[i + 2]] - a);
        if (Length(n) <= tolerance * size) continue;
        const Vec3 unit = Normalize(n);
        const bool flat = std::all_of(m.positions.begin(), m.positions.end(),
                                      [&](const Vec3& q) { return std::fabs(Dot(unit, q - a)) <= tolerance; });
        if (!flat) return Solid(m, tolerance);
        Welded rest = m; // the plane's basis starts at this triangle
        std::rotate(rest.triangles.begin(), rest.triangles.begin() + static_cast<ptrdiff_t>(i), rest.triangles.end());
        return Flat(rest, a, unit, tolerance);
    }
    return {};
}

} // namespace

SkyOccluderShape SkyOccluderShapeOf(const Mesh& mesh, int subMesh) {
    SkyOccluderShape shape = Analyse(mesh, subMesh);
    if (!shape.corners.empty()) {
        shape.low = shape.high = shape.corners[0];
        for (const Vec3& c : shape.corners) {
            shape.low = glm::min(shape.low, c);
            shape.high = glm::max(shape.high, c);
        }
    }
    return shape;
}

void SkyCover::Begin(int width, int height) {
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    _covered.resize(static_cast<size_t>((_height + BandRows - 1) / BandRows));
    for (auto& band : _covered) band.clear();
    if (++_frame % 600 == 0)
        std::erase_if(_shapes, [&](const auto& entry) { return entry.second.lastUsed < _frame - 600; });
}

const SkyOccluderShape& SkyCover::ShapeOf(const Mesh& mesh, int subMesh) {
    static const SkyOccluderShape none;
    if (subMesh < 0 || subMesh >= mesh.SubMeshCount()) return none;
    CachedMesh& cached = _shapes[mesh.Id()];
    cached.lastUsed = _frame;
    if (cached.version != mesh.Version() || cached.subMeshes.size() != static_cast<size_t>(mesh.SubMeshCount())) {
        cached.version = mesh.Version();
        cached.subMeshes.assign(static_cast<size_t>(mesh.SubMeshCount()), {});
    }
    auto& entry = cached.subMeshes[static_cast<size_t>(subMesh)];
    if (!entry) entry = SkyOccluderShapeOf(mesh, subMesh);
    return *entry;
}

void SkyCover::Add(const SkyOccluderShape& shape, const Mat4& worldViewProj, bool doubleSided) {
    if (shape.kind == Kind::None || _covered.empty()) return;
    // Most meshes are far and small: their bounding box in front of the eye and smaller than a few
    // blocks on screen rules them out before their corners are worked through.
    {
        Vec2 low(INFINITY), high(-INFINITY);
        bool before = true;
        for (int i = 0; i < 8 && before; ++i) {
            const Vec3 c(i & 1 ? shape.high.x : shape.low.x, i & 2 ? shape.high.y : shape.low.y,
                         i & 4 ? shape.high.z : shape.low.z);
            const Vec4 p = worldViewProj * Vec4(c, 1.0f);
            before = InsideNear(p) > 0;
            const Vec2 px = ToPixels(p, _width, _height);
            low = glm::min(low, px);
            high = glm::max(high, px);
        }
        if (before && TooSmall(low, high, _width, _height)) return;
    }
    _clip.clear();
    for (const Vec3& c : shape.corners) {
        _clip.push_back(worldViewProj * Vec4(c, 1.0f));
        if (!Finite(_clip.back())) return;
    }
    _points.clear();
    if (shape.kind == Kind::Flat) {
        // Culled when its back is to the eye: the sign of the homogeneous determinant is the
        // winding on screen (clockwise, negative, is the front), wherever the eye is.
        const Vec4 a = _clip[0], b = _clip[1], c = _clip[2];
        const float det = a.x * (b.y * c.w - b.w * c.y) - a.y * (b.x * c.w - b.w * c.x) + a.w * (b.x * c.y - b.y * c.x);
        if (!doubleSided && !(det < 0)) return;
        ClipPolygon(_clip, _clipped, InsideNear);
        ClipPolygon(_clipped, _clip, InsideFar);
        for (const Vec4& c4 : _clip) _points.push_back(ToPixels(c4, _width, _height));
    } else {
        // A solid cut by the near plane still hides its outline unless the cut face shows: a ray
        // starting inside the solid meets only back faces.
        Vec2 capMin(INFINITY), capMax(-INFINITY);
        for (const Vec4& p : _clip) {
            if (InsideFar(p) < 0) return;
            if (InsideNear(p) > 0) {
                _points.push_back(ToPixels(p, _width, _height));
                continue;
            }
            for (const Vec4& q : _clip) {
                if (InsideNear(q) <= 0) continue;
                const Vec4 r = p + (q - p) * (InsideNear(p) / (InsideNear(p) - InsideNear(q)));
                const Vec2 px = ToPixels(r, _width, _height);
                _points.push_back(px);
                capMin = glm::min(capMin, px);
                capMax = glm::max(capMax, px);
            }
        }
        const float m = EdgeMargin;
        if (capMin.x <= capMax.x && capMax.x >= -m && capMin.x <= static_cast<float>(_width) + m &&
            capMax.y >= -m && capMin.y <= static_cast<float>(_height) + m)
            return;
    }
    if (_points.size() < 3) return;
    Vec2 low(INFINITY), high(-INFINITY);
    for (Vec2 p : _points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    if (TooSmall(low, high, _width, _height)) return;
    Hull2D(_points, _polygon);
    if (_polygon.size() >= 3) CoverPolygon(_polygon);
}

void SkyCover::CoverPolygon(const std::vector<Vec2>& polygon) {
    float low = INFINITY, high = -INFINITY;
    for (Vec2 p : polygon) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    const int bands = static_cast<int>(_covered.size());
    const int first = std::max(0, static_cast<int>(std::floor(low / BandRows)));
    const int last = std::min(bands - 1, static_cast<int>(std::floor(high / BandRows)));
    if (first > last) return;
    // Each band is looked at along two lines through its pixel centres, widened by the margin: the
    // rectangle between the two lines' crossings lies inside the polygon, which is convex. Every
    // edge adds its crossings with the lines it spans (horizontal edges are met by their neighbours).
    auto lineY = [&](int band, int side) {
        return side == 0 ? static_cast<float>(band * BandRows) + 0.5f - EdgeMargin
                         : static_cast<float>(std::min((band + 1) * BandRows, _height)) - 0.5f + EdgeMargin;
    };
    const size_t lines = static_cast<size_t>(last - first + 1) * 2;
    _left.assign(lines, INFINITY);
    _right.assign(lines, -INFINITY);
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if (a.y == b.y) continue;
        const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y), slope = (b.x - a.x) / (b.y - a.y);
        const int from = std::max(first, static_cast<int>(std::floor((y0 - 0.5f - EdgeMargin) / BandRows)) - 1);
        const int to = std::min(last, static_cast<int>(std::floor((y1 + EdgeMargin) / BandRows)) + 1);
        for (int band = from; band <= to; ++band)
            for (int side = 0; side < 2; ++side) {
                const float y = lineY(band, side);
                if (y < y0 || y > y1) continue;
                const float x = a.x + (y - a.y) * slope;
                const size_t j = static_cast<size_t>(band - first) * 2 + static_cast<size_t>(side);
                _left[j] = std::min(_left[j], x);
                _right[j] = std::max(_right[j], x);
            }
    }
    for (int band = first; band <= last; ++band) {
        const size_t j = static_cast<size_t>(band - first) * 2;
        const float left = std::max(_left[j], _left[j + 1]) + EdgeMargin;
        const float right = std::min(_right[j], _right[j + 1]) - EdgeMargin;
        if (!(left <= right)) continue; // a line misses the polygon, or it is too narrow here
        // Columns whose centre lies in [left, right].
        const float x0 = std::max(std::ceil(left - 0.5f), 0.0f);
        const float x1 = std::min(std::floor(right - 0.5f) + 1.0f, static_cast<float>(_width));
        if (x0 < x1) _covered[static_cast<size_t>(band)].push_back({static_cast<int>(x0), static_cast<int>(x1)});
    }
}

const std::vector<SkyRect>& SkyCover::Rects() {
    _rects.clear();
    _previous.clear();
    size_t open = 0; // the rectangles the previous band started or extended begin here
    for (size_t band = 0; band < _covered.size(); ++band) {
        auto& covered = _covered[band];
        std::sort(covered.begin(), covered.end(), [](Span a, Span b) { return a.x0 < b.x0; });
        _spans.clear();
        int x = 0;
        for (const Span& c : covered) {
            if (c.x0 > x) _spans.push_back({x, c.x0});
            x = std::max(x, c.x1);
        }
        if (x < _width) _spans.push_back({x, _width});
        const int y0 = static_cast<int>(band) * BandRows, y1 = std::min(y0 + BandRows, _height);
        const bool same = band > 0 && _spans.size() == _previous.size() &&
                          std::equal(_spans.begin(), _spans.end(), _previous.begin(),
                                     [](Span a, Span b) { return a.x0 == b.x0 && a.x1 == b.x1; });
        if (same) {
            for (size_t i = open; i < _rects.size(); ++i) _rects[i].y1 = y1;
        } else {
            open = _rects.size();
            for (const Span& s : _spans) _rects.push_back({s.x0, y0, s.x1, y1});
        }
        std::swap(_spans, _previous);
    }
    return _rects;
}

} // namespace platform
