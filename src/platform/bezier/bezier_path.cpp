/*
 * Rebuilds a component's Bezier segments and its sampled path together from one list of points,
 * and hands the authored fields and the component types to the reflection layer.
 */
#include "platform/bezier/bezier_path.h"
#include "platform/bezier/bezier_types.h"

namespace platform {

void BezierPath::SetPoints(std::span<const Vec3> points) {
    _segments = CatmullRomSegments(points);
    // The settings are read at each call, so a changed `spacing` or `foldWidth` shows only after
    // the next SetPoints.
    BezierSampling sampling;
    sampling.spacing = spacing;
    sampling.foldWidth = foldWidth;
    _vertexPath = SampleCurve(points, sampling);
}

void BezierPath::Describe(TypeBuilder<BezierPath>& t) {
    t.Field("spacing", &BezierPath::spacing);
    t.Field("foldWidth", &BezierPath::foldWidth);
}

void PathSceneTool::OnCreate() {
    if (!pathCreator) pathCreator = GetComponent<BezierPath>();
}

void PathSceneTool::Describe(TypeBuilder<PathSceneTool>& t) {
    t.Field("autoUpdate", &PathSceneTool::autoUpdate);
    t.Field("pathCreator", &PathSceneTool::pathCreator);
}

void RegisterBezierTypes() {
    TypeOf<BezierPath>();
    TypeOf<PathSceneTool>();
}

} // namespace platform
