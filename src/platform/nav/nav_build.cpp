// The Recast pipeline: triangles -> voxel heightfield -> regions -> polygons -> Detour mesh data.
#include "platform/nav/nav_detour.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace platform::nav_detail {
namespace {

// A grid of 4096 x 4096 columns keeps 128 MiB of span pointers alone; beyond that the build would
// exhaust memory long before it finished, so such a level is refused instead.
constexpr long long MaxGridCells = 4096LL * 4096LL;

// Keeps Recast's last error so a failed step can say why.
class BuildContext : public rcContext {
  public:
    // Logging stays on because doLog is how a failed step's reason gets out; only the timers are
    // switched off.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

  protected:
    // Each error overwrites the one before, so StepFailed quotes the latest; warnings and progress
    // messages are dropped.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(len));
    }
};

// Recast's objects come from its own allocator and must go back through the matching free
// function. Held in unique_ptrs with these deleters, they are released on each early return of
// BuildDetourMesh.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// This overload hides the vector versions of Finite from math.h inside this namespace, which is
// why CheckGeometry tests each component by itself.
bool Finite(float v) {
    return std::isfinite(v);
}

// Returns the first problem found, or an empty string when the settings can be used. NaN and
// infinity are refused along with values out of range, so the divisions by cellSize and cellHeight
// in BuildDetourMesh never see a zero or a NaN.
std::string CheckSettings(const NavBuildSettings& s) {
    auto positive = [](float v) { return Finite(v) && v > 0.0f; };
    auto nonNegative = [](float v) { return Finite(v) && v >= 0.0f; };
    if (!positive(s.cellSize)) return "cellSize must be a positive number";
    if (!positive(s.cellHeight)) return "cellHeight must be a positive number";
    if (!nonNegative(s.agentRadius)) return "agentRadius must be zero or more";
    if (!positive(s.agentHeight)) return "agentHeight must be a positive number";
    if (!nonNegative(s.agentClimb)) return "agentClimb must be zero or more";
    if (!Finite(s.agentSlope) || s.agentSlope < 0.0f || s.agentSlope >= 90.0f)
        return "agentSlope must lie in [0, 90) degrees";
    if (!nonNegative(s.minRegionArea) || !nonNegative(s.mergeRegionArea))
        return "region areas must be zero or more";
    if (!nonNegative(s.maxEdgeLength) || !nonNegative(s.maxEdgeError))
        return "edge limits must be zero or more";
    if (!nonNegative(s.detailSampleDistance) || !nonNegative(s.detailSampleMaxError))
        return "detail sampling must be zero or more";
    // Detour numbers its search nodes with 16 bits, hence the upper limit.
    if (s.maxSearchNodes < 1 || s.maxSearchNodes > 65535) return "maxSearchNodes must lie in [1, 65535]";
    if (s.maxPathPolygons < 1) return "maxPathPolygons must be at least 1";
    return {};
}

// Must pass before anything reads the triangles: MarkWalkable and Recast use the indices without
// checking them again. Empty geometry passes and is dealt with by the caller.
std::string CheckGeometry(const NavGeometry& g) {
    if (g.indices.size() % 3 != 0)
        return "index count " + std::to_string(g.indices.size()) + " is not a multiple of 3";
    const long long count = static_cast<long long>(g.vertices.size());
    for (size_t i = 0; i < g.indices.size(); ++i) {
        if (g.indices[i] < 0 || g.indices[i] >= count)
            return "index " + std::to_string(i) + " (" + std::to_string(g.indices[i]) + ") is outside the " +
                   std::to_string(count) + " vertices";
    }
    // Vertices that no triangle uses are checked too, since the bounds, and with them the grid
    // size, are taken over all of them.
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        const Vec3& v = g.vertices[i];
        if (!Finite(v.x) || !Finite(v.y) || !Finite(v.z))
            return "vertex " + std::to_string(i) + " is not a finite point";
    }
    return {};
}

