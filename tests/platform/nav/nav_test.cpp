#include "platform/nav/nav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

enum class Wind { Clockwise, CounterClockwise }; // as seen from above

// A flat rectangle at height y from (x0, z0) to (x1, z1), as two triangles.
void AddFloor(NavGeometry& g, float x0, float z0, float x1, float z1, float y = 0.0f,
              Wind wind = Wind::Clockwise) {
    const Vec3 v[4] = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
    static const int cw[6] = {0, 1, 2, 0, 2, 3};
    static const int ccw[6] = {0, 2, 1, 0, 3, 2};
    ASSERT_TRUE(g.Append(v, wind == Wind::Clockwise ? std::span<const int>(cw) : std::span<const int>(ccw)));
}

// A 10 x 10 room with a wall across z = 5 from x = 0 to x = 8, leaving a gap at 8..10.
NavGeometry WalledRoom() {
    NavGeometry g;
    AddFloor(g, 0, 0, 10, 10);
    g.AppendBox(Vec3(4.0f, 1.0f, 5.0f), Vec3(8.0f, 2.0f, 0.5f));
    return g;
}

bool InsideXZ(Vec3 p, float x0, float z0, float x1, float z1) {
    return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1;
}

float PathLength(const std::vector<Vec3>& corners) {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        length += Distance(corners[i - 1], corners[i]);
    return length;
}

class NavMeshTest : public ::testing::Test {
  protected:
    NavigationMesh mesh;
    NavBuildSettings settings;
};

} // namespace

// Winding decides facing; each mode takes the floors it claims to and rejects the rest, and a slope
// above the limit is not walked whichever the winding.
TEST_F(NavMeshTest, WalkableSurfacesFollowWindingMode) {
    struct Case {
        Wind wind;
        NavWinding mode;
        bool walkable;
    } cases[] = {
        {Wind::Clockwise, NavWinding::Any, true},
        {Wind::CounterClockwise, NavWinding::Any, true},
        {Wind::Clockwise, NavWinding::ClockwiseFromAbove, true},
        {Wind::CounterClockwise, NavWinding::ClockwiseFromAbove, false},
        {Wind::Clockwise, NavWinding::CounterClockwiseFromAbove, false},
        {Wind::CounterClockwise, NavWinding::CounterClockwiseFromAbove, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "winding " << int(c.wind) << " mode " << int(c.mode));
        NavGeometry g;
        AddFloor(g, 0, 0, 6, 6, 0.0f, c.wind);
        settings.walkableWinding = c.mode;
        NavBuildReport report = mesh.Build(g, settings);
        ASSERT_TRUE(report.ok) << report.error;
        EXPECT_EQ(report.polygonCount > 0, c.walkable);
        EXPECT_EQ(mesh.CalculatePath({1, 0, 1}, {5, 0, 5}).status,
                  c.walkable ? NavPathStatus::Complete : NavPathStatus::Failed);
    }

    // A 60-degree ramp (rises 6 over 3.46) with the default 45-degree limit.
    NavGeometry ramp;
    const Vec3 v[4] = {{0, 0, 0}, {0, 6, 3.46f}, {6, 6, 3.46f}, {6, 0, 0}};
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(ramp.Append(v, tris));
    settings.walkableWinding = NavWinding::Any;
    NavBuildReport report = mesh.Build(ramp, settings);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.polygonCount, 0);
}

TEST_F(NavMeshTest, OpenFloorGivesStraightCompletePath) {
    NavGeometry g;
    AddFloor(g, 0, 0, 10, 10);
    ASSERT_TRUE(mesh.Build(g, settings).ok);

    NavPath path = mesh.CalculatePath({2, 0, 2}, {8, 0, 7});
    ASSERT_EQ(path.status, NavPathStatus::Complete) << path.error;
    EXPECT_EQ(path.reasons, 0u);
    ASSERT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.corners.front().x, 2, 0.05f);
    EXPECT_NEAR(path.corners.front().z, 2, 0.05f);
    EXPECT_NEAR(path.corners.back().x, 8, 0.05f);
    EXPECT_NEAR(path.corners.back().z, 7, 0.05f);
    EXPECT_NEAR(path.corners.back().y, 0, 0.2f);

    // Beside the floor's edge, inside the radius the mesh keeps clear: as reached as it can be.
    path = mesh.CalculatePath({2, 0, 2}, {9.7f, 0, 5});
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_NEAR(path.corners.back().x, 9.4f, 0.15f);
}

