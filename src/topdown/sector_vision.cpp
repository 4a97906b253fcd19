/*
 * Builds a flat fan mesh, shortens its rays at obstacles and answers whether a point lies inside
 * the result. OnStart makes the uncut fan and keeps a copy of its vertices and UVs. Physics steps
 * compare the object's pose with the one last used and, on a change, recut the shared mesh from
 * that copy. Contains tests the same mesh that is drawn, so what is seen on the floor and what
 * counts as visible agree up to the last reshape.
 */
#include "topdown/sector_vision.h"

#include "core/game_feature.h"
#include "platform/app/optional_reference.h"

#include <cmath>

namespace game {

void SectorVision::Describe(platform::TypeBuilder<SectorVision>& t) {
    t.Field("angle", &SectorVision::angle);
    t.Field("step", &SectorVision::step);
    t.Field("layerMask", &SectorVision::layerMask);
}

void SectorVision::OnCreate() {
    _gameSystem = scene().FindFirst<GameSystem>();
}

platform::Vec2 SectorVision::FanUV(platform::Vec3 local) const {
    const float s = float(step);
    // Maps the square from -step to step onto 0 to 1, so step must not be 0. With a step of 5, the
    // local point (5,0,0) gets (1, 0.5) and the centre (0.5, 0.5).
    return {(local.x + s) / (2 * s), (local.z + s) / (2 * s)};
}

std::shared_ptr<platform::Mesh> SectorVision::SectorInit() const {
    std::vector<platform::Vec3> vertices{platform::Vec3(0)};
    std::vector<platform::Vec2> uv{{0.5f, 0.5f}};
    // The end degree is left out: an angle of 45 gives rays at 0 to 44 degrees, which is 46
    // vertices with the centre and an arc of 44 degrees. An angle of 0 or less leaves the centre
    // alone and no triangles.
    for (int d = 0; d < angle; ++d) {
        const float theta = float(d) * 0.017453292f;
        const platform::Vec3 v(float(step) * std::cos(theta), 0, float(step) * std::sin(theta));
        vertices.push_back(v);
        uv.push_back(FanUV(v));
    }
    std::vector<uint32_t> triangles;
    const uint32_t count = uint32_t(vertices.size());
    // Neighbouring arc vertices are joined to the centre, vertex 0. With 46 vertices, i runs from
    // 1 to 44 and makes 44 triangles.
    for (uint32_t i = 1; i + 1 < count; ++i)
        triangles.insert(triangles.end(), {i + 1, i, 0});
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->name = "Sector";
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::vector<platform::Vec3>(count, platform::axis::Up));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(triangles), 0);
    return mesh;
}

void SectorVision::OnStart() {
    _meshFilter = GetComponent<platform::MeshFilter>();
    _mesh = SectorInit();
    // Without a filter the cone still sees (Contains) but is not drawn.
    if (platform::MeshFilter* filter = _meshFilter.Get(); platform::Present(filter, this, "MeshFilter"))
        filter->SetMesh(_mesh);
    // These copies stay uncut. Each reshape starts from them, so a ray shortened by a wall regains
    // its full length once the way is free.
    _initialPosition = _mesh->Vertices();
    _initialUV = _mesh->UV();
}

void SectorVision::OnPhysicsStep() {
    if (!_mesh) return; // the fan is built on start
    const platform::Transform& self = transform();
    const platform::Vec3 position = self.position();
    const platform::Quat rotation = self.rotation();
    const platform::Vec3 scale = self.localScale();
    // The comparison is with the pose of the last reshape, not of the last step, so slow movement
    // adds up until it exceeds the tolerance.
    if (platform::ApproximatelyEqual(position, _oldPosition) && platform::ApproximatelyEqual(rotation, _oldRotation) &&
        platform::ApproximatelyEqual(scale, _oldScale))
        return;
    _oldPosition = position;
    _oldRotation = rotation;
    _oldScale = scale;
    SectorMesh(*_mesh);
}

void SectorVision::SectorMesh(platform::Mesh& oldMesh) {
    const std::size_t n = std::min(oldMesh.Vertices().size(), _initialPosition.size());
    if (n == 0) return;
    const platform::Transform& self = transform();
    const platform::Mat4& toWorld = self.localToWorld();
    const platform::Mat4 toLocal = self.worldToLocal();
    const platform::Vec3 origin = platform::Vec3(toWorld * platform::Vec4(_initialPosition[0], 1));
    // The centre casts no ray, so line and hit k - 1 belong to vertex k.
    _lines.resize(n - 1);
    _hits.resize(n - 1);
    for (std::size_t k = 1; k < n; ++k)
        _lines[k - 1] = {origin, platform::Vec3(toWorld * platform::Vec4(_initialPosition[k], 1))};
    platform::LinecastAll(scene(), _lines, _hits, platform::LayerMask(layerMask));

    std::vector<platform::Vec3> vertices(n);
    std::vector<platform::Vec2> uv(n);
    vertices[0] = _initialPosition[0];
    uv[0] = _initialUV[0];
    for (std::size_t k = 1; k < n; ++k) {
        if (_hits[k - 1].hit) {
            // Hits are in world space and the mesh is local, so the point is converted back. Its
            // UV is computed afresh so that the texture is cropped, not squeezed: a ray along +x
            // cut at 2.5 of 5 gets (0.75, 0.5).
            vertices[k] = platform::Vec3(toLocal * platform::Vec4(_hits[k - 1].point, 1));
            uv[k] = FanUV(vertices[k]);
        } else {
            vertices[k] = _initialPosition[k];
            uv[k] = _initialUV[k];
        }
    }
    // Normals and triangles stay as they are: only the reach of each ray changes.
    oldMesh.SetVertices(std::move(vertices));
    oldMesh.SetUV(std::move(uv));
}

bool SectorVision::Contains(platform::Vec3 worldPoint) const {
    if (!_mesh) return false; // the fan is built on start
    // Going to local space lets the point be compared with the mesh directly; leaving out y drops
    // it onto the fan's plane.
    const platform::Vec3 local = transform().InverseTransformPoint(worldPoint);
    const platform::Vec2 p(local.x, local.z);
    const std::vector<platform::Vec3>& v = _mesh->Vertices();
    const std::vector<uint32_t>& tris = _mesh->Triangles(0);
    // Twice the signed area of a, b, c: its sign tells on which side of the line from a to b the
    // point c lies.
    auto cross = [](platform::Vec2 a, platform::Vec2 b, platform::Vec2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const platform::Vec2 a(v[tris[i]].x, v[tris[i]].z), b(v[tris[i + 1]].x, v[tris[i + 1]].z),
            c(v[tris[i + 2]].x, v[tris[i + 2]].z);
        const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
        // A point is outside when the three signs are mixed. Accepting either sign makes the
        // winding irrelevant, and a zero, meaning a point on an edge, does not exclude it.
        if (!(negative && positive)) return true;
    }
    return false;
}

} // namespace game
