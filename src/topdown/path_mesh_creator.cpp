/*
 * Shapes a path into a strip mesh, puts the arrowhead at its end and feeds the walking progress to
 * the material. OnCreate prepares the mesh and material and hides the object; DrawPath then fills
 * the mesh once and shows it. From there the late-frame step only updates material values, reading
 * the path it was given, so the geometry stays fixed while the walker advances.
 */
#include "topdown/path_mesh_creator.h"

#include "platform/app/log.h"
#include "platform/app/optional_reference.h"

#include <cmath>

namespace game {

void PathMeshCreator::Describe(platform::TypeBuilder<PathMeshCreator>& t) {
    t.Base<platform::PathSceneTool>();
    t.Field("arrow", &PathMeshCreator::arrow);
    t.Field("pathWidth", &PathMeshCreator::pathWidth);
    t.RuntimeField("_meshRenderer", &PathMeshCreator::_meshRenderer);
    t.RuntimeField("_meshFilter", &PathMeshCreator::_meshFilter);
    t.RuntimeField("_pathComponent", &PathMeshCreator::_pathComponent);
}

void PathMeshCreator::OnCreate() {
    PathSceneTool::OnCreate();
    _meshRenderer = GetComponent<platform::MeshRenderer>();
    _meshFilter = GetComponent<platform::MeshFilter>();
    // Without a filter or a renderer the strip is still shaped (the arrow placed) but not drawn.
    if (platform::MeshFilter* filter = _meshFilter.Get(); platform::Present(filter, this, "MeshFilter")) {
        // The mesh is shared between the filter and this component, so what SetMeshData writes
        // later appears without installing it again.
        if (!filter->ownMesh()) filter->SetMesh(std::make_shared<platform::Mesh>());
        _mesh = filter->ownMesh();
    } else {
        _mesh = std::make_shared<platform::Mesh>();
    }
    // The material is the renderer's own copy, so one path's length and progress do not show on
    // another path's strip.
    _pathMaterial = platform::Present(_meshRenderer, this, "MeshRenderer") ? _meshRenderer->MaterialInstance(0) : nullptr;
    // Hidden until DrawPath has something to show; DrawPath switches the object on again.
    object().SetActive(false);
}

namespace {
void SetMeshData(platform::Mesh& mesh, std::vector<platform::Vec3> vertices, std::vector<platform::Vec2> uv,
                 std::vector<uint32_t> triangles) {
    // The count is taken first because the vertices are moved away before the normals, one per
    // vertex, are made.
    const std::size_t n = vertices.size();
    mesh.Clear();
    mesh.SetVertices(std::move(vertices));
    mesh.SetUV(std::move(uv));
    mesh.SetNormals(std::vector<platform::Vec3>(n, platform::axis::Up));
    mesh.SetSubMeshCount(1);
    mesh.SetTriangles(std::move(triangles), 0);
    mesh.RecalculateBounds();
}
} // namespace

void PathMeshCreator::DrawPath(PathComponent* pathComponent) {
    _pathComponent = pathComponent;
    if (!pathComponent || pathComponent->points.size() < 2) return;
    const std::vector<platform::Vec3>& points = pathComponent->points;
    if (_pathMaterial) _pathMaterial->SetFloat("Length", pathComponent->length);
    object().SetActive(true);
    // A single segment needs no curve, so this case works without a BezierPath.
    if (points.size() == 2) {
        CreateLineMesh(points[0], points[1]);
    } else {
        if (platform::BezierPath* bezier = pathCreator.Get()) { // absent: logged by CreatePathMesh
            bezier->foldWidth = std::fabs(pathWidth);
            bezier->SetPoints(points);
        }
        CreatePathMesh();
    }
    platform::Object* head = arrow.Get();
    if (!head) {
        platform::log::Error("PathMeshCreator on " + object().name() + ": no arrow to place at the path's end");
        return;
    }
    const platform::Vec3 last = points.back(), beforeLast = points[points.size() - 2];
    // The arrowhead follows the last straight segment between the path's points, not the sampled
    // curve. With (0,0,4) then (3,0,4) at the end, the direction is (3,0,0) and it faces +x.
    head->transform().SetPositionAndRotation(last, platform::LookRotation(last - beforeLast, platform::axis::Up));
}

void PathMeshCreator::CreateLineMesh(platform::Vec3 point1, platform::Vec3 point2) {
    // Up crossed with the direction points to the right: a line along +z gives +x. Normalizing
    // keeps the width independent of the segment's length; with a pathWidth of 0.2 the quad
    // reaches 0.2 to each side, 0.4 in all.
    const platform::Vec3 side = platform::Normalize(platform::Cross(platform::axis::Up, point2 - point1));
    const float w = std::fabs(pathWidth);
    SetMeshData(*_mesh, {point1 - side * w, point1 + side * w, point2 - side * w, point2 + side * w},
                {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 2, 1, 1, 2, 3});
}

void PathMeshCreator::CreatePathMesh() {
    platform::BezierPath* bezier = pathCreator.Get();
    if (!platform::Present(bezier, this, "pathCreator")) return;
    const platform::VertexPath& curve = bezier->vertexPath();
    const int n = curve.NumPoints();
    const float w = std::fabs(pathWidth);
    // Each sample gives a left and a right vertex, at 2i and 2i + 1, and each gap between samples
    // two triangles. Three samples make 6 vertices and 12 indices.
    std::vector<platform::Vec3> vertices(std::size_t(2 * n));
    std::vector<platform::Vec2> uv(std::size_t(2 * n));
    std::vector<uint32_t> triangles;
    // The clamp matters for an empty curve: -1 converted to an unsigned size would ask for an
    // enormous reservation.
    triangles.reserve(std::size_t(std::max(n - 1, 0)) * 6);
    for (int i = 0; i < n; ++i) {
        // This is not normalized, so the strip has its full width only where the tangent is level
        // and of unit length.
        const platform::Vec3 right = platform::Cross(platform::axis::Up, curve.tangents[std::size_t(i)]);
        const platform::Vec3 p = curve.positions[std::size_t(i)];
        vertices[std::size_t(2 * i)] = p - right * w;
        vertices[std::size_t(2 * i + 1)] = p + right * w;
        uv[std::size_t(2 * i)] = {0, curve.times[std::size_t(i)]};
        uv[std::size_t(2 * i + 1)] = {1, curve.times[std::size_t(i)]};
    }
    // Joins sample i to the next one with the same winding as the single quad. For i = 1 the
    // triangles are 2, 4, 3 and 3, 4, 5. Comparing as int keeps an empty curve out of the loop.
    for (uint32_t i = 0; int(i) + 1 < n; ++i) {
        const uint32_t v = 2 * i;
        triangles.insert(triangles.end(), {v, v + 2, v + 1, v + 1, v + 2, v + 3});
    }
    SetMeshData(*_mesh, std::move(vertices), std::move(uv), std::move(triangles));
}

void PathMeshCreator::OnLateFrame() {
    PathComponent* path = _pathComponent.Get();
    // The reference yields null once the path is destroyed, so a strip without a path is switched
    // off.
    object().SetActive(path && !path->points.empty());
    if (!path || !_pathMaterial) return;
    _pathMaterial->SetFloat("Value", path->position);
    _pathMaterial->SetFloat("Time", scene().time().time);
}

} // namespace game
