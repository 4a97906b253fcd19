// Paths: made from point lists and navigation queries, drawn as strips with an arrow, released and
// swept one per frame.
#include "platform/bezier/bezier.h"
#include "topdown_world.h"

namespace topdown_test {
namespace {

// An answer without a value and a null path both come out as nullptr, so callers have one failure
// to test for.
PathComponent* FromArray(World& w, std::vector<Vec3> points) {
    return w.pathFeature->Raise().GetPathFromArray(std::move(points)).value_or(nullptr);
}

PathMeshCreator* Draw(World& w, PathComponent* path, float width = 0.2f) {
    path->pathLine = w.heroSettings->pathLine;
    w.pathFeature->Raise().PathDrawLine(path);
    PathMeshCreator* line = path->object().GetComponentInChildren<PathMeshCreator>(true);
    if (line && width != 0.2f) {
        line->pathWidth = width;
        line->DrawPath(path);
    }
    return line;
}

// The legs measure 5 (a 3-4-5 triangle) and 6, hence 11. A fresh path has index 1, since its first
// point is where the walk starts, and position 1, which keeps the sweep off it.
TEST(Paths, FromArrayMeasuresThePolylineAndListsThePath) {
    World w;
    EXPECT_EQ(FromArray(w, {Vec3(0)}), nullptr);
    EXPECT_TRUE(w.paths().empty()) << "one point gives no path and adds nothing";
    // An earlier path is listed first, so the checks below show that new ones go to the back.
    FromArray(w, {Vec3(1), Vec3(2)});
    PathComponent* path = FromArray(w, {{0, 0, 0}, {3, 0, 4}, {3, 0, 10}});
    ASSERT_NE(path, nullptr);
    EXPECT_FLOAT_EQ(path->length, 11);
    EXPECT_EQ(path->index, 1);
    EXPECT_FLOAT_EQ(path->position, 1);
    ASSERT_EQ(w.paths().size(), 2u);
    EXPECT_EQ(w.paths().back().Get(), path);
    EXPECT_EQ(path->object().parent(), &w.pathFeature->object());
}

// The width is the offset to either side, so 0.2 gives a strip 0.4 across. A negative width must
// give the same corners in the same order, or the triangles would face down.
TEST(Paths, TwoPointsDrawOneQuadRaisedWithTheArrowAtTheEnd) {
    for (float width : {0.2f, -0.2f}) {
        World w;
        PathComponent* path = FromArray(w, {{0, 0, 0}, {0, 0, 5}});
        PathMeshCreator* line = Draw(w, path, width);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->object().activeSelf());
        const platform::Mesh& mesh = *line->mesh();
        const std::vector<Vec3> quad = {{-0.2f, 0, 0}, {0.2f, 0, 0}, {-0.2f, 0, 5}, {0.2f, 0, 5}};
        ASSERT_EQ(mesh.Vertices().size(), 4u) << "width " << width;
        // The vertices are local to the line, so they are taken to world space before comparing;
        // the strip lies 0.1 above the path to stay clear of the floor.
        for (int i = 0; i < 4; ++i)
            ExpectNear(line->transform().TransformPoint(mesh.Vertices()[i]), quad[i] + Vec3(0, 0.1f, 0));
        // The two triangles share the diagonal 1-2. Vertices come in pairs per path point, left
        // then right, and both triangles turn the same way.
        EXPECT_EQ(mesh.Triangles(0), (std::vector<uint32_t>{0, 2, 1, 1, 2, 3}));
        // U runs across the strip and V along it: vertex 1 is the right side of the start, vertex
        // 2 the left side of the end.
        EXPECT_EQ(mesh.UV()[1], platform::Vec2(1, 0));
        EXPECT_EQ(mesh.UV()[2], platform::Vec2(0, 1));
        if (width > 0) { // drawn once, as PathDrawLogic does: the arrow rose with the line
            ExpectNear(line->arrow->transform().position(), Vec3(0, 0.1f, 5));
            ExpectNear(line->arrow->transform().forward(), Vec3(0, 0, 1));
        }
        EXPECT_FLOAT_EQ(line->GetComponent<platform::MeshRenderer>()->material()->GetFloat("Length"), 5);
    }
}

TEST(Paths, ACurvedStripFollowsTheSampledCurveWithoutFolding) {
    World w;
    // A sharp corner, then a hairpin: the kind a navigation path makes round a wall's end.
    PathComponent* path = FromArray(w, {{0, 0, 0}, {0, 0, 4}, {3, 0, 4}, {3, 0, 3.6f}, {0.5f, 0, 3.4f}});
    PathMeshCreator* line = Draw(w, path);
    const platform::Mesh& mesh = *line->mesh();
    const platform::VertexPath& curve = line->pathCreator->vertexPath();
    const std::size_t n = curve.positions.size();
    // Far more samples than the five input points, so the loop below really tests a curve. It also
    // keeps n - 1 from wrapping round.
    ASSERT_GT(n, 10u);
    ASSERT_EQ(mesh.Vertices().size(), 2 * n);
    // n samples give n - 1 quads of two triangles each, hence six indices per quad.
    ASSERT_EQ(mesh.Triangles(0).size(), 6 * (n - 1));
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const uint32_t v = 2 * i;
        const std::vector<uint32_t> quad(mesh.Triangles(0).begin() + 6 * i, mesh.Triangles(0).begin() + 6 * i + 6);
        EXPECT_EQ(quad, (std::vector<uint32_t>{v, v + 2, v + 1, v + 1, v + 2, v + 3}));
        EXPECT_FLOAT_EQ(mesh.UV()[v].y, curve.times[i]);
        EXPECT_LE(curve.times[i], curve.times[i + 1]);
        // Neither edge of the strip runs backwards: no quad folds over its neighbour.
        for (uint32_t side : {0u, 1u}) {
            // Side 0 joins v to v + 2 and side 1 joins v + 1 to v + 3. Each edge has to advance
            // along the tangents at both ends, because on the inside of a tight bend an edge can
            // run back while the centre line still goes forward.
            Vec3 edge = mesh.Vertices()[v + 2 + side] - mesh.Vertices()[v + side];
            EXPECT_GT(platform::Dot(edge, curve.tangents[i]), 0) << "quad " << i << " side " << side;
            EXPECT_GT(platform::Dot(edge, curve.tangents[i + 1]), 0) << "quad " << i << " side " << side;
        }
    }
    ExpectNear(curve.positions.front(), Vec3(0));
    ExpectNear(curve.positions.back(), Vec3(0.5f, 0, 3.4f));
    EXPECT_EQ(curve.times.front(), 0);
    EXPECT_EQ(curve.times.back(), 1);
}

