// Ray casts, line casts and sphere overlaps: hits, filters and the lazy pose sync.
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

// The size is the full extent, so a face lies half of it from the position: the default 1 m box at
// z = 5 is first met at z = 4.5. Most distances expected below come from this.
ColliderDesc Box(Vec3 position, Vec3 size = Vec3(1), int layer = 0) {
    ColliderDesc d;
    d.shape = ColliderShape::Box;
    d.size = size;
    d.position = position;
    d.layer = layer;
    return d;
}

// A closed cube of 12 triangles, 2 m across, centred on the origin.
std::shared_ptr<const MeshData> Cube() {
    auto m = std::make_shared<MeshData>();
    // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Vertex 5 (binary 101)
    // is therefore (1, -1, 1), and the index list below depends on this numbering.
    for (int i = 0; i < 8; ++i)
        m->positions.push_back(Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    // Two triangles a face, all wound the same way. For a, b, c = 0, 1, 3 on the z = -1 face, (b -
    // a) x (c - a) is (0, 0, 4), which points into the cube; a new triangle has to keep that
    // winding.
    m->indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                  2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    return m;
}

// One collider of each kind whose surface meets the -x axis at x = -1 when placed at the origin.
struct ShapeCase {
    const char* name;
    ColliderDesc desc;
};

std::vector<ShapeCase> UnitShapes() {
    std::vector<ShapeCase> cases;
    ColliderDesc d;
    d.shape = ColliderShape::Box;
    d.size = Vec3(2);
    cases.push_back({"box", d});
    d = {};
    d.shape = ColliderShape::Sphere;
    d.radius = 1;
    cases.push_back({"sphere", d});
    d = {};
    d.shape = ColliderShape::Capsule;
    d.radius = 1;
    // Taller than its 2 m width, so a capsule lying along x would reach past x = -1 and break the
    // distances the tests expect.
    d.height = 4;
    cases.push_back({"capsule", d});
    d = {};
    d.shape = ColliderShape::ConvexMesh;
    d.mesh = Cube();
    cases.push_back({"convex mesh", d});
    d = {};
    d.shape = ColliderShape::Mesh;
    d.mesh = Cube();
    cases.push_back({"mesh", d});
    return cases;
}

} // namespace

// The ray runs from x = -10 to the surface at x = -1, 9 m away, while the second box on the same
// line starts at x = 4.5. Both are in reach, so the nearer one has to be chosen, not just some
// hit.
TEST(Raycast, ReportsTheClosestHitOfEachShape) {
    for (const ShapeCase& c : UnitShapes()) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        ColliderDesc d = c.desc;
        d.userData = 77;
        ColliderId near = w.CreateCollider(d);
        ColliderId far = w.CreateCollider(Box(Vec3(5, 0, 0)));
        ASSERT_TRUE(near && far);
        RaycastHit hit;
        // The distance is in metres, not in multiples of the direction: with (3, 0, 0) the latter
        // would be 3 instead of 9.
        ASSERT_TRUE(w.Raycast(Vec3(-10, 0, 0), Vec3(3, 0, 0), hit, 100)); // direction need not be unit
        EXPECT_EQ(hit.collider, near);
        EXPECT_EQ(hit.userData, 77u);
        EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
        EXPECT_NEAR(hit.point.x, -1.0f, 0.01f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
        EXPECT_NEAR(Length(hit.normal), 1.0f, 1e-4f);
    }
}

// x = 0.5 lies inside each solid shape, so the ray must leave it without reporting it. The next
// surface is the other box's face at x = 4.5, 4 m further on.
TEST(Raycast, StartingInsideAColliderSkipsIt) {
    for (const ShapeCase& c : UnitShapes()) {
        if (c.desc.shape == ColliderShape::Mesh) continue; // a mesh is a surface: from inside it is hit
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        ColliderId inside = w.CreateCollider(c.desc);
        ColliderId beyond = w.CreateCollider(Box(Vec3(5, 0, 0)));
        RaycastHit hit;
        ASSERT_TRUE(w.Raycast(Vec3(0.5f, 0, 0), Vec3(1, 0, 0), hit, 100));
        EXPECT_NE(hit.collider, inside);
        EXPECT_EQ(hit.collider, beyond);
        EXPECT_NEAR(hit.distance, 4.0f, 0.01f);
    }
}

