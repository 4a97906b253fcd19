#include "platform/render/mesh.h"

namespace platform {

namespace {

// Collects vertices and triangles; every triangle is turned to face the way its vertex normals point,
// so each primitive gets the clockwise front-face winding by construction. Degenerate triangles (the
// collapsed quads at a pole) are dropped.
struct Builder {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uv;
    std::vector<uint32_t> indices;

    uint32_t Vertex(Vec3 p, Vec3 n, Vec2 t) {
        positions.push_back(p);
        normals.push_back(Normalize(n));
        uv.push_back(t);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        Vec3 face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (Length(face) < 1e-10f) return;
        if (Dot(face, normals[a] + normals[b] + normals[c]) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // Corners in ring order.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    Mesh Build(const char* name) {
        Mesh m;
        m.name = name;
        m.SetVertices(std::move(positions));
        m.SetNormals(std::move(normals));
        m.SetUV(std::move(uv));
        m.SetTriangles(std::move(indices), 0);
        m.RecalculateBounds();
        return m;
    }
};

// Rows of rings around y; each ring has segments + 1 vertices so the UV seam gets its own column.
struct Ring {
    float y;      // height of the ring
    float radius; // distance from the axis
    Vec2 normal;  // (radial, y) part of the normal
    float v;      // texture v
};

void Lathe(Builder& b, const std::vector<Ring>& rings, int segments) {
    const uint32_t first = static_cast<uint32_t>(b.positions.size());
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (const Ring& r : rings) {
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(segments);
            // Starts at -z (the side a default camera sees) so u grows to the viewer's right.
            float phi = -0.5f * Pi + u * 2.0f * Pi;
            Vec3 radial(std::cos(phi), 0, std::sin(phi));
            b.Vertex(radial * r.radius + Vec3(0, r.y, 0), radial * r.normal.x + Vec3(0, r.normal.y, 0),
                     Vec2(u, r.v));
        }
    }
    for (size_t row = 0; row + 1 < rings.size(); ++row) {
        for (uint32_t i = 0; i < stride - 1; ++i) {
            uint32_t a = first + static_cast<uint32_t>(row) * stride + i;
            uint32_t c = a + stride;
            b.Quad(a, a + 1, c + 1, c);
        }
    }
}

void Cap(Builder& b, float y, float radius, int segments, bool up) {
    Vec3 n = up ? axis::Up : -axis::Up;
    uint32_t centre = b.Vertex(Vec3(0, y, 0), n, Vec2(0.5f));
    uint32_t first = static_cast<uint32_t>(b.positions.size());
    for (int i = 0; i <= segments; ++i) {
        float phi = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * Pi;
        Vec3 radial(std::cos(phi), 0, std::sin(phi));
        b.Vertex(radial * radius + Vec3(0, y, 0), n, Vec2(0.5f + 0.5f * radial.x, 0.5f + 0.5f * radial.z));
    }
    for (int i = 0; i < segments; ++i)
        b.Triangle(centre, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
}

} // namespace

Mesh CreateBox(Vec3 size, glm::ivec3 divisions) {
    Builder b;
    const Vec3 half = size * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    auto cellsAlong = [&](Vec3 dir) {
        const Vec3 a = glm::abs(dir);
        const int axisIndex = a.x > 0.5f ? 0 : a.y > 0.5f ? 1 : 2;
        return std::max(divisions[axisIndex], 1);
    };
    for (const Vec3& n : normals) {
        // u is the viewer's right and v the viewer's up when the face is seen from outside.
        Vec3 u = std::fabs(n.y) > 0.5f ? axis::Right : Cross(n, axis::Up);
        Vec3 v = Cross(u, n);
        Vec3 c = n * half;
        Vec3 hu = u * half, hv = v * half;
        // A grid of cells, so that light worked out per vertex can vary across a large face.
        const int nu = cellsAlong(u), nv = cellsAlong(v);
        const auto first = static_cast<uint32_t>(b.positions.size());
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) {
                const Vec2 t(static_cast<float>(i) / static_cast<float>(nu),
                             static_cast<float>(j) / static_cast<float>(nv));
                b.Vertex(c + hu * (2.0f * t.x - 1.0f) + hv * (2.0f * t.y - 1.0f), n, t);
            }
        const auto stride = static_cast<uint32_t>(nu + 1);
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                const uint32_t p0 = first + static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
                b.Quad(p0, p0 + stride, p0 + stride + 1, p0 + 1);
            }
    }
    return b.Build("Box");
}

