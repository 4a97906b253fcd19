// Rigid bodies, forces, explosion impulses, joints and the pose write-back after a step.
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

constexpr float Dt = 0.02f;

ColliderDesc BodyBox(Vec3 position, Vec3 size = Vec3(1), BodyId body = {}) {
    ColliderDesc d;
    d.size = size;
    d.position = position;
    d.body = body;
    return d;
}

void StepFor(PhysicsWorld& w, float seconds) {
    for (int i = 0; i < int(seconds / Dt + 0.5f); ++i)
        w.Step(Dt);
}

// A body of mass 2 with a unit box, floating free of gravity, at rest.
struct FreeBody {
    PhysicsWorld w;
    BodyId body;
    FreeBody() {
        BodyDesc b;
        b.mass = 2;
        b.useGravity = false;
        b.angularDrag = 0;
        body = w.CreateBody(b);
        w.CreateCollider(BodyBox(Vec3(0), Vec3(1), body));
    }
};

} // namespace

TEST(Bodies, FallOntoTheGroundAndWriteTheirPoseBack) {
    PhysicsWorld w;
    w.CreateCollider(BodyBox(Vec3(0, -0.5f, 0), Vec3(20, 1, 20))); // ground top at y = 0
    BodyDesc b;
    b.position = Vec3(0, 3, 0);
    BodyId body = w.CreateBody(b);
    ColliderId box = w.CreateCollider(BodyBox(Vec3(0, 3, 0), Vec3(1), body));
    ASSERT_TRUE(body && box);

    w.Step(Dt);
    ASSERT_EQ(w.MovedBodies(), std::vector<BodyId>{body});
    Vec3 p;
    Quat r;
    ASSERT_TRUE(w.GetBodyPose(body, p, r));
    EXPECT_LT(p.y, 3.0f);

    StepFor(w, 3);
    ASSERT_TRUE(w.GetBodyPose(body, p, r));
    EXPECT_NEAR(p.y, 0.5f, 0.05f); // resting on the ground
    EXPECT_NEAR(p.x, 0.0f, 0.01f);

    // The body's collider answers queries where the body now stands, without any pose from the caller.
    RaycastHit hit;
    ASSERT_TRUE(w.Raycast(Vec3(0, 10, 0), -axis::Up, hit, 100));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);

    // Once asleep it is no longer reported as moved.
    StepFor(w, 3);
    w.Step(Dt);
    EXPECT_TRUE(w.MovedBodies().empty());
}

TEST(Bodies, KinematicAndGravityFreeBodiesStayPut) {
    PhysicsWorld w;
    BodyDesc kinematic;
    kinematic.isKinematic = true;
    kinematic.position = Vec3(0, 5, 0);
    BodyId k = w.CreateBody(kinematic);
    w.CreateCollider(BodyBox(Vec3(0, 5, 0), Vec3(1), k));
    BodyDesc floating;
    floating.useGravity = false;
    floating.position = Vec3(5, 5, 0);
    BodyId f = w.CreateBody(floating);
    w.CreateCollider(BodyBox(Vec3(5, 5, 0), Vec3(1), f));

    w.AddForce(k, Vec3(0, 100, 0), ForceKind::VelocityChange); // ignored by a kinematic body
    StepFor(w, 1);
    Vec3 p;
    Quat r;
    w.GetBodyPose(k, p, r);
    EXPECT_EQ(p, Vec3(0, 5, 0));
    w.GetBodyPose(f, p, r);
    EXPECT_NEAR(p.y, 5.0f, 1e-4f);

    // Making them dynamic with gravity (a ragdoll coming alive) lets them fall.
    w.SetKinematic(k, false);
    w.SetUseGravity(f, true);
    StepFor(w, 0.5f);
    w.GetBodyPose(k, p, r);
    EXPECT_LT(p.y, 4.0f);
    w.GetBodyPose(f, p, r);
    EXPECT_LT(p.y, 4.0f);
}

TEST(Bodies, KinematicMovesAreSeenByQueriesAndPushBodies) {
    PhysicsWorld w;
    w.SetGravity(Vec3(0));
    BodyDesc kinematic;
    kinematic.isKinematic = true;
    BodyId k = w.CreateBody(kinematic);
    ColliderId paddle = w.CreateCollider(BodyBox(Vec3(0), Vec3(1), k));
    BodyDesc ball;
    ball.position = Vec3(0, 0, 1.5f);
    BodyId b = w.CreateBody(ball);
    w.CreateCollider(BodyBox(Vec3(0, 0, 1.5f), Vec3(1), b));

    w.SetBodyPose(k, Vec3(0, 0, 0.2f), QuatIdentity);
    RaycastHit hit;
    ASSERT_TRUE(w.Raycast(Vec3(0, 0, -5), axis::Forward, hit, 100));
    EXPECT_EQ(hit.collider, paddle);
    EXPECT_NEAR(hit.point.z, -0.3f, 0.01f); // moved before any step

    for (int i = 0; i < 25; ++i) {
        w.SetBodyPose(k, Vec3(0, 0, 0.2f + 0.04f * i), QuatIdentity); // 2 m/s
        w.Step(Dt);
    }
    EXPECT_GT(w.Velocity(b).z, 0.5f);
}