TEST(Raycast, RespectsMaximumDistanceAndRejectsBadRays) {
    PhysicsWorld w;
    w.CreateCollider(Box(Vec3(0, 0, 10), Vec3(2))); // near face at z = 9
    RaycastHit hit;
    EXPECT_FALSE(w.Raycast(Vec3(0), axis::Forward, hit, 8.9f));
    EXPECT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 9.1f));
    EXPECT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit)); // default distance reaches far
    // No direction, a NaN in it, or no positive length is a miss. NaN needs its own case because
    // it compares false with everything, so a plain test for length <= 0 would let it by.
    EXPECT_FALSE(w.Raycast(Vec3(0), Vec3(0), hit, 100));
    EXPECT_FALSE(w.Raycast(Vec3(0), Vec3(NAN, 0, 1), hit, 100));
    EXPECT_FALSE(w.Raycast(Vec3(0), axis::Forward, hit, 0));
    EXPECT_FALSE(w.Raycast(Vec3(0), axis::Forward, hit, -5));
}

TEST(Raycast, TriggersAreHitOnlyWhileTheSettingSaysSo) {
    PhysicsWorld w;
    ColliderDesc trigger = Box(Vec3(0, 0, 5));
    trigger.isTrigger = true;
    ColliderId t = w.CreateCollider(trigger);
    ColliderId solid = w.CreateCollider(Box(Vec3(0, 0, 10)));
    RaycastHit hit;
    // A query that names no TriggerQuery follows the world's setting; Collide and Ignore override
    // it in either direction. The trigger's face at 4.5 is in front of the solid one's at 9.5, so
    // the collider returned tells which rule applied.
    ASSERT_TRUE(w.queriesHitTriggers); // the default
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100));
    EXPECT_EQ(hit.collider, t);
    w.queriesHitTriggers = false;
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100));
    EXPECT_EQ(hit.collider, solid);
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100, DefaultRaycastLayers, TriggerQuery::Collide));
    EXPECT_EQ(hit.collider, t);
    w.queriesHitTriggers = true;
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100, DefaultRaycastLayers, TriggerQuery::Ignore));
    EXPECT_EQ(hit.collider, solid);
    // Turning a solid collider into a trigger takes effect at once.
    w.SetColliderTrigger(solid, true);
    w.queriesHitTriggers = false;
    EXPECT_FALSE(w.Raycast(Vec3(0), axis::Forward, hit, 100));
}

// The boxes stand in line with near faces at 2.5, 5.5 and 8.5, so each result is the nearest one
// the mask lets through. A collider left out by the mask does not block the ray either.
TEST(Raycast, LayerMasksFilterBothWays) {
    PhysicsWorld w;
    ColliderId ignored = w.CreateCollider(Box(Vec3(0, 0, 3), Vec3(1), IgnoreRaycastLayer));
    ColliderId five = w.CreateCollider(Box(Vec3(0, 0, 6), Vec3(1), 5));
    ColliderId zero = w.CreateCollider(Box(Vec3(0, 0, 9), Vec3(1), 0));
    RaycastHit hit;
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100)); // default mask skips layer 2
    EXPECT_EQ(hit.collider, five);
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100, AllLayers & ~LayerBit(5) & ~LayerBit(2)));
    EXPECT_EQ(hit.collider, zero);
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100, LayerBit(0)));
    EXPECT_EQ(hit.collider, zero); // the layer-5 collider in front is not on the mask
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100, AllLayers));
    EXPECT_EQ(hit.collider, ignored);
    EXPECT_FALSE(w.Raycast(Vec3(0), axis::Forward, hit, 100, LayerBit(7)));
    // A layer change is seen by the next query.
    w.SetColliderLayer(five, 7);
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100, LayerBit(7)));
    EXPECT_EQ(hit.collider, five);
}