// Four points give three segments, and segment i runs from points[i] at 0 to points[i + 1] at 1.
// The middle pair is only about 0.22 apart between much longer spans, an uneven spacing that could
// throw a curve off its points.
TEST(Paths, TheCurvePassesThroughEveryPointInOrder) {
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 5}, {1.2f, 0, 5.1f}, {6, 0, 0}};
    std::vector<platform::BezierSegment> segments = platform::CatmullRomSegments(points);
    ASSERT_EQ(segments.size(), 3u);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        ExpectNear(segments[i].Evaluate(0), points[i]);
        ExpectNear(segments[i].Evaluate(1), points[i + 1]);
    }
    // Two equal points have no length and no direction, so the answer is an empty curve that
    // callers must be ready for.
    EXPECT_TRUE(platform::SampleCurve(std::vector<Vec3>{{1, 0, 1}, {1, 0, 1}}).positions.empty());
}

// A position of 0 or less releases a path. Here b is marked before a, yet a goes first, so what
// counts is the place in the list and not the time of release.
TEST(Paths, ReleasedPathsAreSweptOnePerFrameInListOrder) {
    World w;
    PathComponent* a = FromArray(w, {{0, 0, 0}, {0, 0, 5}});
    PathComponent* kept = FromArray(w, {{0, 0, 0}, {5, 0, 0}});
    PathComponent* b = FromArray(w, {{0, 0, 0}, {5, 0, 5}});
    Draw(w, a);
    // The references are taken before stepping: they turn false when their objects are destroyed,
    // while the raw pointers would dangle.
    platform::Ref<PathComponent> refA = a, refB = b;
    platform::Ref<PathMeshCreator> lineA = a->object().GetComponentInChildren<PathMeshCreator>(true);
    b->position = 0;
    a->position = -0.01f; // walked past the end: released like 0
    w.Step();
    EXPECT_FALSE(refA) << "the first released path in list order goes first";
    EXPECT_FALSE(lineA) << "with its drawn line";
    EXPECT_TRUE(refB);
    ASSERT_EQ(w.paths().size(), 2u);
    w.Step();
    EXPECT_FALSE(refB);
    ASSERT_EQ(w.paths().size(), 1u);
    EXPECT_EQ(w.paths()[0].Get(), kept);
}

TEST(Paths, NavigationQueriesGiveCornerPathsOrNone) {
    World w;
    w.AddBlock("Wall", Vec3(5, 0.75f, 3), Vec3(0.6f, 1.5f, 10));
    w.BuildNavMesh();
    PathComponent* path = w.pathFeature->Raise().GetPathFromNavMesh({2, 0, 2}, {8, 0, 2}).value_or(nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_GT(path->points.size(), 2u) << "round the wall";
    // The straight distance is 6, so a length above 6.5 confirms that the path goes round.
    EXPECT_GT(path->length, 6.5f);
    EXPECT_EQ(w.pathFeature->Raise().GetPathFromNavMesh({50, 0, 50}, {8, 0, 2}).value_or(nullptr), nullptr)
        << "a start off the mesh";
    // The failed query added nothing; the one path listed is the first.
    EXPECT_EQ(w.paths().size(), 1u);
}

} // namespace
} // namespace topdown_test
