// The ragdoll's lists and flags, and a jointed figure falling as one body on the real engine.
#include "combat/unit_world.h"

#include <gtest/gtest.h>

using namespace unit_test;
using platform::CapsuleCollider;
using platform::Collider;
using platform::Rigidbody;

namespace {

// A stick figure: a root with the whole-body capsule and kinematic body, and under "Body" a pelvis
// with a torso, a head and two legs, each limb a body with a capsule, joined to the one above it.
struct Figure {
    Object* root;
    Ragdoll* ragdoll;
    std::vector<Object*> limbs; // pelvis, torso, head, leg L, leg R
    Object* hidden;             // a limb under an inactive object: never listed

    Figure(platform::Scene& scene, Vec3 position) {
        root = scene.CreateObject("Soldier");
        root->transform().SetPosition(position);
        ragdoll = root->AddComponent<Ragdoll>();
        root->AddComponent<platform::Animator>();
        auto* main = root->AddComponent<CapsuleCollider>();
        main->center = {0, 0.9f, 0};
        main->height = 1.8f;
        main->radius = 0.3f;
        main->RefreshShape();
        auto* mainBody = root->AddComponent<Rigidbody>();
        mainBody->isKinematic = true;
        ragdoll->MainCollider = main;
        ragdoll->MainRigibody = mainBody;

        Object* body = scene.CreateObject("Body", root);
        auto limb = [&](const char* name, Object* parent, Vec3 local, float length, Rigidbody* above) {
            Object* o = scene.CreateObject(name, parent);
            o->transform().SetLocalPosition(local);
            auto* b = o->AddComponent<Rigidbody>();
            b->mass = 10; // kg: a soldier of 50, which a blast of 100 throws a few metres
            auto* c = o->AddComponent<CapsuleCollider>();
            c->radius = 0.12f;
            c->height = length;
            c->center = {0, -length / 2, 0}; // hangs down from its joint
            c->RefreshShape();
            if (above) {
                auto* j = o->AddComponent<platform::CharacterJoint>();
                j->connectedBody = above;
                j->axis = {0, -1, 0};
                j->swingAxis = {1, 0, 0};
            }
            limbs.push_back(o);
            return b;
        };
        // Limbs clear of each other by a few centimetres, as the joints hold them.
        Rigidbody* pelvis = limb("Pelvis", body, {0, 1.0f, 0}, 0.25f, nullptr);
        Rigidbody* torso = limb("Torso", body, {0, 1.62f, 0}, 0.58f, pelvis);
        limb("Head", body, {0, 1.9f, 0}, 0.25f, torso);
        limb("Leg L", body, {-0.15f, 0.72f, 0}, 0.72f, pelvis);
        limb("Leg R", body, {0.15f, 0.72f, 0}, 0.72f, pelvis);
        Object* off = scene.CreateObject("Off", root);
        off->SetActive(false);
        hidden = scene.CreateObject("Hidden", off);
        hidden->AddComponent<Rigidbody>();
        hidden->AddComponent<CapsuleCollider>();
    }
};

template <class T> std::vector<T*> Listed(const std::vector<platform::Ref<T>>& refs) {
    std::vector<T*> out;
    for (auto& r : refs)
        out.push_back(r.Get());
    return out;
}

TEST(Ragdoll, InitListsTheLimbsAndPutsThemToRest) {
    UnitWorld world;
    Figure f(world.scene, {0, 0, 0});
    f.ragdoll->Rigidbodies.emplace_back(f.hidden->GetComponent<Rigidbody>()); // stale content is cleared
    f.ragdoll->InitRagdoll();

    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    for (Object* o : f.limbs) {
        bodies.push_back(o->GetComponent<Rigidbody>());
        colliders.push_back(o->GetComponent<Collider>());
    }
    EXPECT_EQ(Listed(f.ragdoll->Rigidbodies), bodies);
    EXPECT_EQ(Listed(f.ragdoll->Colliders), colliders);
    EXPECT_EQ(f.ragdoll->AnimController.Get(), f.root->GetComponent<platform::Animator>());
    for (Rigidbody* b : bodies) {
        EXPECT_TRUE(b->isKinematic);
        EXPECT_FALSE(b->useGravity);
    }
    for (Collider* c : colliders) {
        EXPECT_TRUE(c->isTrigger);
        EXPECT_FALSE(c->enabled());
    }
    EXPECT_FALSE(f.ragdoll->MainCollider->isTrigger); // the main parts are left alone
}

// Each operation sets the main parts and the limbs as a table row says; the halves touch one list.
TEST(Ragdoll, OperationsSwitchTheMainPartsAndTheLimbs) {
    struct State {
        bool mainSolid, mainLoose, limbsSolid, limbsLoose;
    };
    struct Case {
        const char* operation;
        State from, to;
    };
    const State alive{true, false, false, false}, dead{false, false, true, true};
    const Case cases[] = {
        {"Activate Ragdoll", alive, dead},
        {"DeActivate Ragdoll", dead, {true, true, false, false}},
        {"ActivateRagdollRigidbodies", alive, {true, false, false, true}},
        {"DeActivateRagdollRigidbodies", dead, {false, false, true, false}},
        {"ActivateRagdollColliders", alive, {true, false, true, false}},
        {"DeactivateRagdollColliders", dead, {false, false, false, true}},
    };
    UnitWorld world;
    Figure f(world.scene, {0, 0, 0});
    f.ragdoll->InitRagdoll();
    auto set = [&](State s) {
        Collider& main = *f.ragdoll->MainCollider;
        main.isTrigger = !s.mainSolid;
        main.SetEnabled(s.mainSolid);
        f.ragdoll->MainRigibody->isKinematic = !s.mainLoose;
        f.ragdoll->MainRigibody->useGravity = s.mainLoose;
        for (auto& c : f.ragdoll->Colliders) {
            c->isTrigger = !s.limbsSolid;
            c->SetEnabled(s.limbsSolid);
        }
        for (auto& b : f.ragdoll->Rigidbodies) {
            b->isKinematic = !s.limbsLoose;
            b->useGravity = s.limbsLoose;
        }
    };
    const platform::TypeInfo& type = platform::TypeOf<Ragdoll>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        set(c.from);
        auto* animator = f.root->GetComponent<platform::Animator>();
        animator->SetEnabled(false);
        const platform::OperationInfo* op = type.FindOperation(c.operation);
        ASSERT_NE(op, nullptr);
        op->invoke(f.ragdoll);
        Collider& main = *f.ragdoll->MainCollider;
        EXPECT_EQ(main.enabled() && !main.isTrigger, c.to.mainSolid);
        EXPECT_EQ(!f.ragdoll->MainRigibody->isKinematic && f.ragdoll->MainRigibody->useGravity,
                  c.to.mainLoose);
        for (auto& col : f.ragdoll->Colliders)
            EXPECT_EQ(col->enabled() && !col->isTrigger, c.to.limbsSolid);
        for (auto& b : f.ragdoll->Rigidbodies)
            EXPECT_EQ(!b->isKinematic && b->useGravity, c.to.limbsLoose);
        // Only DeActivate Ragdoll hands the soldier back to its animation.
        EXPECT_EQ(animator->enabled(), std::string(c.operation) == "DeActivate Ragdoll");
    }
    EXPECT_NE(type.FindOperation("Init Ragdoll"), nullptr);
}