// The wall is 0.2 m thick and centred on x = 2, so its faces lie at 1.9 and 2.1. A segment that
// stops at 1.8 ends 0.1 m short of it.
TEST(Linecast, HitsOnlyWithinTheSegment) {
    PhysicsWorld w;
    ColliderId wall = w.CreateCollider(Box(Vec3(2, 0, 0), Vec3(0.2f, 4, 4), 9));
    RaycastHit hit;
    ASSERT_TRUE(w.Linecast(Vec3(0), Vec3(5, 0, 0), hit, LayerBit(9)));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.point.x, 1.9f, 0.01f);
    EXPECT_FALSE(w.Linecast(Vec3(0), Vec3(1.8f, 0, 0), hit, LayerBit(9)));
    EXPECT_FALSE(w.Linecast(Vec3(0), Vec3(5, 0, 0), hit, LayerBit(8)));
    // Equal ends give a segment with no direction, which is a miss whatever the mask.
    EXPECT_FALSE(w.Linecast(Vec3(0), Vec3(0), hit, AllLayers));
    // From the far side the first surface met is the other face.
    ASSERT_TRUE(w.Linecast(Vec3(5, 0, 0), Vec3(0), hit, LayerBit(9)));
    EXPECT_NEAR(hit.point.x, 2.1f, 0.01f);
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-3f);
}

// Unlike a ray cast, an overlap with no mask given includes IgnoreRaycastLayer, so three colliders
// are found: the two boxes come within 0.5 of the origin, and the scaled mesh has its top at y =
// -1.5 + 1 = -0.5. The last box begins at x = 9.5.
TEST(OverlapSphere, FindsEveryLayerOnceAndHonoursTheMask) {
    PhysicsWorld w;
    ColliderId ignored = w.CreateCollider(Box(Vec3(1, 0, 0), Vec3(1), IgnoreRaycastLayer));
    ColliderId four = w.CreateCollider(Box(Vec3(-1, 0, 0), Vec3(1), 4));
    ColliderDesc ground;
    ground.shape = ColliderShape::Mesh;
    ground.mesh = Cube();
    ground.scale = Vec3(10, 1, 10);
    ground.position = Vec3(0, -1.5f, 0); // its top face, many triangles, lies in the sphere
    ColliderId mesh = w.CreateCollider(ground);
    w.CreateCollider(Box(Vec3(10, 0, 0))); // out of reach
    std::vector<ColliderId> found;
    EXPECT_EQ(w.OverlapSphere(Vec3(0), 1.0f, found), 3);
    std::vector<ColliderId> expected{ignored, four, mesh};
    // The test does not rely on the order of the results, so both lists are sorted by handle value
    // before they are compared.
    auto byValue = [](ColliderId a, ColliderId b) { return a.Value() < b.Value(); };
    std::sort(found.begin(), found.end(), byValue);
    std::sort(expected.begin(), expected.end(), byValue);
    EXPECT_EQ(found, expected);

    found.clear();
    EXPECT_EQ(w.OverlapSphere(Vec3(0), 1.0f, found, LayerBit(4)), 1);
    EXPECT_EQ(found, std::vector<ColliderId>{four});

    found.clear();
    EXPECT_EQ(w.OverlapSphere(Vec3(0), 0, found), 0);
    EXPECT_EQ(w.OverlapSphere(Vec3(0), NAN, found), 0);
}

