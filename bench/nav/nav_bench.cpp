// Navigation build and query cost against the bare Recast/Detour calls on the same level.
//
// The level is what tile-map generation produces: 64 x 64 one-unit floor cells (two triangles
// each) and one 1 x 2 x 1 block per wall cell — an outer wall plus a grid of inner walls with
// doorways. The raw variants run the same pipeline and queries with the same parameters and no
// wrapper, so BM_X / BM_X_Raw is the wrapper's overhead.
#include "platform/nav/nav.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <stdexcept>

using namespace platform;

namespace {

constexpr int LevelCells = 64;
constexpr int QueriesPerIteration = 1000;

// The outer ring is tested first, then walls at every coordinate with remainder 4 (4, 12, up to
// 60). Crossings stay solid because neither doorway range contains remainder 4: cell (4, 4) is
// wall, while (9, 4) has x % 8 = 1 and is a doorway.
bool IsWall(int x, int z) {
    if (x == 0 || z == 0 || x == LevelCells - 1 || z == LevelCells - 1) return true;
    // An 8 x 8 grid of rooms, each wall between two rooms with a two-cell doorway.
    if (z % 8 == 4 && x % 8 != 1 && x % 8 != 2) return true; // walls along x
    if (x % 8 == 4 && z % 8 != 6 && z % 8 != 7) return true; // walls along z
    return false;
}

// Built on the first call and kept for the process, so the wrapped and raw variants receive the
// same geometry object.
const NavGeometry& Level() {
    static const NavGeometry level = [] {
        NavGeometry g;
        for (int z = 0; z < LevelCells; ++z) {
            for (int x = 0; x < LevelCells; ++x) {
                const float x0 = x - 0.5f, x1 = x + 0.5f, z0 = z - 0.5f, z1 = z + 0.5f;
                const Vec3 v[4] = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
                // The order v0, v1, v2 makes the normal point up (+y). Recast judges slope by the
                // normal's y, so the reverse order would leave the whole floor unwalkable.
                const int tris[6] = {0, 1, 2, 0, 2, 3};
                if (!g.Append(v, tris)) throw std::logic_error("floor cell");
                // Wall cells keep their floor quad; the block is added on top of it.
                if (IsWall(x, z)) g.AppendBox(Vec3(x, 1.0f, z), Vec3(1.0f, 2.0f, 1.0f));
            }
        }
        return g;
    }();
    return level;
}

// Start and end points on open floor cells, the same sequence for every run.
const std::vector<std::pair<Vec3, Vec3>>& Queries() {
    static const std::vector<std::pair<Vec3, Vec3>> queries = [] {
        // The fixed seed keeps the corner counts and timings of separate runs comparable.
        std::mt19937 rng(1234);
        std::uniform_int_distribution<int> cell(1, LevelCells - 2);
        // Draws cells until one is not a wall, then returns its centre at floor height. The range
        // 1 to 62 already leaves out the outer ring.
        auto openPoint = [&] {
            for (;;) {
                int x = cell(rng), z = cell(rng);
                if (!IsWall(x, z)) return Vec3(x, 0.0f, z);
            }
        };
        std::vector<std::pair<Vec3, Vec3>> q;
        for (int i = 0; i < QueriesPerIteration; ++i)
            q.emplace_back(openPoint(), openPoint());
        return q;
    }();
    return queries;
}

// --- the bare library: the same steps and parameters as NavigationMesh::Build -----------------------

struct RawMesh {
    dtNavMesh* mesh = nullptr;
    // Frees the tile data too, since RawBuild hands that over to the mesh. A copy of this struct
    // would free the same mesh twice.
    ~RawMesh() { dtFreeNavMesh(mesh); }
};

// Voxelises the triangles, reduces them to walkable regions, contours and polygons, and packs
// those into a single-tile Detour mesh that the caller must free. The geometry must not be empty,
// as the address of its first vertex is taken.
dtNavMesh* RawBuild(const NavGeometry& g, const NavBuildSettings& s) {
    // False turns off Recast's logging and timers, which would otherwise add to the measured time.
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Agent sizes become whole voxels, rounded to the strict side: height and radius up, climb
    // down. With a cell height of 0.5, for example, a height of 1.8 gives 4 voxels and a climb of
    // 0.8 gives 1.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError;
    // Areas are divided by the cell's area, not its side: 2 square units at a cell size of 0.5 are
    // 8 cells.
    cfg.minRegionArea = int(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = int(s.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    // Reads the vertices as one flat float array, which relies on Vec3 being exactly three packed
    // floats.
    const float* verts = &g.vertices[0].x;
    const int nv = int(g.vertices.size()), nt = int(g.TriangleCount());
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    // Zero is Recast's null area. The marking step writes only to triangles that are flat enough,
    // so steeper ones keep this value and stay unwalkable.
    std::vector<unsigned char> areas(size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, g.indices.data(), nt, areas.data());
    rcRasterizeTriangles(&ctx, verts, nv, g.indices.data(), areas.data(), nt, *solid, cfg.walkableClimb);
    // This filter can make low obstacles walkable, so it runs before the two that take away ledges
    // and spans with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    // Shrinks the walkable area by the agent's radius before regions are formed, so that paths can
    // treat the agent as a point. A radius of 0.5 would leave 1 unit of a 2-unit doorway.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    // The region step grows its regions from this distance field, so it has to come first.
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    // Samples heights from the compact heightfield, which is why that is freed only afterwards.
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        // The default dtQueryFilter accepts a polygon only if it has some flag set; with 0 here no
        // query would find anything.
        pmesh->flags[i] = 1;
    }
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, unlike the voxel counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Copies the polygons and detail into one block, so both Recast meshes can be freed next.
    dtCreateNavMeshData(&p, &data, &size);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    dtNavMesh* mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA passes ownership of the block to the mesh.
    if (!data || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA)))
        throw std::runtime_error("raw build");
    return mesh;
}