TEST(Ragdoll, AddForceLoosensEveryLimbAndPushesIt) {
    UnitWorld world;
    Figure f(world.scene, {0, 0, 0});
    f.ragdoll->InitRagdoll();
    f.ragdoll->ForceKind = platform::ForceKind::VelocityChange;
    f.ragdoll->ForceDirection = {0, 0, 1};
    f.ragdoll->ForcePower = 3;
    f.ragdoll->AddForce();
    for (auto& b : f.ragdoll->Rigidbodies) {
        EXPECT_FALSE(b->isKinematic);
        EXPECT_NEAR(b->velocity().z, 3, 1e-4f);
    }
}

// Activated and pushed, the figure falls to the ground and lies there with every joint holding.
TEST(Ragdoll, TheFigureFallsAsOneJointedBody) {
    UnitWorld world;
    Figure f(world.scene, {3, 0, 0});
    f.ragdoll->InitRagdoll();
    world.Step(2);
    // Where each joint holds: the limb's origin, seen from the limb above.
    std::vector<Vec3> anchors;
    for (Object* limb : f.limbs)
        if (auto* joint = limb->GetComponent<platform::CharacterJoint>())
            anchors.push_back(
                joint->connectedBody->transform().InverseTransformPoint(limb->transform().position()));
    f.ragdoll->ActivateRagdoll();
    for (auto& b : f.ragdoll->Rigidbodies)
        b->AddExplosionForce(100, {3, 1, -1}, 5, 2, platform::ForceKind::Impulse);
    world.Step(5 * 30);

    std::size_t j = 0;
    for (Object* limb : f.limbs) {
        SCOPED_TRACE(limb->name());
        Vec3 p = limb->transform().position();
        EXPECT_LT(p.y, 0.6f) << "lying down";
        EXPECT_GT(p.y, -0.2f) << "not through the ground";
        EXPECT_LT(Length(limb->GetComponent<Rigidbody>()->velocity()), 0.5f) << "at rest";
        if (auto* joint = limb->GetComponent<platform::CharacterJoint>()) {
            ASSERT_TRUE(joint->id());
            Vec3 held = joint->connectedBody->transform().TransformPoint(anchors[j++]);
            EXPECT_LT(Distance(held, p), 0.05f)
                << "still joined to " << joint->connectedBody->object().name();
        }
    }
    // The figure moved away from the blast as a whole: every limb within a body length of the pelvis.
    Vec3 pelvis = f.limbs[0]->transform().position();
    EXPECT_GT(pelvis.z, 0.2f);
    for (Object* limb : f.limbs)
        EXPECT_LT(Distance(limb->transform().position(), pelvis), 1.2f);
    EXPECT_FALSE(f.ragdoll->MainCollider->enabled());
}

} // namespace