// Recast's own marking only accepts one winding (its normal is (v1 - v0) x (v2 - v0), which points
// up for triangles clockwise seen from above in our frame); this one also takes the other or both.
void MarkWalkable(const NavGeometry& g, NavWinding winding, float slopeDegrees,
                  std::vector<unsigned char>& areas) {
    // The y part of a unit normal is the cosine of the slope. At 45 degrees the threshold is about
    // 0.707: a 30 degree ramp (0.866) passes, a 60 degree one (0.5) does not.
    const float threshold = std::cos(slopeDegrees * Deg2Rad);
    const size_t triangles = g.TriangleCount();
    // Triangles left at the null area are still rasterised, so walls and steep faces block space
    // without being walkable.
    areas.assign(triangles, RC_NULL_AREA);
    for (size_t t = 0; t < triangles; ++t) {
        const Vec3& a = g.vertices[static_cast<size_t>(g.indices[3 * t])];
        const Vec3& b = g.vertices[static_cast<size_t>(g.indices[3 * t + 1])];
        const Vec3& c = g.vertices[static_cast<size_t>(g.indices[3 * t + 2])];
        // For a = (0,0,0), b = (0,0,1), c = (1,0,0) this gives (0,1,0), so up is 1. With b and c
        // swapped up is -1, which ClockwiseFromAbove rejects and the other two modes accept.
        const Vec3 n = glm::cross(b - a, c - a);
        const float length = glm::length(n);
        // Written as a negation so that a NaN length is skipped as well as a zero one.
        if (!(length > 0.0f)) continue; // degenerate: no facing
        float up = n.y / length;
        if (winding == NavWinding::Any)
            up = std::fabs(up);
        else if (winding == NavWinding::CounterClockwiseFromAbove)
            up = -up;
        if (up > threshold) areas[t] = RC_WALKABLE_AREA;
    }
}

// Clears ok as well as setting the error, because BuildDetourMesh sets ok to true before its later
// steps. Failures return through here so that the null result is not taken for an empty mesh.
NavMeshPtr Refuse(NavBuildReport& report, std::string why) {
    report.ok = false;
    report.error = std::move(why);
    return nullptr;
}

// Names the step and adds Recast's own message if it logged one; a failed allocation may leave
// only the step name.
NavMeshPtr StepFailed(NavBuildReport& report, const BuildContext& ctx, const char* step) {
    std::string why = std::string("navigation build failed at ") + step;
    if (!ctx.lastError.empty()) why += ": " + ctx.lastError;
    return Refuse(report, std::move(why));
}

} // namespace