TEST(OverlapSphere, CountsOnlyRealOverlap) {
    // Bullet reports pairs within its contact threshold; those must not count.
    for (const ShapeCase& c : UnitShapes()) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        ColliderId id = w.CreateCollider(c.desc);
        std::vector<ColliderId> found;
        // The surface is at x = -1. A sphere of radius 0.5 centred at -1.51 ends at -1.01, a gap
        // of 1 cm; centred at -1.48 it ends at -0.98, 2 cm deep.
        EXPECT_EQ(w.OverlapSphere(Vec3(-1.51f, 0, 0), 0.5f, found), 0);
        EXPECT_EQ(w.OverlapSphere(Vec3(-1.48f, 0, 0), 0.5f, found), 1);
        EXPECT_EQ(found, std::vector<ColliderId>{id});
    }
}

// The setting is read when the query runs, so changing it affects a collider that already exists,
// and an explicit Collide wins over it.
TEST(OverlapSphere, TriggersFollowTheSetting) {
    PhysicsWorld w;
    ColliderDesc d = Box(Vec3(0));
    d.isTrigger = true;
    w.CreateCollider(d);
    std::vector<ColliderId> found;
    EXPECT_EQ(w.OverlapSphere(Vec3(0), 1, found), 1);
    w.queriesHitTriggers = false;
    EXPECT_EQ(w.OverlapSphere(Vec3(0), 1, found), 0);
    EXPECT_EQ(w.OverlapSphere(Vec3(0), 1, found, AllLayers, TriggerQuery::Collide), 1);
}

TEST(QuerySync, MovedAndChangedCollidersAreSeenByTheNextQuery) {
    PhysicsWorld w;
    ColliderId box = w.CreateCollider(Box(Vec3(0, 0, 5)));
    RaycastHit hit;
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100));

    w.SetColliderPose(box, Vec3(3, 0, 5), QuatIdentity, Vec3(1));
    EXPECT_FALSE(w.Raycast(Vec3(0), axis::Forward, hit, 100));
    ASSERT_TRUE(w.Raycast(Vec3(3, 0, 0), axis::Forward, hit, 100));
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);

    // Scale and rotation: a 1x1x4 box turned 90 degrees about y reaches 2 m along x.
    w.SetColliderPose(box, Vec3(3, 0, 5), AngleAxis(90, axis::Up), Vec3(1, 1, 4));
    // Scaling comes before turning: the 4 m length along z swings onto x and the box covers 1 to
    // 5, so the ray from x = 0 travels 1 m. Turned first and scaled after, it would still be 1 m
    // wide along x and be met at 2.5.
    ASSERT_TRUE(w.Raycast(Vec3(0, 0, 5), Vec3(1, 0, 0), hit, 100));
    EXPECT_NEAR(hit.distance, 1.0f, 0.01f);

    // Disabling keeps the handle and the pose: the same ray hits again after enabling, with no new
    // SetColliderPose.
    w.SetColliderEnabled(box, false);
    EXPECT_FALSE(w.Raycast(Vec3(0, 0, 5), Vec3(1, 0, 0), hit, 100));
    w.SetColliderEnabled(box, true);
    EXPECT_TRUE(w.Raycast(Vec3(0, 0, 5), Vec3(1, 0, 0), hit, 100));

    // A collider's center is an offset in its (scaled, turned) object space.
    ColliderDesc sphere;
    sphere.shape = ColliderShape::Sphere;
    sphere.center = Vec3(0, 0, 1);
    sphere.radius = 0.5f;
    ColliderDesc shape = sphere;
    ASSERT_TRUE(w.SetColliderShape(box, shape));
    // Scale, then turn, then move: the offset (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), and
    // lands at (2, 0, 10). The front of the sphere is then at z = 9.
    w.SetColliderPose(box, Vec3(0, 0, 10), AngleAxis(90, axis::Up), Vec3(2)); // centre at (2, 0, 10), r 1
    ASSERT_TRUE(w.Raycast(Vec3(2, 0, 0), axis::Forward, hit, 100));
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
}

