#pragma once
// Navigation meshes: built at run time from world-space triangles, queried for walkable paths.
//
// Coordinates are the scene's (x right, y up, z forward); walkable means "faces up within the
// slope limit". Building voxelises the input on a grid of cellSize x cellHeight, so its cost grows
// with (level extent / cellSize)^2: a 64 x 64 unit level at the default cell size is a 384 x 384
// grid and builds in about 60 ms. Queries are A* over the mesh's polygons (about 15 us each there);
// the overload that fills a caller's NavPath allocates nothing once its buffers have grown.
#include "platform/math/math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Triangle soup in world space: three indices per triangle into `vertices`.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;

    // Appends a mesh given in its own space, moved into world space by `toWorld`. A mesh whose index
    // count is not a multiple of 3 or whose indices leave its vertices is refused whole (false).
    [[nodiscard]] bool Append(std::span<const Vec3> localVertices, std::span<const int> localIndices,
                              const Mat4& toWorld = Mat4(1.0f));
    // An axis-aligned box as 12 triangles (a wall block, a crate); `size` is the full extent.
    void AppendBox(Vec3 center, Vec3 size, const Mat4& toWorld = Mat4(1.0f));
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    size_t TriangleCount() const { return indices.size() / 3; }
};

// Which triangles may be walked on top of. A triangle's winding decides which way it faces:
// clockwise seen from above is the renderer's front face pointing up (see the scene's axis notes).
enum class NavWinding {
    Any,                       // either winding; a single-sided floor is walkable whichever way it was built
    ClockwiseFromAbove,        // only triangles whose front face (as the renderer draws it) points up
    CounterClockwiseFromAbove, // the opposite convention, for meshes authored mirrored
};

struct NavBuildSettings {
    float agentRadius = 0.5f;      // world units; the mesh keeps this far from walls and ledges
    float agentHeight = 2.0f;      // world units of free space needed above a walkable surface
    float agentClimb = 0.4f;       // world units: the highest step walked up without a slope
    float agentSlope = 45.0f;      // degrees from horizontal, [0, 90): steeper triangles are not walkable
    float cellSize = 1.0f / 6.0f;  // world units, horizontal voxel size; a third of the default radius
    float cellHeight = 0.1f;       // world units, vertical voxel size; steps are rounded to this
    float minRegionArea = 2.0f;    // world units^2: isolated walkable patches smaller than this are dropped
    float mergeRegionArea = 20.0f; // world units^2: patches smaller than this merge into neighbours
    float maxEdgeLength = 12.0f;   // world units along a wall before a polygon edge is split; 0 = no limit
    float maxEdgeError = 1.3f;     // cells: how far a simplified outline may stray from the voxels
    float detailSampleDistance = 6.0f; // cells between height samples on polygons; 0 = flat polygons
    float detailSampleMaxError = 1.0f; // cells of height error the detail mesh may keep
    NavWinding walkableWinding = NavWinding::Any;
    int maxSearchNodes = 2048;  // A* node pool per query; a search that needs more ends with a partial path
    int maxPathPolygons = 1024; // polygons in one path's corridor; a longer corridor is cut (partial)
};

struct NavBuildReport {
    bool ok = false;
    std::string error;    // why the build was refused; the previous mesh is kept
    int polygonCount = 0; // 0 with ok == true: nothing in the input is walkable
    int vertexCount = 0;
    int gridWidth = 0, gridHeight = 0; // voxel grid, cells along x and z
};

enum class NavPathStatus {
    Complete, // from start to end
    Partial,  // to the reachable point nearest the end (see NavPath::reasons)
    Failed,   // no mesh, start not on the mesh, or bad input: no corners
};

// Why a path is partial; several may hold at once.
enum NavPartialReason : uint32_t {
    NavEndOffMesh = 1u << 0,      // the end lies further than agentRadius + cellSize across (or about
                                  // agentHeight up or down) from the mesh: the path ends at the nearest
                                  // mesh point
    NavUnreachable = 1u << 1,     // the end's polygon is not connected to the start's
    NavOutOfNodes = 1u << 2,      // the search ran out of nodes (maxSearchNodes) before reaching the end
    NavCorridorTooLong = 1u << 3, // the corridor exceeded maxPathPolygons and was cut
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Failed;
    uint32_t reasons = 0;      // NavPartialReason bits when status is Partial
    std::vector<Vec3> corners; // start (on the mesh), each turn, end; empty when Failed, and a
                               // single corner when start and end meet on one spot (nothing to walk)
    std::string error;         // set when Failed

    void Clear() {
        status = NavPathStatus::Failed;
        reasons = 0;
        corners.clear();
        error.clear();
    }
};

// Bit i admits area i; every walkable polygon is area 0 today.
constexpr uint32_t NavAllAreas = 0xffffffffu;

// One navigation mesh: rebuilt as a whole, queried between rebuilds. Not thread-safe: a query
// uses the mesh's own search buffers.
class NavigationMesh {
  public:
    NavigationMesh();
    ~NavigationMesh();
    NavigationMesh(NavigationMesh&&) noexcept;
    NavigationMesh& operator=(NavigationMesh&&) noexcept;
    NavigationMesh(const NavigationMesh&) = delete;
    NavigationMesh& operator=(const NavigationMesh&) = delete;

    // Replaces the mesh with one built from `geometry`. Invalid geometry or settings are refused with
    // a report naming the problem, and the previous mesh stays in place. Geometry with nothing
    // walkable builds an empty mesh (ok, polygonCount 0) on which every query fails.
    NavBuildReport Build(const NavGeometry& geometry, const NavBuildSettings& settings);
    void Clear();

    bool HasMesh() const;
    int PolygonCount() const;
    const NavBuildSettings& Settings() const; // of the current mesh

    // Path from `start` to `end` over the areas in `areaMask`. The start must lie on the mesh (within
    // twice the agent radius across and the agent height up or down); the end may lie anywhere, and
    // an end off the mesh or out of reach gives a Partial path to the nearest reachable point.
    NavPath CalculatePath(Vec3 start, Vec3 end, uint32_t areaMask = NavAllAreas);
    // The same into a caller's record, reusing its storage; returns status != Failed.
    bool CalculatePath(Vec3 start, Vec3 end, NavPath& into, uint32_t areaMask = NavAllAreas);

    // The mesh point nearest `point` within twice the agent radius across and the agent height up or
    // down; false when there is none.
    bool SamplePosition(Vec3 point, Vec3& onMesh, uint32_t areaMask = NavAllAreas);

    struct Impl;

  private:
    std::unique_ptr<Impl> _impl;
};

} // namespace platform