Mesh CreateSphere(float radius, int longitudeSegments, int latitudeSegments) {
    longitudeSegments = std::max(longitudeSegments, 3);
    latitudeSegments = std::max(latitudeSegments, 2);
    std::vector<Ring> rings;
    for (int j = 0; j <= latitudeSegments; ++j) {
        float theta = static_cast<float>(j) / static_cast<float>(latitudeSegments) * Pi; // 0 at the top
        rings.push_back({radius * std::cos(theta), radius * std::sin(theta),
                         Vec2(std::sin(theta), std::cos(theta)),
                         1.0f - static_cast<float>(j) / static_cast<float>(latitudeSegments)});
    }
    Builder b;
    Lathe(b, rings, longitudeSegments);
    return b.Build("Sphere");
}

Mesh CreateCylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Builder b;
    Lathe(b, {{h, radius, {1, 0}, 1}, {-h, radius, {1, 0}, 0}}, segments);
    Cap(b, h, radius, segments, true);
    Cap(b, -h, radius, segments, false);
    return b.Build("Cylinder");
}

Mesh CreateCapsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    const float body = std::max(height * 0.5f - radius, 0.0f); // half length of the straight part
    const float total = 2 * (body + radius);
    std::vector<Ring> rings;
    auto add = [&](float theta, float centreY) {
        float y = centreY + radius * std::cos(theta);
        rings.push_back({y, radius * std::sin(theta), Vec2(std::sin(theta), std::cos(theta)),
                         (y + body + radius) / total});
    };
    for (int k = 0; k <= capRings; ++k)
        add(static_cast<float>(k) / static_cast<float>(capRings) * 0.5f * Pi, body);
    for (int k = 0; k <= capRings; ++k)
        add(0.5f * Pi + static_cast<float>(k) / static_cast<float>(capRings) * 0.5f * Pi, -body);
    Builder b;
    Lathe(b, rings, segments);
    return b.Build("Capsule");
}

Mesh CreateCone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // The side's normal leans up by the slope: (height, radius) in (radial, y), normalised.
    Vec2 n = glm::normalize(Vec2(height, radius));
    Builder b;
    // Tip ring of zero radius: one tip vertex per segment so each keeps its own normal.
    Lathe(b, {{h, 0, n, 1}, {-h, radius, n, 0}}, segments);
    Cap(b, -h, radius, segments, false);
    return b.Build("Cone");
}

Mesh CreatePlane(Vec2 size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder b;
    const int stride = subdivisions + 1;
    for (int j = 0; j <= subdivisions; ++j)
        for (int i = 0; i <= subdivisions; ++i) {
            float s = static_cast<float>(i) / static_cast<float>(subdivisions);
            float t = static_cast<float>(j) / static_cast<float>(subdivisions);
            b.Vertex(Vec3((s - 0.5f) * size.x, 0, (t - 0.5f) * size.y), axis::Up, Vec2(s, t));
        }
    for (int j = 0; j < subdivisions; ++j)
        for (int i = 0; i < subdivisions; ++i) {
            uint32_t a = static_cast<uint32_t>(j * stride + i);
            b.Quad(a, a + 1, a + 1 + static_cast<uint32_t>(stride), a + static_cast<uint32_t>(stride));
        }
    return b.Build("Plane");
}

Mesh CreateQuad(Vec2 size) {
    Builder b;
    const Vec2 h = size * 0.5f;
    const Vec3 n = -axis::Forward;
    uint32_t p0 = b.Vertex({-h.x, -h.y, 0}, n, {0, 0});
    uint32_t p1 = b.Vertex({-h.x, h.y, 0}, n, {0, 1});
    uint32_t p2 = b.Vertex({h.x, h.y, 0}, n, {1, 1});
    uint32_t p3 = b.Vertex({h.x, -h.y, 0}, n, {1, 0});
    b.Quad(p0, p1, p2, p3);
    return b.Build("Quad");
}

} // namespace platform