TEST(Colliders, BadDescriptionsAreRefusedWithAReason) {
    PhysicsWorld w;
    auto badMesh = std::make_shared<MeshData>();
    badMesh->positions = {Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
    // Three positions make 0 to 2 the valid indices; 3 is one past the end.
    badMesh->indices = {0, 1, 3};
    ColliderDesc outOfRange;
    outOfRange.shape = ColliderShape::Mesh;
    outOfRange.mesh = badMesh;
    ColliderDesc noMesh;
    noMesh.shape = ColliderShape::ConvexMesh;
    auto empty = std::make_shared<MeshData>();
    empty->positions = {Vec3(0)};
    ColliderDesc noTriangles;
    noTriangles.shape = ColliderShape::Mesh;
    noTriangles.mesh = empty;
    // Layers run from 0 to 31, one mask bit each, so 32 is the first without a bit.
    ColliderDesc badLayer = Box(Vec3(0), Vec3(1), 32);
    ColliderDesc negative = Box(Vec3(0), Vec3(1, -1, 1));
    ColliderDesc nanPose = Box(Vec3(NAN, 0, 0));
    ColliderDesc noBody = Box(Vec3(0));
    // A handle to a body that this world has not created.
    noBody.body = BodyId{5, 1};
    const std::pair<const char*, ColliderDesc> cases[] = {
        {"out of range", outOfRange},
        {"no mesh", noMesh},
        {"no triangles", noTriangles},
        {"layer", badLayer},
        {"negative size", negative},
        {"pose", nanPose},
        {"body", noBody},
    };
    for (const auto& [name, desc] : cases) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(w.CreateCollider(desc, &error));
        EXPECT_FALSE(error.empty());
    }
    // Nothing half-made was left behind.
    std::vector<ColliderId> found;
    // The sphere covers the origin, where the refused shapes with a usable position would have
    // stood.
    EXPECT_EQ(w.OverlapSphere(Vec3(0), 10, found), 0);

    // A refused shape change leaves the collider as it was.
    ColliderId box = w.CreateCollider(Box(Vec3(0, 0, 5)));
    std::string error;
    EXPECT_FALSE(w.SetColliderShape(box, outOfRange, &error));
    EXPECT_NE(error.find("out of range"), std::string::npos);
    RaycastHit hit;
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100));
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
}

TEST(Colliders, DestroyedHandlesGoStaleAndAreNeverReturned) {
    PhysicsWorld w;
    ColliderId a = w.CreateCollider(Box(Vec3(0, 0, 5)));
    w.DestroyCollider(a);
    EXPECT_FALSE(w.IsValid(a));
    RaycastHit hit;
    EXPECT_FALSE(w.Raycast(Vec3(0), axis::Forward, hit, 100));
    ColliderId b = w.CreateCollider(Box(Vec3(0, 0, 5))); // reuses the slot
    EXPECT_EQ(a.index, b.index);
    // The index is the same, so something beyond it must tell the two handles apart; otherwise the
    // old handle would pass for the new collider.
    EXPECT_NE(a, b);
    w.SetColliderPose(a, Vec3(100), QuatIdentity, Vec3(1)); // a stale handle changes nothing
    w.DestroyCollider(a);
    // Had the stale handle reached the slot's new owner, the box would have been moved away and
    // then destroyed, and this ray would miss.
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100));
    EXPECT_EQ(hit.collider, b);
}

TEST(Colliders, SharedMeshOutlivesTheCollidersThatUseIt) {
    PhysicsWorld w;
    auto cube = Cube();
    ColliderDesc d;
    d.shape = ColliderShape::Mesh;
    d.mesh = cube;
    ColliderId first = w.CreateCollider(d);
    d.position = Vec3(0, 0, 10);
    // Scale belongs to the collider, not to the mesh: the first uses this cube at 1, the second at
    // 2 and covers z from 8 to 12, so the ray from z = 5 travels 3 m.
    d.scale = Vec3(2);
    ColliderId second = w.CreateCollider(d);
    w.DestroyCollider(first);
    RaycastHit hit;
    ASSERT_TRUE(w.Raycast(Vec3(0, 0, 5), axis::Forward, hit, 100));
    EXPECT_EQ(hit.collider, second);
    EXPECT_NEAR(hit.distance, 3.0f, 0.01f);
}

