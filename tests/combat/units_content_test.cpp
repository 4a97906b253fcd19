// The shipped unit kinds, loaded from assets/ and destroyed on the real engine.
#include "combat/unit_world.h"

#include "platform/assets/assets.h"

#include <gtest/gtest.h>

using namespace unit_test;

namespace {

struct ShippedUnits : ::testing::Test {
    UnitWorld world;
    platform::AssetDatabase db;
    void SetUp() override {
        ASSERT_TRUE(db.AddRoot(IRONSTRIDE_SOURCE_DIR "/assets"));
        ASSERT_TRUE(db.AddRoot(IRONSTRIDE_BINARY_DIR "/assets")); // the generated sounds
    }

    Object* Place(const std::string& path, Vec3 position) {
        std::string error;
        auto tmpl = db.Load<platform::Template>(path, &error);
        EXPECT_TRUE(tmpl) << error;
        if (!tmpl) return nullptr;
        Object* o = platform::Instantiate(world.scene, *tmpl);
        o->transform().SetPosition(position);
        return o;
    }
    void Kill(UnitObject* unit) {
        Vec3 p = unit->transform().position();
        UnitsSystem::Raise().UnitDamage(unit, world.Bullet(1000, p + Vec3(0.5f, 1.5f, -0.5f)));
    }
};

// Each kind: its template carries the preset's full health and the parts its kind needs; killed, it
// leaves its wreck, thrown clear of where it stood, and the vehicles and the tower their effect.
TEST_F(ShippedUnits, EveryKindDiesIntoItsWreck) {
    struct Case {
        const char* path;
        bool mobile, turret, ragdoll, fx;
    };
    const Case cases[] = {
        {"units/tank.json", true, true, false, true},
        {"units/buggy.json", true, true, false, true},
        {"units/soldier.json", true, false, true, false},
        {"units/tower.json", false, true, false, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Object* root = Place(c.path, {x += 20, 0, 0});
        ASSERT_TRUE(root);
        auto* unit = root->GetComponent<UnitObject>();
        ASSERT_TRUE(unit && unit->Preset && unit->Ref);
        EXPECT_EQ(unit->Preset->Template.get(), db.Load<platform::Template>(c.path).get());
        EXPECT_FLOAT_EQ(unit->Health, unit->Preset->Health);
        EXPECT_EQ(unit->Preset->SpeedMove > 0, c.mobile);
        UnitRef& ref = *unit->Ref;
        EXPECT_TRUE(ref.Model && ref.ModelDestroy && ref.Weapon && ref.ProgressHealth);
        EXPECT_FALSE(ref.ModelDestroy->activeSelf());
        EXPECT_FALSE(ref.Weapon->activeSelf()); // bursts begin once the battle is on
        EXPECT_EQ(bool(ref.ModelTurret), c.turret);
        EXPECT_EQ(bool(ref.Ragdoll), c.ragdoll);
        EXPECT_EQ(bool(ref.IdleState) && bool(ref.RunState), c.ragdoll);
        EXPECT_EQ(bool(unit->Preset->FxDestroy), c.fx);

        world.log.clear();
        world.Step(2);
        int effects = world.CountNamed("Explosion") + world.CountNamed("Collapse");
        Kill(unit);
        EXPECT_EQ(world.log.back(), "UnitDie " + root->name());
        EXPECT_TRUE(ref.ModelDestroy->activeInHierarchy());
        EXPECT_FALSE(ref.ProgressHealth->activeInHierarchy()); // the bar goes with the intact look
        EXPECT_EQ(world.CountNamed("Explosion") + world.CountNamed("Collapse") - effects, c.fx ? 1 : 0);
        std::vector<platform::Rigidbody*> bodies;
        ref.ModelDestroy->GetComponentsInChildren(bodies);
        ASSERT_FALSE(bodies.empty());
        std::vector<Vec3> before;
        for (auto* b : bodies)
            before.push_back(b->transform().position());
        world.Step(4 * 30);
        int moved = 0;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            Vec3 p = bodies[i]->transform().position();
            EXPECT_GT(p.y, -0.3f) << bodies[i]->object().name() << " fell through the ground";
            moved += Distance(p, before[i]) > 0.3f;
        }
        EXPECT_GE(moved, int(bodies.size()) / 2) << "the blast throws the wreck about";
    }
}

// A bullet's splash raises one damage event per collider of a unit that it holds: each living kind
// offers one, so a hit anywhere on it costs one bullet's Damage, never two.
TEST_F(ShippedUnits, ASplashOnALivingUnitFindsOneOfItsColliders) {
    float x = -60;
    for (const char* path : {"units/tank.json", "units/buggy.json", "units/soldier.json", "units/tower.json",
                             "units/hangar_buggy.json"}) {
        SCOPED_TRACE(path);
        Object* root = Place(path, {x += 30, 0, 40});
        auto* unit = root->GetComponentInChildren<UnitObject>();
        ASSERT_TRUE(unit);
        Vec3 centre = unit->transform().position() + Vec3(0, 1.5f, 0);
        int found = 0;
        for (platform::Collider* c : platform::Physics::OverlapSphere(centre, 4)) // a heavy shell's reach
            found += c->GetComponentInParent<UnitObject>() == unit;
        EXPECT_EQ(found, 1);
    }
}

// The soldier's authored limb lists are what Init Ragdoll makes of its body, and it falls as one.
TEST_F(ShippedUnits, TheSoldiersRagdollIsAuthoredAndHoldsTogether) {
    Object* root = Place("units/soldier.json", {0, 0, 0});
    auto* unit = root->GetComponent<UnitObject>();
    auto* ragdoll = root->GetComponent<Ragdoll>();
    ASSERT_TRUE(ragdoll);
    EXPECT_EQ(unit->Ref->Ragdoll.Get(), ragdoll);
    auto authoredBodies = ragdoll->Rigidbodies;
    auto authoredColliders = ragdoll->Colliders;
    EXPECT_EQ(authoredBodies.size(), 7u);

    // Authoring: the wreck (the limbs) shown while the command runs, then hidden again.
    Object* copy = platform::Instantiate(world.scene, *root);
    auto* copyRagdoll = copy->GetComponent<Ragdoll>();
    auto* copyUnit = copy->GetComponent<UnitObject>();
    copyUnit->Ref->ModelDestroy->SetActive(true);
    auto copiedBodies = copyRagdoll->Rigidbodies;
    auto copiedColliders = copyRagdoll->Colliders;
    copyRagdoll->InitRagdoll();
    EXPECT_EQ(copyRagdoll->Rigidbodies, copiedBodies);
    EXPECT_EQ(copyRagdoll->Colliders, copiedColliders);
    for (auto& b : copyRagdoll->Rigidbodies)
        EXPECT_TRUE(b->isKinematic && !b->useGravity);
    for (auto& c : copyRagdoll->Colliders)
        EXPECT_TRUE(c->isTrigger && !c->enabled());
    world.scene.DestroyImmediate(copy);

    world.Step(2);
    std::vector<Vec3> anchors; // each joint's anchor, seen from the limb it hangs from
    std::vector<platform::CharacterJoint*> joints;
    Kill(unit);
    for (auto& b : authoredBodies)
        if (auto* j = b->GetComponent<platform::CharacterJoint>()) {
            joints.push_back(j);
            anchors.push_back(j->connectedBody->transform().InverseTransformPoint(b->transform().position()));
        }
    EXPECT_EQ(joints.size(), 6u);
    world.Step(5 * 30);
    for (std::size_t i = 0; i < joints.size(); ++i) {
        SCOPED_TRACE(joints[i]->object().name());
        Vec3 p = joints[i]->transform().position();
        EXPECT_LT(Distance(joints[i]->connectedBody->transform().TransformPoint(anchors[i]), p), 0.08f);
        EXPECT_LT(p.y, 0.7f) << "lying down";
        EXPECT_GT(p.y, -0.1f);
    }
    EXPECT_FALSE(ragdoll->MainCollider->enabled());
}

// A hangar holds a unit that knows its hangar, and opens on "Open".
TEST_F(ShippedUnits, HangarsHoldAUnitAndOpen) {
    for (const char* path : {"units/hangar_buggy.json", "units/hangar_tank.json"}) {
        SCOPED_TRACE(path);
        Object* hangar = Place(path, {0, 0, 0});
        auto* unit = hangar->GetComponentInChildren<UnitObject>();
        ASSERT_TRUE(unit);
        auto* doors = hangar->GetComponent<platform::Animator>();
        EXPECT_EQ(unit->HangarAnimController.Get(), doors);
        Object* door = hangar->FindChild("Door L");
        platform::Quat shut = door->transform().localRotation();
        world.Step(2);
        doors->SetBool("Open", true);
        world.Step(2 * 30);
        EXPECT_EQ(doors->currentStateName(), "Opening");
        EXPECT_GT(platform::Angle(shut, door->transform().localRotation()), 90);
        world.scene.DestroyImmediate(hangar);
    }
}

} // namespace
