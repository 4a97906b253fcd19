// The component layer: mirrors of moved objects, write-back of bodies, joints and the facade.
#include "platform/physics/physics_components.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A scene with a fixed time step, plus helpers for running frames and placing boxes. The trigger
// setting is static on Physics and outlives any one scene, so it is set to true on both
// construction and destruction; otherwise a test that turns it off and stops early would change
// the results of later tests.
struct PhysicsScene {
    Scene scene;
    PhysicsScene() {
        scene.time().fixedFrameDuration = 0.02f; // one physics step per frame
        Physics::SetQueriesHitTriggers(true);
    }
    ~PhysicsScene() { Physics::SetQueriesHitTriggers(true); }
    // Step gets 0 because the fixed frame duration supplies the time: 150 frames simulate 150 *
    // 0.02 = 3 seconds.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Step(0);
    }
    // The position is in world space even with a parent: a box placed at z = 26 under a parent at
    // z = 20 gets a local offset of 6. RefreshShape comes after the write to size, which is a
    // plain field, so that the shape is built from the new value.
    BoxCollider* Box(const char* name, Vec3 position, Vec3 size = Vec3(1), Object* parent = nullptr) {
        Object* o = scene.CreateObject(name, parent);
        o->transform().SetPosition(position);
        BoxCollider* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->RefreshShape();
        return c;
    }
};

} // namespace

TEST(PhysicsComponents, QueriesSeeObjectsMovedByCodeAndTheirFlags) {
    PhysicsScene f;
    BoxCollider* unit = f.Box("unit", Vec3(0, 0, 5));
    PhysicsHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100));
    EXPECT_EQ(hit.collider, unit);
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);

    // The query itself has to pick up the new transform, as no Step runs before it. The unit box's
    // near face is now at 8 - 0.5 = 7.5.
    unit->transform().SetPosition(Vec3(0, 0, 8)); // no frame in between
    ASSERT_TRUE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100));
    EXPECT_NEAR(hit.distance, 7.5f, 0.01f);
    // Depth 1 scaled by 3 puts the near face at 8 - 1.5 = 6.5.
    unit->transform().SetLocalScale(Vec3(1, 1, 3)); // scale reaches the shape too
    ASSERT_TRUE(Physics::Linecast(Vec3(0), Vec3(0, 0, 20), hit));
    EXPECT_NEAR(hit.distance, 6.5f, 0.01f);

    // The flag is written straight to the field with no refresh call, so the next query must read
    // it afresh.
    unit->isTrigger = true;
    Physics::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100));
    Physics::SetQueriesHitTriggers(true);
    unit->isTrigger = false;

    unit->object().SetLayer(IgnoreRaycastLayer);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100));
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 8), 1), std::vector<Collider*>{unit}); // every layer
    unit->object().SetLayer(0);

    // Component and object are switched off one at a time, each restored before the next check, so
    // that either flag alone is shown to hide the collider.
    unit->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100));
    unit->SetEnabled(true);
    unit->object().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100));
    unit->object().SetActive(true);
    EXPECT_TRUE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100));

    // A destroyed object's collider goes with it at the end of the frame.
    f.scene.Destroy(&unit->object());
    f.Frames(1);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100));
}

// Inside a frame only the first query syncs everything; the later ones must still see what code
// moved in between: a collider, a parent carrying one, a layer change, a collider made meanwhile.
struct MidFrameMoves : Component {
    // Also the run switch: OnFrame does nothing while this is null, and clears it after one full
    // pass.
    BoxCollider* unit = nullptr;
    // Needs at least one child, since OnFrame takes children()[0] without checking.
    Object* carrier = nullptr;
    std::vector<float> distances; // -1: missed
    // Casts from the origin along +z and appends one entry whether or not it hits, so an entry's
    // index always tells which cast it came from.
    void Cast() {
        PhysicsHit hit;
        distances.push_back(Physics::Raycast(Vec3(0), axis::Forward, hit, 100) ? hit.distance : -1.0f);
    }
    void OnFrame() override {
        if (!unit) return;
        Cast();
        unit->transform().SetPosition(Vec3(0, 0, 8));
        Cast();
        carrier->transform().SetPosition(Vec3(0, 0, -3)); // its child collider now lies at z = 3
        Cast();
        carrier->SetLayer(IgnoreRaycastLayer);
        // The collider sits on the child, so the child's own layer is set as well as the
        // carrier's. With it ignored, the ray reaches the unit behind it again.
        carrier->children()[0]->SetLayer(IgnoreRaycastLayer);
        Cast();
        // Created and queried within the same frame, with the default size and no explicit
        // refresh. It stands in front of everything else on the ray.
        Object* wall = scene().CreateObject("wall");
        wall->transform().SetPosition(Vec3(0, 0, 2));
        wall->AddComponent<BoxCollider>();
        Cast();
        unit = nullptr;
    }
};