TEST_F(NavMeshTest, PathTurnsThroughTheGapAndNeverCrossesTheWall) {
    ASSERT_TRUE(mesh.Build(WalledRoom(), settings).ok);

    NavPath path = mesh.CalculatePath({1, 0, 2}, {1, 0, 8});
    ASSERT_EQ(path.status, NavPathStatus::Complete) << path.error;
    ASSERT_GE(path.corners.size(), 3u);
    // The way round passes the wall's end at x = 8: much longer than the straight 6.
    EXPECT_GT(PathLength(path.corners), 14.0f);
    for (size_t i = 1; i < path.corners.size(); ++i) {
        for (float t = 0; t <= 1.0f; t += 0.02f) {
            Vec3 p = Lerp(path.corners[i - 1], path.corners[i], t);
            ASSERT_FALSE(InsideXZ(p, 0.0f, 4.75f, 8.0f, 5.25f)) << "segment " << i << " crosses the wall";
        }
    }
    // The agent keeps its radius from the wall's end.
    bool turnsAtGap = false;
    for (const Vec3& c : path.corners)
        turnsAtGap |= c.x > 8.3f && std::fabs(c.z - 5.0f) < 1.0f;
    EXPECT_TRUE(turnsAtGap);
}

TEST_F(NavMeshTest, EndOffTheMeshGivesPartialPathToNearestPoint) {
    NavGeometry g;
    AddFloor(g, 0, 0, 10, 10);
    ASSERT_TRUE(mesh.Build(g, settings).ok);

    // Far beyond the +x edge: found by the widened search, ends at the edge (less the radius).
    NavPath path = mesh.CalculatePath({2, 0, 5}, {40, 0, 5});
    ASSERT_EQ(path.status, NavPathStatus::Partial) << path.error;
    EXPECT_TRUE(path.reasons & NavEndOffMesh);
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_NEAR(path.corners.back().x, 9.5f, 0.25f);
    EXPECT_NEAR(path.corners.back().z, 5.0f, 0.25f);

    // High above the floor (beyond the agent height) counts as off the mesh too.
    path = mesh.CalculatePath({2, 0, 5}, {6, 30, 5});
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_NEAR(path.corners.back().x, 6.0f, 0.25f);
}

TEST_F(NavMeshTest, UnreachableIslandGivesPartialPathOnStartSide) {
    NavGeometry g;
    AddFloor(g, 0, 0, 5, 5);
    AddFloor(g, 8, 0, 13, 5); // a 3-unit gap: no connection
    ASSERT_TRUE(mesh.Build(g, settings).ok);

    NavPath path = mesh.CalculatePath({1, 0, 2.5f}, {11, 0, 2.5f});
    ASSERT_EQ(path.status, NavPathStatus::Partial) << path.error;
    EXPECT_TRUE(path.reasons & NavUnreachable);
    EXPECT_FALSE(path.reasons & NavEndOffMesh); // the end itself is on a mesh polygon
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_LT(path.corners.back().x, 5.0f);
    EXPECT_GT(path.corners.back().x, 4.0f);
}

// Detour reports both limits as success with detail bits; they must surface as partial.
TEST_F(NavMeshTest, SearchLimitsSurfaceAsPartial) {
    // A serpentine: walls from alternate sides force a long corridor of many polygons.
    NavGeometry g;
    AddFloor(g, 0, 0, 12, 40);
    for (int i = 1; i < 10; ++i) {
        const float x = (i % 2) ? 4.5f : 7.5f; // wall centre: leaves a 3-unit gap on alternate sides
        g.AppendBox(Vec3(x, 1.0f, 4.0f * i), Vec3(9.0f, 2.0f, 0.4f));
    }
    const Vec3 start{6, 0, 1}, end{6, 0, 39};
    ASSERT_TRUE(mesh.Build(g, settings).ok);
    NavPath full = mesh.CalculatePath(start, end);
    ASSERT_EQ(full.status, NavPathStatus::Complete) << full.error;

    struct Case {
        int nodes, corridor;
        uint32_t reason;
    } cases[] = {{4, 1024, NavOutOfNodes}, {2048, 3, NavCorridorTooLong}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        settings.maxSearchNodes = c.nodes;
        settings.maxPathPolygons = c.corridor;
        ASSERT_TRUE(mesh.Build(g, settings).ok);
        NavPath path = mesh.CalculatePath(start, end);
        EXPECT_EQ(path.status, NavPathStatus::Partial);
        EXPECT_TRUE(path.reasons & c.reason) << path.reasons;
        EXPECT_GE(path.corners.size(), 2u);
        EXPECT_LT(path.corners.back().z, 30.0f);
    }
}

TEST_F(NavMeshTest, QueriesThatCannotStartFail) {
    NavPath path = mesh.CalculatePath({0, 0, 0}, {1, 0, 1});
    EXPECT_EQ(path.status, NavPathStatus::Failed); // nothing built yet
    EXPECT_FALSE(path.error.empty());

    NavGeometry g;
    AddFloor(g, 0, 0, 10, 10);
    ASSERT_TRUE(mesh.Build(g, settings).ok);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 start, end;
        uint32_t mask;
    } cases[] = {
        {{30, 0, 30}, {5, 0, 5}, NavAllAreas}, // start far off the mesh
        {{5, 9, 5}, {5, 0, 5}, NavAllAreas},   // start far above it
        {{nan, 0, 5}, {5, 0, 5}, NavAllAreas},
        {{5, 0, 5}, {5, nan, 5}, NavAllAreas},
        {{2, 0, 2}, {8, 0, 8}, 0u}, // no area admitted
    };
    for (const Case& c : cases) {
        NavPath p;
        EXPECT_FALSE(mesh.CalculatePath(c.start, c.end, p, c.mask));
        EXPECT_EQ(p.status, NavPathStatus::Failed);
        EXPECT_TRUE(p.corners.empty());
        EXPECT_FALSE(p.error.empty());
    }
}

