#pragma once
// Where the sky can still show once the opaque pass is drawn. A software rasteriser walks and
// depth-tests every 4x4 block a triangle touches, even where every pixel fails, so a full-screen sky
// behind a cockpit and the ground costs the whole screen. The sky is drawn instead as rectangles over
// what no opaque mesh is certain to have covered; meshes whose outline is cheap to trust count:
// closed convex solids (boxes, however divided) and flat convex meshes (planes, quads).
// No GL here: plain geometry, so that it can be tested without a context.
#include "platform/math/math.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

class Mesh;

// What of one sub-mesh can be trusted to hide the sky wherever it is drawn.
struct SkyOccluderShape {
    enum class Kind : uint8_t {
        None,  // not known to cover its outline
        Solid, // closed, consistently wound and convex: every ray through its outline meets a drawn face
        Flat,  // one plane, its triangles tiling their convex outline with one winding
    };
    Kind kind = Kind::None;
    // Mesh space. Solid: the corners of the hull. Flat: the outline in order, wound as the triangles are.
    std::vector<Vec3> corners;
    Vec3 low{0}, high{0}; // the corners' bounding box
};

// Costs about (triangles x vertices) once; meshes of more than SkyOccluderMaxVertices vertices are
// not looked at (large meshes are rarely convex, and the test would cost a frame).
constexpr size_t SkyOccluderMaxVertices = 2048;
SkyOccluderShape SkyOccluderShapeOf(const Mesh& mesh, int subMesh);

// Pixels of the viewport, bottom-left origin, half-open: [x0, x1) x [y0, y1).
struct SkyRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const SkyRect&) const = default;
};

class SkyCover {
  public:
    // Rows are looked at in bands of this many pixels, the rasteriser's block height.
    static constexpr int BandRows = 4;

    // A new frame over a viewport of width x height pixels; shapes not used for a while are dropped.
    void Begin(int width, int height);
    // The shape of a mesh's sub-mesh, worked out on first use and again when the mesh changes.
    const SkyOccluderShape& ShapeOf(const Mesh& mesh, int subMesh);
    // A shape drawn through `worldViewProj` (clip space, depth -1..1, GL's conventions, clockwise
    // front faces); `doubleSided`: drawn without back-face culling.
    void Add(const SkyOccluderShape& shape, const Mat4& worldViewProj, bool doubleSided);
    // Rectangles that together hold every pixel no added shape certainly covers (they may also hold
    // some that one does: the sky's depth test settles those).
    const std::vector<SkyRect>& Rects();

  private:
    struct Span {
        int x0, x1;
    };
    struct CachedMesh {
        uint32_t version = 0;
        int64_t lastUsed = 0;
        std::vector<std::optional<SkyOccluderShape>> subMeshes; // worked out when first drawn
    };
    void CoverPolygon(const std::vector<Vec2>& polygon);

    int _width = 0, _height = 0;
    int64_t _frame = 0;
    std::vector<std::vector<Span>> _covered; // per band
    std::vector<Span> _spans, _previous;
    std::vector<SkyRect> _rects;
    std::unordered_map<uint64_t, CachedMesh> _shapes; // by mesh id
    std::vector<Vec4> _clip, _clipped;
    std::vector<Vec2> _points, _polygon;
    std::vector<float> _left, _right; // per line of a polygon's bands
};

} // namespace platform