TEST(PhysicsComponents, QueriesLaterInAFrameSeeWhatCodeMovedSinceTheFirst) {
    PhysicsScene f;
    BoxCollider* unit = f.Box("unit", Vec3(0, 0, 5));
    Object* carrier = f.scene.CreateObject("carrier");
    carrier->transform().SetPosition(Vec3(0, 0, 20));
    // The carrier has no collider of its own; this child keeps a local z of 6, so moving the
    // carrier to -3 brings it to 3.
    f.Box("carried", Vec3(0, 0, 26), Vec3(1), carrier);
    auto* mover = f.scene.CreateObject("mover")->AddComponent<MidFrameMoves>();
    mover->unit = unit;
    mover->carrier = carrier;
    // The second frame shows that the mover stops after one pass; a repeat would add more than
    // five distances.
    f.Frames(2);
    ASSERT_EQ(mover->distances.size(), 5u);
    // Each distance is the nearest box's centre minus half its depth: unit at 5, unit at 8,
    // carried box at 3, unit at 8 once the carried box is ignored, then the wall at 2.
    EXPECT_NEAR(mover->distances[0], 4.5f, 0.01f);
    EXPECT_NEAR(mover->distances[1], 7.5f, 0.01f);
    EXPECT_NEAR(mover->distances[2], 2.5f, 0.01f);
    EXPECT_NEAR(mover->distances[3], 7.5f, 0.01f);
    EXPECT_NEAR(mover->distances[4], 1.5f, 0.01f);
}

TEST(PhysicsComponents, BodiesFallAndWriteBackWithTheirChildColliders) {
    PhysicsScene f;
    f.Box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Object* crate = f.scene.CreateObject("crate");
    crate->transform().SetPosition(Vec3(0, 4, 0));
    // The body is on the parent and its only collider on the child, so the shape must attach to
    // the body above it and move with it.
    Rigidbody* body = crate->AddComponent<Rigidbody>();
    Object* child = f.scene.CreateObject("shell", crate);
    child->transform().SetLocalPosition(Vec3(0, 0.5f, 0)); // the collider sits above the body's origin
    SphereCollider* shell = child->AddComponent<SphereCollider>();
    shell->radius = 0.5f;
    shell->RefreshShape();

    // Three seconds leave ample time to drop 4 m and settle. The sphere's centre is 0.5 above the
    // crate's origin and its radius is 0.5, so the crate comes to rest with its origin at y = 0
    // and the sphere's top at y = 1.
    f.Frames(150);
    EXPECT_NEAR(crate->transform().position().y, 0.0f, 0.05f); // sphere bottom on the ground
    PhysicsHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), -axis::Up, hit, 100));
    EXPECT_EQ(hit.collider, shell);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);

    // Kinematic bodies hold still; the field takes effect before the force that follows it.
    body->isKinematic = true;
    crate->transform().SetPosition(Vec3(0, 5, 0));
    f.Frames(10);
    EXPECT_NEAR(crate->transform().position().y, 5.0f, 1e-4f);
    body->isKinematic = false;
    body->AddForce(Vec3(0, 0, 10), ForceKind::VelocityChange);
    // One step at 10 m/s moves the crate about 10 * 0.02 = 0.2 m, comfortably past the 0.1 checked
    // below.
    f.Frames(1);
    EXPECT_GT(crate->transform().position().z, 0.1f);
}

