// Gathering triangles into one world-space soup for a build.
#include "platform/nav/nav.h"

#include <algorithm>

namespace platform {

bool NavGeometry::Append(std::span<const Vec3> localVertices, std::span<const int> localIndices,
                         const Mat4& toWorld) {
    if (localIndices.size() % 3 != 0) return false;
    for (int i : localIndices)
        if (i < 0 || static_cast<size_t>(i) >= localVertices.size()) return false;
    const int base = static_cast<int>(vertices.size());
    // Growth stays geometric: reserving the exact new size on every append would copy the whole
    // soup each time, quadratic in a level of thousands of boxes.
    auto grow = [](auto& v, size_t more) {
        if (v.size() + more > v.capacity()) v.reserve(std::max(v.size() + more, 2 * v.capacity()));
    };
    grow(vertices, localVertices.size());
    for (const Vec3& v : localVertices)
        vertices.push_back(Vec3(toWorld * Vec4(v, 1.0f)));
    grow(indices, localIndices.size());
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
