/*
 * Lays out flat square floors in a scene, bakes them through NavMeshSurface components and asks
 * the static NavMesh for paths to learn which floors and which surface answered. The fixture
 * registers one geometry source per kind, each copying FakeShape triangles in world space, so no
 * renderer or physics is involved. Those registrations live outside the scene and are removed when
 * the fixture ends. Floors must exist before BuildNavMesh gathers them, and the build must come
 * before the queries that rely on it.
 */
#include "platform/nav/nav_components.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Stands in for a renderer's mesh or a collider: triangles in the object's own space.
struct FakeShape : Component {
    bool isCollider = false;
    NavGeometry local;
};

// Wound clockwise as seen from above. It returns void because ASSERT_TRUE can only be used in such
// a function.
void FloorQuad(NavGeometry& g, float size) {
    const Vec3 v[4] = {{0, 0, 0}, {0, 0, size}, {size, 0, size}, {size, 0, 0}};
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(g.Append(v, tris));
}

class NavSurfaceTest : public ::testing::Test {
  protected:
    Scene scene;
    // Indexed by int(kind), so the two kinds must have the values 0 and 1.
    int tokens[2] = {};

    NavSurfaceTest() {
        scene.time().fixedFrameDuration = 1.0f / 30.0f;
        for (NavGeometryKind kind : {NavGeometryKind::RenderMeshes, NavGeometryKind::Colliders}) {
            // `kind` is captured by value because the source is called long after this loop
            // variable is gone.
            tokens[int(kind)] = NavGeometrySources::Add(kind, [kind](const Object& o, NavGeometry& into) {
                for (auto& c : o.components()) {
                    auto* shape = dynamic_cast<FakeShape*>(c.get());
                    // The cast gives null for other components, such as a NavMeshSurface on the
                    // same object; a shape of the other kind is left to the other source.
                    if (!shape || shape->isCollider != (kind == NavGeometryKind::Colliders)) continue;
                    // Local triangles go in through the object's matrix, which is what lets a
                    // moved floor show up in the next build.
                    ASSERT_TRUE(into.Append(shape->local.vertices, shape->local.indices,
                                            o.transform().localToWorld()));
                }
            });
        }
    }
    // Each test constructs a new fixture, so without this the next one would register its pair
    // beside sources still in place.
    ~NavSurfaceTest() override {
        for (int t : tokens)
            NavGeometrySources::Remove(t);
    }

    // A 10 x 10 floor piece whose corner stands at `at`.
    Object* Floor(Object* parent, Vec3 at, bool collider = false) {
        Object* o = scene.CreateObject("Floor", parent);
        o->transform().SetPosition(at);
        auto* shape = o->AddComponent<FakeShape>();
        shape->isCollider = collider;
        FloorQuad(shape->local, 10);
        return o;
    }
    // Crosses a floor diagonally, starting and ending 2 units inside its edges, clear of the
    // margin a build trims for the agent's radius.
    static NavPathStatus PathAt(Vec3 corner) {
        return NavMesh::CalculatePath(corner + Vec3(2, 0, 2), corner + Vec3(8, 0, 8)).status;
    }
};

} // namespace

TEST_F(NavSurfaceTest, GathersTheChosenKindFromActiveObjectsOnMaskedLayers) {
    Object* level = scene.CreateObject("Level");
    auto* surface = level->AddComponent<NavMeshSurface>();
    // The corners are 100 apart and the floors 10 wide, so no piece can answer for another.
    const Vec3 mesh{0, 0, 0}, collider{100, 0, 0}, inactive{200, 0, 0}, masked{300, 0, 0};
    Floor(level, mesh);
    Floor(level, collider, true);
    Floor(level, inactive)->SetActive(false);
    Floor(level, masked)->SetLayer(5);
    // Clears bit 5 and leaves the others set, so only the floor on layer 5 is left out.
    surface->layerMask = ~(1 << 5);

    ASSERT_TRUE(surface->BuildNavMesh().ok);
    EXPECT_EQ(PathAt(mesh), NavPathStatus::Complete);
    EXPECT_EQ(PathAt(collider), NavPathStatus::Failed);
    EXPECT_EQ(PathAt(inactive), NavPathStatus::Failed);
    EXPECT_EQ(PathAt(masked), NavPathStatus::Failed);

    // The switch replaces one kind with the other rather than adding to it, so the mesh floor must
    // now fail.
    surface->collectFromColliders = true;
    ASSERT_TRUE(surface->BuildNavMesh().ok);
    EXPECT_EQ(PathAt(mesh), NavPathStatus::Failed);
    EXPECT_EQ(PathAt(collider), NavPathStatus::Complete);
}