TEST(PhysicsComponents, JointedLimbsFallTogether) {
    PhysicsScene f;
    f.Box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Object* upper = f.scene.CreateObject("upper");
    upper->transform().SetPosition(Vec3(0, 3, 0));
    // Starting tilted makes the chain swing and fold as it lands instead of dropping straight down
    // its own axis.
    upper->transform().SetRotation(AngleAxis(70, axis::Forward));
    Rigidbody* upperBody = upper->AddComponent<Rigidbody>();
    CapsuleCollider* upperShape = upper->AddComponent<CapsuleCollider>();
    upperShape->radius = 0.1f;
    upperShape->height = 0.8f;
    // With height 0.8 and the centre 0.4 down, the capsule runs from the object's origin to y =
    // -0.8, which is where the lower limb is attached.
    upperShape->center = Vec3(0, -0.4f, 0);
    upperShape->RefreshShape();
    // The lower limb is a child object, as in a skeleton, hanging from the upper one's bottom.
    Object* lower = f.scene.CreateObject("lower", upper);
    lower->transform().SetLocalPosition(Vec3(0, -0.8f, 0));
    lower->AddComponent<Rigidbody>();
    CapsuleCollider* lowerShape = lower->AddComponent<CapsuleCollider>();
    lowerShape->radius = 0.1f;
    lowerShape->height = 0.8f;
    lowerShape->center = Vec3(0, -0.4f, 0);
    lowerShape->RefreshShape();
    CharacterJoint* joint = lower->AddComponent<CharacterJoint>();
    joint->connectedBody = upperBody;
    // The twist axis points down the limb and the swing axis lies across it. The two must not be
    // parallel, or the joint is refused.
    joint->axis = Vec3(0, -1, 0);
    joint->swingAxis = Vec3(1, 0, 0);

    f.Frames(150);
    // Checked first, because without a joint the distance below would say nothing about the joint
    // holding.
    ASSERT_TRUE(joint->id());
    EXPECT_LT(upper->transform().position().y, 1.0f);
    // The upper limb's end in world space, compared with the lower limb's origin, where the joint
    // is anchored. As the lower object is also a transform child, this would show a gap if the
    // parent's motion were applied to it twice.
    Vec3 upperBottom = upper->transform().TransformPoint(Vec3(0, -0.8f, 0));
    EXPECT_LT(Distance(upperBottom, lower->transform().position()), 0.05f);
    EXPECT_GT(lower->transform().position().y, -0.1f);
}

// Lookups go by string, so renaming a type, field or enum value without its registration breaks
// these checks.
TEST(PhysicsComponents, TypesAreRegisteredWithTheirFields) {
    const TypeInfo* box = TypeRegistry::Get().Find("BoxCollider");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->FindField("isTrigger"), nullptr);
    EXPECT_NE(box->FindField("size"), nullptr);
    const TypeInfo* body = TypeRegistry::Get().Find("Rigidbody");
    ASSERT_NE(body, nullptr);
    for (const char* field : {"mass", "useGravity", "isKinematic"})
        EXPECT_NE(body->FindField(field), nullptr) << field;
    ASSERT_NE(TypeRegistry::Get().Find("CharacterJoint"), nullptr);
    EXPECT_NE(TypeRegistry::Get().Find("CharacterJoint")->FindField("connectedBody"), nullptr);
    // Starts at -1 so that a lookup reporting success without writing a value is noticed.
    int64_t value = -1;
    EXPECT_TRUE(TypeOf<ForceKind>().EnumValue("VelocityChange", value));
    EXPECT_EQ(value, int64_t(ForceKind::VelocityChange));
}

// The facade keeps the last scene's module: it must follow the current scene, and a scene made
// after another was destroyed (often at the same address) must be queried, not the dead one's world.
TEST(PhysicsComponents, FacadeQueriesTheCurrentSceneEvenAfterOneIsDestroyed) {
    PhysicsHit hit;
    auto first = std::make_unique<PhysicsScene>();
    BoxCollider* near = first->Box("near", Vec3(0, 0, 3));
    ASSERT_TRUE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100));
    EXPECT_EQ(hit.collider, near);
    {
        // Destroyed at the end of this block while the first scene is current, so the first
        // scene's world must survive it.
        PhysicsScene other;
        BoxCollider* far = other.Box("far", Vec3(0, 0, 9));
        other.scene.MakeCurrent();
        ASSERT_TRUE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100));
        EXPECT_EQ(hit.collider, far);
        first->scene.MakeCurrent();
        ASSERT_TRUE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100));
        EXPECT_EQ(hit.collider, near);
    }
    // This time the scene destroyed is the current one, the last the facade queried.
    first.reset();
    for (int i = 0; i < 3; ++i) {
        auto next = std::make_unique<PhysicsScene>();
        next->scene.MakeCurrent();
        // Every pass puts its box in the same place, so a facade still holding the previous pass's
        // world could report a hit here. The miss is therefore checked before this pass adds its
        // own box.
        EXPECT_FALSE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100)); // an empty world
        BoxCollider* box = next->Box("box", Vec3(0, 0, 5));
        ASSERT_TRUE(Physics::Raycast(Vec3(0), axis::Forward, hit, 100));
        EXPECT_EQ(hit.collider, box);
        EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 5), 1), std::vector<Collider*>{box});
    }
}