TEST(Bodies, ForceKindsChangeVelocityAsNamed) {
    struct Case {
        ForceKind kind;
        float expected; // velocity along x after one step of a 2 kg body pushed with 10
    };
    const Case cases[] = {
        {ForceKind::Force, 10.0f / 2 * Dt},
        {ForceKind::Acceleration, 10.0f * Dt},
        {ForceKind::Impulse, 10.0f / 2},
        {ForceKind::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        FreeBody f;
        f.w.AddForce(f.body, Vec3(10, 0, 0), c.kind);
        f.w.Step(Dt);
        EXPECT_NEAR(f.w.Velocity(f.body).x, c.expected, 1e-3f);
        // A continuous force lasts one step only.
        f.w.Step(Dt);
        EXPECT_NEAR(f.w.Velocity(f.body).x, c.expected, 1e-3f);
    }
}

TEST(Bodies, ExplosionFallsOffLinearlyAndLifts) {
    struct Case {
        Vec3 bodyAt;
        float upwards;
        Vec3 expected; // velocity of the 2 kg body after an impulse of 10, radius 4, centre at origin
    };
    const Case cases[] = {
        {Vec3(2, 0, 0), 0, Vec3(10 * 0.5f / 2, 0, 0)}, // half way: half the strength
        {Vec3(1, 0, 0), 0, Vec3(10 * 0.75f / 2, 0, 0)},
        {Vec3(4, 0, 0), 0, Vec3(0)},                                           // at the radius: nothing
        {Vec3(9, 0, 0), 0, Vec3(0)},                                           // beyond
        {Vec3(2, 0, 0), 2, Vec3(1, 1, 0) * (10 * 0.5f / 2 / std::sqrt(2.0f))}, // centre lowered by 2
        {Vec3(0), 0, Vec3(0, 10.0f / 2, 0)},                                   // at the centre: straight up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bodyAt.x << " up " << c.upwards);
        FreeBody f;
        f.w.SetBodyPose(f.body, c.bodyAt, QuatIdentity);
        f.w.AddExplosionForce(f.body, 10, Vec3(0), 4, c.upwards, ForceKind::Impulse);
        Vec3 v = f.w.Velocity(f.body);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
    }
}

TEST(Bodies, CentreOfMassFollowsTheColliders) {
    PhysicsWorld w;
    w.SetGravity(Vec3(0));
    BodyId body = w.CreateBody({});
    ColliderDesc limb;
    limb.shape = ColliderShape::Capsule;
    limb.radius = 0.2f;
    limb.height = 1;
    limb.center = Vec3(0, -0.5f, 0); // hangs below the object's origin, as a limb below its joint
    limb.body = body;
    ColliderId c = w.CreateCollider(limb);
    EXPECT_NEAR(w.WorldCenterOfMass(body).y, -0.5f, 1e-4f);

    // The explosion pushes the centre of mass, so a blast from below the origin lifts nothing... and
    // pushes straight sideways from the limb's middle.
    w.AddExplosionForce(body, 10, Vec3(-1, -0.5f, 0), 5, 0, ForceKind::Impulse);
    Vec3 v = w.Velocity(body);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    EXPECT_GT(v.x, 0.0f);

    // Turning the collider into a trigger does not move the centre of mass or the object.
    w.SetColliderTrigger(c, true);
    EXPECT_NEAR(w.WorldCenterOfMass(body).y, -0.5f, 1e-4f);
    Vec3 p;
    Quat r;
    w.GetBodyPose(body, p, r);
    EXPECT_EQ(p, Vec3(0));
}

TEST(Bodies, DestroyingABodyLeavesItsCollidersStaticAndDropsItsJoints) {
    PhysicsWorld w;
    BodyDesc b;
    b.position = Vec3(0, 0, 5);
    BodyId body = w.CreateBody(b);
    BodyId other = w.CreateBody({});
    ColliderId box = w.CreateCollider(BodyBox(Vec3(0, 0, 5), Vec3(1), body));
    JointDesc jd;
    jd.body = body;
    jd.connectedBody = other;
    JointId joint = w.CreateJoint(jd);
    ASSERT_TRUE(joint);
    w.DestroyBody(body);
    EXPECT_FALSE(w.IsValid(body));
    EXPECT_FALSE(w.IsValid(joint));
    EXPECT_FALSE(w.ColliderBody(box));
    StepFor(w, 0.5f); // gravity no longer moves it
    RaycastHit hit;
    ASSERT_TRUE(w.Raycast(Vec3(0), axis::Forward, hit, 100));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
    w.SetBodyPose(body, Vec3(0), QuatIdentity); // stale: ignored
    w.Step(Dt);
}

TEST(Bodies, BadDescriptionsAreRefused) {
    PhysicsWorld w;
    std::string error;
    EXPECT_FALSE(w.CreateBody(BodyDesc{.mass = 0}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(w.CreateBody({.mass = NAN}));
    BodyId a = w.CreateBody({});
    auto joint = [&](auto change) {
        JointDesc j;
        j.body = a;
        change(j);
        return w.CreateJoint(j, &error);
    };
    EXPECT_FALSE(joint([&](JointDesc& j) { j.connectedBody = a; }));
    EXPECT_FALSE(joint([](JointDesc& j) { j.body = {}; }));
    EXPECT_FALSE(joint([](JointDesc& j) { j.swingAxis = j.axis * 2.0f; }));
    EXPECT_FALSE(joint([](JointDesc& j) { j.axis = Vec3(0); }));
    EXPECT_FALSE(joint([](JointDesc& j) { std::swap(j.lowTwistLimit, j.highTwistLimit); }));
    EXPECT_TRUE(joint([](JointDesc&) {})); // to the world
}

// A three-part limb chain (a small ragdoll) dropped onto the ground falls as one jointed body.
TEST(Joints, RagdollChainFallsTogether) {
    for (JointKind kind : {JointKind::ConeTwist, JointKind::Ball}) {
        SCOPED_TRACE(int(kind));
        PhysicsWorld w;
        w.CreateCollider(BodyBox(Vec3(0, -0.5f, 0), Vec3(20, 1, 20)));
        std::vector<BodyId> parts;
        for (int i = 0; i < 3; ++i) {
            // Each part's origin is its top joint; its capsule hangs 0.5 m below it, along +x here
            // so that the chain lies tilted and must fold as it lands.
            Vec3 top(0.6f * i, 3, 0);
            BodyDesc b;
            b.position = top;
            b.rotation = AngleAxis(60, Vec3(0, 0, 1));
            BodyId body = w.CreateBody(b);
            ColliderDesc limb;
            limb.shape = ColliderShape::Capsule;
            limb.radius = 0.1f;
            limb.height = 0.7f;
            limb.center = Vec3(0, -0.35f, 0);
            limb.position = top;
            limb.rotation = b.rotation;
            limb.body = body;
            ASSERT_TRUE(w.CreateCollider(limb));
            parts.push_back(body);
        }
        std::vector<JointId> joints;
        for (int i = 1; i < 3; ++i) {
            // The child's top meets its parent's bottom: joints anchor at the child's origin.
            Vec3 p;
            Quat r;
            w.GetBodyPose(parts[i - 1], p, r);
            Vec3 parentBottom = p + r * Vec3(0, -0.7f, 0);
            w.SetBodyPose(parts[i], parentBottom, r);
            JointDesc j;
            j.kind = kind;
            j.body = parts[i];
            j.connectedBody = parts[i - 1];
            j.axis = Vec3(0, -1, 0);
            j.swingAxis = Vec3(1, 0, 0);
            j.swing1Limit = 60;
            j.swing2Limit = 60;
            j.lowTwistLimit = -10;
            j.highTwistLimit = 10;
            JointId id = w.CreateJoint(j);
            ASSERT_TRUE(id);
            joints.push_back(id);
        }
        StepFor(w, 3);
        for (int i = 0; i < 3; ++i) {
            Vec3 p;
            Quat r;
            w.GetBodyPose(parts[i], p, r);
            EXPECT_LT(p.y, 1.0f) << "part " << i << " did not fall";
            EXPECT_GT(p.y, -0.2f) << "part " << i << " fell through the ground";
        }
        for (int i = 1; i < 3; ++i) {
            Vec3 parentPos, childPos;
            Quat parentRot, childRot;
            w.GetBodyPose(parts[i - 1], parentPos, parentRot);
            w.GetBodyPose(parts[i], childPos, childRot);
            EXPECT_LT(Distance(parentPos + parentRot * Vec3(0, -0.7f, 0), childPos), 0.05f)
                << "joint " << i << " came apart";
        }
    }
}