TEST_F(NavMeshTest, RebuildReplacesTheMesh) {
    NavGeometry first, second;
    AddFloor(first, 0, 0, 10, 10);
    AddFloor(second, 100, 0, 110, 10);
    ASSERT_TRUE(mesh.Build(first, settings).ok);
    ASSERT_EQ(mesh.CalculatePath({2, 0, 2}, {8, 0, 8}).status, NavPathStatus::Complete);

    settings.agentRadius = 1.0f;
    ASSERT_TRUE(mesh.Build(second, settings).ok);
    EXPECT_EQ(mesh.CalculatePath({2, 0, 2}, {8, 0, 8}).status, NavPathStatus::Failed);
    NavPath path = mesh.CalculatePath({102, 0, 2}, {120, 0, 5});
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    EXPECT_NEAR(path.corners.back().x, 109.0f, 0.25f); // the new radius applies
    EXPECT_FLOAT_EQ(mesh.Settings().agentRadius, 1.0f);

    // Nothing walkable: an empty mesh, on which every query fails.
    NavGeometry wallsOnly;
    wallsOnly.AppendBox(Vec3(5, 5, 5), Vec3(0.2f, 10, 10)); // a thin slab: its top is too narrow to stand on
    NavBuildReport report = mesh.Build(wallsOnly, settings);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.polygonCount, 0);
    EXPECT_FALSE(mesh.HasMesh());
    EXPECT_EQ(mesh.CalculatePath({102, 0, 2}, {108, 0, 8}).status, NavPathStatus::Failed);
}

TEST_F(NavMeshTest, BadInputIsRefusedAndKeepsThePreviousMesh) {
    NavGeometry good;
    AddFloor(good, 0, 0, 10, 10);
    ASSERT_TRUE(mesh.Build(good, settings).ok);
    const int polygons = mesh.PolygonCount();

    auto withIndices = [&](std::vector<int> indices) {
        NavGeometry g = good;
        g.indices = std::move(indices);
        return g;
    };
    NavGeometry nanVertex = good;
    nanVertex.vertices[1].y = std::numeric_limits<float>::infinity();
    NavGeometry huge;
    AddFloor(huge, 0, 0, 100000, 100000);

    struct Case {
        const char* what;
        NavGeometry geometry;
        NavBuildSettings settings;
        const char* mentions;
    } cases[] = {
        {"index past the end", withIndices({0, 1, 7}), {}, "index 2"},
        {"negative index", withIndices({0, -1, 2}), {}, "index 1"},
        {"partial triangle", withIndices({0, 1, 2, 0}), {}, "multiple of 3"},
        {"infinite vertex", nanVertex, {}, "vertex 1"},
        {"zero cell size", good,
         [] {
             NavBuildSettings s;
             s.cellSize = 0;
             return s;
         }(),
         "cellSize"},
        {"vertical slope", good,
         [] {
             NavBuildSettings s;
             s.agentSlope = 90;
             return s;
         }(),
         "agentSlope"},
        {"too many nodes", good,
         [] {
             NavBuildSettings s;
             s.maxSearchNodes = 70000;
             return s;
         }(),
         "maxSearchNodes"},
        {"grid too large", huge, {}, "cellSize"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavBuildReport report = mesh.Build(c.geometry, c.settings);
        EXPECT_FALSE(report.ok);
        EXPECT_NE(report.error.find(c.mentions), std::string::npos) << report.error;
        EXPECT_EQ(mesh.PolygonCount(), polygons);
        EXPECT_EQ(mesh.CalculatePath({2, 0, 2}, {8, 0, 8}).status, NavPathStatus::Complete);
    }
}

TEST(NavGeometryTest, AppendRefusesBrokenMeshesWhole) {
    NavGeometry g;
    const Vec3 v[3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    const int bad[3] = {0, 1, 3};
    const int partial[4] = {0, 1, 2, 0};
    EXPECT_FALSE(g.Append(v, bad));
    EXPECT_FALSE(g.Append(v, partial));
    EXPECT_TRUE(g.vertices.empty() && g.indices.empty());

    const int good[3] = {0, 1, 2};
    ASSERT_TRUE(g.Append(v, good));
    ASSERT_TRUE(g.Append(v, good, TRS(Vec3(5, 1, 0), QuatIdentity, Vec3(2))));
    ASSERT_EQ(g.indices.size(), 6u);
    EXPECT_EQ(g.indices[3], 3);              // shifted past the first mesh's vertices
    EXPECT_EQ(g.vertices[4], Vec3(5, 1, 2)); // (0, 0, 1) scaled by 2, moved to (5, 1, 0)
}
