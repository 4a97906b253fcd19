// Gathering triangles into one world-space soup for a build.
#include "platform/nav/nav.h"

namespace platform {

bool NavGeometry::Append(std::span<const Vec3> localVertices, std::span<const int> localIndices,
                         const Mat4& toWorld) {
    if (localIndices.size() % 3 != 0) return false;
    for (int i : localIndices)
        if (i < 0 || static_cast<size_t>(i) >= localVertices.size()) return false;
    const int base = static_cast<int>(vertices.size());
    vertices.reserve(vertices.size() + localVertices.size());
    for (const Vec3& v : localVertices)
        vertices.push_back(Vec3(toWorld * Vec4(v, 1.0f)));
    indices.reserve(indices.size() + localIndices.size());
    for (int i : localIndices)
        indices.push_back(base + i);
    return true;
}

void NavGeometry::AppendBox(Vec3 center, Vec3 size, const Mat4& toWorld) {
    const Vec3 h = size * 0.5f;
    const Vec3 corners[8] = {
        center + Vec3(-h.x, -h.y, -h.z), center + Vec3(h.x, -h.y, -h.z), center + Vec3(h.x, -h.y, h.z),
        center + Vec3(-h.x, -h.y, h.z),  center + Vec3(-h.x, h.y, -h.z), center + Vec3(h.x, h.y, -h.z),
        center + Vec3(h.x, h.y, h.z),    center + Vec3(-h.x, h.y, h.z),
    };
    // Every face clockwise seen from outside: the renderer's front faces.
    static const int faces[36] = {
        4, 7, 6, 4, 6, 5, // top (+y)
        0, 1, 2, 0, 2, 3, // bottom (-y)
        0, 4, 5, 0, 5, 1, // back (-z)
        3, 2, 6, 3, 6, 7, // front (+z)
        0, 3, 7, 0, 7, 4, // left (-x)
        1, 5, 6, 1, 6, 2, // right (+x)
    };
    [[maybe_unused]] const bool ok = Append(corners, faces, toWorld); // the table is valid
}

} // namespace platform
