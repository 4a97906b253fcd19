#pragma once
// The scene side of the curve service: a component that holds a curve through points and its
// sampled vertex path, and the base of components that build something from the curve on their own
// object (a strip mesh along it).
#include "platform/bezier/bezier.h"
#include "platform/reflect/reflect.h"
#include "platform/scene/scene.h"

#include <span>

namespace platform {

class BezierPath : public Component {
  public:
    float spacing = 0.25f;  // world units between samples
    float foldWidth = 0.2f; // half-width of the strip the sampling keeps from folding at corners

    // Replaces the curve by the one through `points` (world units, in order) and samples it.
    void SetPoints(std::span<const Vec3> points);
    const VertexPath& vertexPath() const { return _vertexPath; }
    const std::vector<BezierSegment>& segments() const { return _segments; }

    static void Describe(TypeBuilder<BezierPath>& t);

  private:
    std::vector<BezierSegment> _segments;
    VertexPath _vertexPath;
};

// Base of tools that work from the BezierPath on their own object. There is no editor to report
// path edits to, so `autoUpdate` is only stored: an authored flag, kept with the data.
class PathSceneTool : public Component {
  public:
    bool autoUpdate = true;
    Ref<BezierPath> pathCreator; // taken from the same object at creation when not set

    void OnCreate() override;
    static void Describe(TypeBuilder<PathSceneTool>& t);
};

} // namespace platform