// A level builds thousands of colliders where their piece was made, then moves, re-parents, disables
// or destroys them before anything asks: the next query sees only where each ended up.
TEST(QuerySync, CollidersChangedBeforeAnyQuerySettleWhereTheyEnd) {
    PhysicsWorld w;
    BodyDesc kinematic;
    kinematic.isKinematic = true;
    BodyId carrier = w.CreateBody(kinematic);
    std::vector<ColliderId> row;
    for (int i = 0; i < 50; ++i) {
        row.push_back(w.CreateCollider(Box(Vec3(0))));
        w.SetColliderBody(row.back(), carrier); // on a body and off again: a static obstacle once more
        w.SetColliderBody(row.back(), {});
        // The final places leave gaps: box i covers x from 2i - 0.5 to 2i + 0.5, so x = 1 falls
        // between the first two, where the disabled box goes.
        w.SetColliderPose(row.back(), Vec3(float(2 * i), 0, 5), QuatIdentity, Vec3(1));
    }
    ColliderId gone = w.CreateCollider(Box(Vec3(0, 0, 20)));
    w.DestroyCollider(gone);
    ColliderId reused = w.CreateCollider(Box(Vec3(0, 0, 30))); // may take the destroyed one's slot
    ColliderId off = w.CreateCollider(Box(Vec3(1, 0, 5)));
    w.SetColliderEnabled(off, false);
    ColliderId flipped = w.CreateCollider(Box(Vec3(2, 0, 3)));
    w.SetColliderTrigger(flipped, true);

    RaycastHit hit;
    for (int i = 0; i < 50; ++i) {
        if (i == 1) continue; // behind the trigger, below
        ASSERT_TRUE(w.Raycast(Vec3(float(2 * i), 0, 0), axis::Forward, hit, 100)) << i;
        EXPECT_EQ(hit.collider, row[size_t(i)]) << i;
        EXPECT_NEAR(hit.distance, 4.5f, 0.01f) << i;
    }
    EXPECT_FALSE(w.Raycast(Vec3(1, 0, 0), axis::Forward, hit, 100)); // the disabled one, between two
    // Starts behind the row, which ends at z = 5.5. A leftover of the destroyed box at z = 20
    // would be met after 9.5 m instead of 19.5.
    ASSERT_TRUE(w.Raycast(Vec3(0, 0, 10), axis::Forward, hit, 100));
    EXPECT_EQ(hit.collider, reused);
    EXPECT_NEAR(hit.distance, 19.5f, 0.01f);
    ASSERT_TRUE(w.Raycast(Vec3(2, 0, 0), axis::Forward, hit, 100, AllLayers, TriggerQuery::Ignore));
    EXPECT_EQ(hit.collider, row[1]); // behind the trigger
    ASSERT_TRUE(w.Raycast(Vec3(2, 0, 0), axis::Forward, hit, 100, AllLayers, TriggerQuery::Collide));
    EXPECT_EQ(hit.collider, flipped);

    // Still solid to bodies after the trip on and off the carrier: a ball dropped on one rests on it.
    BodyDesc ball;
    ball.position = Vec3(0, 3, 5);
    BodyId dropped = w.CreateBody(ball);
    ColliderDesc sphere;
    sphere.shape = ColliderShape::Sphere;
    sphere.radius = 0.5f;
    // The collider's position is in world space even on a body, so equal positions put the
    // sphere's centre on the body's.
    sphere.position = ball.position;
    sphere.body = dropped;
    w.CreateCollider(sphere);
    // 100 steps of 0.02 s are 2 s, time for the ball to fall and settle. The box's top is at y =
    // 0.5 and the radius is 0.5, so the centre rests at y = 1.
    for (int i = 0; i < 100; ++i) w.Step(0.02f);
    Vec3 p;
    Quat r;
    ASSERT_TRUE(w.GetBodyPose(dropped, p, r));
    EXPECT_NEAR(p.y, 1.0f, 0.05f);
}