void BM_Rebuild(benchmark::State& state) {
    NavigationMesh mesh;
    const NavBuildSettings settings;
    int polygons = 0;
    for (auto _ : state) {
        NavBuildReport report = mesh.Build(Level(), settings);
        if (!report.ok) state.SkipWithError(report.error.c_str());
        polygons = report.polygonCount;
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

void BM_Rebuild_Raw(benchmark::State& state) {
    const NavBuildSettings settings;
    for (auto _ : state) {
        // The mesh is freed at the end of each pass, so its release is timed as well.
        RawMesh raw{RawBuild(Level(), settings)};
        benchmark::DoNotOptimize(raw.mesh);
    }
}
BENCHMARK(BM_Rebuild_Raw)->Unit(benchmark::kMillisecond);

void BM_Paths1000(benchmark::State& state) {
    NavigationMesh mesh;
    if (!mesh.Build(Level(), NavBuildSettings{}).ok) state.SkipWithError("build");
    NavPath path;
    size_t corners = 0, complete = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counters describe one set of 1000 queries however many
        // iterations run.
        corners = complete = 0;
        for (const auto& [start, end] : Queries()) {
            mesh.CalculatePath(start, end, path);
            corners += path.corners.size();
            complete += path.status == NavPathStatus::Complete;
        }
    }
    state.counters["corners"] = double(corners);
    state.counters["complete"] = double(complete);
}
BENCHMARK(BM_Paths1000)->Unit(benchmark::kMillisecond);

void BM_Paths1000_Raw(benchmark::State& state) {
    const NavBuildSettings s;
    RawMesh raw{RawBuild(Level(), s)};
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(raw.mesh, s.maxSearchNodes);
    dtQueryFilter filter;
    // Half sizes: the nearest polygon is sought in a box of 2 x 4 x 2 units around the point,
    // which helps points that erosion left just off the mesh.
    const float extents[3] = {1.0f, 2.0f, 1.0f};
    std::vector<dtPolyRef> corridor(size_t(s.maxPathPolygons));
    // A straight path gets room for n + 2 corners of three floats, and n never exceeds
    // maxPathPolygons, so the cap passed below fits.
    std::vector<float> straight(size_t(s.maxPathPolygons + 2) * 3);
    size_t corners = 0;
    for (auto _ : state) {
        corners = 0;
        for (const auto& [start, end] : Queries()) {
            dtPolyRef startRef = 0, endRef = 0;
            float startPos[3], endPos[3];
            query->findNearestPoly(&start.x, extents, &filter, &startRef, startPos);
            query->findNearestPoly(&end.x, extents, &filter, &endRef, endPos);
            int n = 0, m = 0;
            query->findPath(startRef, endRef, startPos, endPos, &filter, corridor.data(), &n,
                            s.maxPathPolygons);
            // Without a corridor m stays 0 and the query adds no corners.
            if (n > 0)
                query->findStraightPath(startPos, endPos, corridor.data(), n, straight.data(), nullptr,
                                        nullptr, &m, n + 2);
            corners += size_t(m);
        }
    }
    state.counters["corners"] = double(corners);
    // The query points into the mesh, so it goes before raw's destructor frees that.
    dtFreeNavMeshQuery(query);
}
BENCHMARK(BM_Paths1000_Raw)->Unit(benchmark::kMillisecond);

} // namespace