TEST_F(NavSurfaceTest, RebuildFollowsMovedGeometryAndRefusalKeepsTheOldMesh) {
    Object* level = scene.CreateObject("Level");
    Object* pieces = scene.CreateObject("Pieces");
    auto* surface = level->AddComponent<NavMeshSurface>();
    // The pieces are not children of the surface's object; collectRoot is what brings them in.
    surface->collectRoot = pieces;
    Object* floor = Floor(pieces, {0, 0, 0});
    ASSERT_TRUE(surface->BuildNavMesh().ok);
    EXPECT_EQ(PathAt({0, 0, 0}), NavPathStatus::Complete);

    floor->transform().SetPosition({50, 0, 0});
    ASSERT_TRUE(surface->BuildNavMesh().ok);
    EXPECT_EQ(PathAt({0, 0, 0}), NavPathStatus::Failed);
    EXPECT_EQ(PathAt({50, 0, 0}), NavPathStatus::Complete);

    surface->cellSize = 0; // refused: the mesh at x = 50 stays
    NavBuildReport report = surface->BuildNavMesh();
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("cellSize"), std::string::npos);
    EXPECT_EQ(PathAt({50, 0, 0}), NavPathStatus::Complete);
}

TEST_F(NavSurfaceTest, QueriesGoToTheNewestSurfaceHoldingTheStart) {
    EXPECT_EQ(PathAt({0, 0, 0}), NavPathStatus::Failed); // nothing built

    // The floor is a child of the surface's own object. EXPECT_TRUE is used since ASSERT_TRUE
    // cannot return from a lambda that yields a value.
    auto makeSurface = [&](const char* name, Vec3 at) {
        Object* o = scene.CreateObject(name);
        Floor(o, at);
        auto* s = o->AddComponent<NavMeshSurface>();
        EXPECT_TRUE(s->BuildNavMesh().ok);
        return s;
    };
    NavMeshSurface* a = makeSurface("A", {0, 0, 0});
    NavMeshSurface* b = makeSurface("B", {0, 0, 0}); // the same floor, a wider agent
    b->agentRadius = 1.5f;
    ASSERT_TRUE(b->BuildNavMesh().ok);
    NavMeshSurface* c = makeSurface("C", {40, 0, 0});

    // B is newer than A where both hold the start; C does not hold it.
    NavPath path = NavMesh::CalculatePath({5, 0, 5}, {30, 0, 5});
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    // The goal at x = 30 is off the floor, so the path stops at the trimmed edge and its last x
    // tells who answered: 10 - 1.5 = 8.5 for B, about 9.5 for A.
    EXPECT_NEAR(path.corners.back().x, 8.5f, 0.3f);
    EXPECT_EQ(PathAt({40, 0, 0}), NavPathStatus::Complete);

    b->SetEnabled(false);
    path = NavMesh::CalculatePath({5, 0, 5}, {30, 0, 5});
    EXPECT_NEAR(path.corners.back().x, 9.5f, 0.3f);
    b->SetEnabled(true); // back in front
    path = NavMesh::CalculatePath({5, 0, 5}, {30, 0, 5});
    EXPECT_NEAR(path.corners.back().x, 8.5f, 0.3f);

    scene.Destroy(&b->object());
    // Destroy takes effect at the end of a frame, so a step of zero time is run before asking
    // again.
    scene.Step(0);
    path = NavMesh::CalculatePath({5, 0, 5}, {30, 0, 5});
    EXPECT_NEAR(path.corners.back().x, 9.5f, 0.3f);

    // Dropping the data is enough to silence A, though its component stays; C still answers for
    // its own floor.
    a->RemoveData();
    EXPECT_EQ(PathAt({0, 0, 0}), NavPathStatus::Failed);
    EXPECT_EQ(PathAt({40, 0, 0}), NavPathStatus::Complete);
    (void)c;
}