// A null result has two meanings, told apart by report.ok: false means the build was refused, true
// means there is nothing to walk on. Grid sizes already written to the report stay there when a
// later step fails.
NavMeshPtr BuildDetourMesh(const NavGeometry& geometry, const NavBuildSettings& s, NavBuildReport& report) {
    report = {};
    if (std::string why = CheckSettings(s); !why.empty()) return Refuse(report, "bad settings: " + why);
    if (std::string why = CheckGeometry(geometry); !why.empty())
        return Refuse(report, "bad geometry: " + why);
    report.ok = true;
    // Has to come before vertices[0] is read, since the vertex list may be empty here. Past this
    // point the index check guarantees at least one vertex.
    if (geometry.TriangleCount() == 0) return nullptr;

    // Recast reads the vertices as a flat run of floats, x y z for each, straight from the
    // geometry without a copy.
    const float* verts = &geometry.vertices[0].x;
    const int vertCount = static_cast<int>(geometry.vertices.size());
    const int triCount = static_cast<int>(geometry.TriangleCount());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounding favours clearance: height and radius go up to whole cells, climb goes down. The
    // defaults give 20 cells of height, 4 of climb and 3 of radius; a climb of 0.35 would give 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError;
    // Areas become counts of grid cells, rounded down: with a cellSize of 0.5, 2 square units are
    // 8 cells and 20 are 80.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Recast wants these two in world units, while the settings give them in cells. A distance
    // below 0.9 cells becomes 0, which turns height sampling off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts, vertCount, cfg.bmin, cfg.bmax);

    // Measured in double and checked before rcCalcGridSize converts to int, where a huge extent
    // could overflow. 100 x 100 units at a cellSize of 0.01 is about 100 million cells, above the
    // limit of 16,777,216, and is refused.
    const double spanX = (double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs;
    const double spanZ = (double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
    if ((spanX + 1) * (spanZ + 1) > double(MaxGridCells))
        return Refuse(report, "geometry spans " + std::to_string(long(spanX)) + " x " +
                                  std::to_string(long(spanZ)) + " cells; at most " +
                                  std::to_string(MaxGridCells) + " are built at once (raise cellSize)");
    // Span heights are stored in a fixed number of bits, so taller geometry would have its upper
    // part clamped to the limit.
    if ((double(cfg.bmax[1]) - cfg.bmin[1]) / cfg.ch >= RC_SPAN_MAX_HEIGHT)
        return Refuse(report, "geometry is too tall for cellHeight " + std::to_string(cfg.ch) + " (at most " +
                                  std::to_string(RC_SPAN_MAX_HEIGHT) + " cells)");
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    report.gridWidth = cfg.width;
    report.gridHeight = cfg.height;

    BuildContext ctx;
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return StepFailed(report, ctx, "heightfield");

    std::vector<unsigned char> areas;
    MarkWalkable(geometry, s.walkableWinding, s.agentSlope, areas);
    // The climb passed here is a merge tolerance: where the tops of overlapping spans lie within
    // it, the walkable mark wins over the unwalkable one.
    if (!rcRasterizeTriangles(&ctx, verts, vertCount, geometry.indices.data(), areas.data(), triCount, *solid,
                              cfg.walkableClimb))
        return StepFailed(report, ctx, "rasterisation");

    // The order matters. The first filter makes low obstacles such as kerbs walkable, the second
    // then unmarks spans beside a drop greater than the climb; swapped, the first could undo the
    // second's work. The third removes floors without enough headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return StepFailed(report, ctx, "compaction");
    solid.reset(); // the largest structure; freed before the region passes allocate theirs
    // Shrinks the walkable area so that an agent's centre can follow its edge without touching a
    // wall. It must run before the distance field and the regions, which are built from what
    // remains.
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return StepFailed(report, ctx, "erosion");
    if (!rcBuildDistanceField(&ctx, *chf)) return StepFailed(report, ctx, "distance field");
    // Uses the distance field computed just above. The border size is 0 because the whole level is
    // a single tile with no neighbours to join.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return StepFailed(report, ctx, "regions");

    std::unique_ptr<rcContourSet, ContoursDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return StepFailed(report, ctx, "contours");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return StepFailed(report, ctx, "polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    // Still reads the compact heightfield, which supplies the surface heights, so chf has to live
    // until this step is done.
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return StepFailed(report, ctx, "detail mesh");

    // Must precede dtCreateNavMeshData, which fails on a mesh without polygons and would turn an
    // empty level into an error.
    if (poly->npolys == 0) return nullptr; // nothing walkable: an empty mesh, not an error
    // Polygons refer to their vertices by 16-bit index, with 0xffff reserved. Checking here gives
    // a message that says what to change.
    if (poly->nverts >= 0xffff)
        return Refuse(report, "the mesh has " + std::to_string(poly->nverts) +
                                  " vertices, more than one mesh holds (raise cellSize)");

    // Moves Recast's walkable id to area 0, the one that bit 0 of a query's areaMask admits. The
    // flag is derived from the area, so it has to be set after the remap.
    for (int i = 0; i < poly->npolys; ++i) {
        if (poly->areas[i] == RC_WALKABLE_AREA) poly->areas[i] = 0;
        poly->flags[i] = AreaFlag(poly->areas[i]);
    }

    // The params only borrow the arrays of poly and detail, so both must outlive the
    // dtCreateNavMeshData call, which packs them into one block of its own.
    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in world units, so they take the settings' values and not the rounded cell
    // counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return Refuse(report, "navigation build failed at mesh data");
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        return Refuse(report, "navigation build failed: out of memory");
    }
    // With DT_TILE_FREE_DATA the mesh frees the block when it is destroyed, so data must not be
    // touched after a successful init.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data); // init takes ownership only when it succeeds
        return Refuse(report, "navigation build failed at mesh init");
    }
    report.polygonCount = poly->npolys;
    report.vertexCount = poly->nverts;
    return mesh;
}

} // namespace platform::nav_detail
