#pragma once
// Draws a path as a flat strip on the floor with an arrowhead at its end. Lives on the root of a line
// template (with a BezierPath, a MeshFilter and a MeshRenderer) and on every drawn copy of it.
//
// Two points give one quad; more give a strip along the smooth curve through them (the BezierPath on
// the same object samples it). u runs across the strip (0 left, 1 right), v along it (0 at the start,
// 1 at the end). The line's own material copy gets "Length" (the path's length) once and "Value" (the
// share still to walk) and "Time" (the game clock, for the moving dashes) late in every frame.
#include "platform/bezier/bezier_path.h"
#include "platform/render/render_components.h"
#include "topdown/path_feature.h"

#include <memory>

namespace game {

class PathMeshCreator : public platform::PathSceneTool {
  public:
    platform::Ref<platform::Object> arrow; // the arrowhead, a child of the line; must be set
    float pathWidth = 0.2f;                // half the strip's width; the sign is ignored

    void OnCreate() override; // takes the renderer, mesh and own material, then deactivates itself
    void OnLateFrame() override;

    void DrawPath(PathComponent* pathComponent);
    const platform::Mesh* mesh() const { return _mesh.get(); }

    static void Describe(platform::TypeBuilder<PathMeshCreator>& t);

  private:
    void CreateLineMesh(platform::Vec3 point1, platform::Vec3 point2);
    void CreatePathMesh();

    platform::Material* _pathMaterial = nullptr; // the renderer's own copy; lives as long as the renderer
    platform::Ref<platform::MeshRenderer> _meshRenderer;
    platform::Ref<platform::MeshFilter> _meshFilter;
    std::shared_ptr<platform::Mesh> _mesh;
    platform::Ref<PathComponent> _pathComponent;
};

} // namespace game
