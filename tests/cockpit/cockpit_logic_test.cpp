// The cockpit interior following the mech: the panels, sounds, counter and jolts of each status, the
// walking sway, and a whole battle as the pilot sees it. Real animator, sound and battle logic;
// frames of 1/30 s unless a test says otherwise.
#include "cockpit_world.h"
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace cockpit_test;

namespace {

// What a status change does to the interior. Parameters left out of a row keep their value.
struct StatusRow {
    MechStatus status;
    std::vector<platform::AssetRef<SoundPreset> CockpitWorld::*> sounds; // in order
    std::optional<bool> battleButton;
    std::optional<bool> panels; // "Panel health", "Panel targets", "Show weapons" together
    bool battleTrigger = false, moveTrigger = false;
    bool counter = false; // the target counter written in full
    bool jolt = false;
};

const std::vector<StatusRow> StatusTable = {
    {MechStatus::None, {}, {}, {}},
    {MechStatus::MoveMode, {&CockpitWorld::rotatePanel}, {}, {}, false, false, false, true},
    {MechStatus::DetectEnemy, {&CockpitWorld::battleReady}, true, {}, false, false, true, true},
    {MechStatus::Aim, {}, {}, {}},
    {MechStatus::Battle,
     {&CockpitWorld::rotatePanel, &CockpitWorld::panelsUp},
     false,
     true,
     true,
     false,
     false,
     true},
    {MechStatus::BattleComplete, {&CockpitWorld::rotatePanel}, {}, false, false, true, false, true},
    {MechStatus::BattleFail, {&CockpitWorld::rotatePanel}, {}, false, false, true, false, true},
    {MechStatus::PathEnd, {}, {}, {}},
};

const char* const PanelParameters[] = {"Panel health", "Panel targets", "Show weapons"};

TEST(CockpitStatus, EachStatusPlaysItsPanelsSoundsCounterAndJolt) {
    for (const StatusRow& row : StatusTable) {
        // Once with every boolean up and once with every one down, so that "kept" shows.
        for (bool before : {true, false}) {
            SCOPED_TRACE(std::string(platform::TypeOf<MechStatus>().EnumName(int64_t(row.status))) +
                         (before ? ", booleans up" : ", booleans down"));
            CockpitWorld world;
            ASSERT_TRUE(world.errors.empty()) << world.errors.front();
            world.Step(); // the creation jolt settles by a frame: only the next one counts
            for (int i = 0; i < 3; ++i)
                MechSystem::Data().targetUnits.push_back(world.AddUnit({0, 0, 30.0f + i}));
            platform::Animator& anim = *world.animator;
            anim.SetBool("Battle button", before);
            for (const char* p : PanelParameters)
                anim.SetBool(p, before);
            world.label->text = "untouched";
            world.dice->transform().SetLocalPosition(DiceRest);
            world.headRoot->transform().SetLocalPosition(HeadRest);
            world.TakeCockpitSounds();

            MechSystem::Raise().SetMechStatus(row.status);

            std::vector<const SoundPreset*> expected;
            for (auto sound : row.sounds)
                expected.push_back((world.*sound).get());
            EXPECT_EQ(world.TakeCockpitSounds(), expected);
            EXPECT_EQ(anim.GetBool("Battle button"), row.battleButton.value_or(before));
            for (const char* p : PanelParameters)
                EXPECT_EQ(anim.GetBool(p), row.panels.value_or(before)) << p;
            EXPECT_EQ(anim.GetBool("Battle"), row.battleTrigger);
            EXPECT_EQ(anim.GetBool("Move"), row.moveTrigger);
            EXPECT_FALSE(anim.GetBool("Change weapon"));
            EXPECT_FLOAT_EQ(anim.GetFloat("Speed Move"), 0);
            EXPECT_EQ(world.label->text, row.counter ? "3 / 3" : "untouched");
            EXPECT_EQ(world.dice->transform().localPosition() != DiceRest, row.jolt);
            EXPECT_EQ(world.headRoot->transform().localPosition() != HeadRest, row.jolt);
        }
    }
}

TEST(CockpitStatus, TheWalkControlSwaysTheInteriorInAnyStatus) {
    CockpitWorld world;
    platform::Animator& anim = *world.animator;
    for (MechStatus status : {MechStatus::MoveMode, MechStatus::Aim}) {
        MechSystem::Raise().SetMechStatus(status);
        MechSystem::Raise().WalkStart();
        EXPECT_FLOAT_EQ(anim.GetFloat("Speed Move"), 1);
        MechSystem::Raise().WalkStop();
        EXPECT_FLOAT_EQ(anim.GetFloat("Speed Move"), 0);
    }
    MechSystem::Raise().WalkStop(); // a release without a press
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed Move"), 0);
}

// Both joints, as each test checks them.
struct Joint {
    platform::Object* object;
    Vec3 rest;
};
std::vector<Joint> Joints(const CockpitWorld& world) {
    return {{world.dice, DiceRest}, {world.headRoot, HeadRest}};
}

TEST(CockpitJolt, MovesEachJointAtMostAHundredthInXAndZAndNeverInY) {
    CockpitWorld world;
    const std::vector<Joint> joints = Joints(world);
    // Each jolt starts from where the previous one left the joint: no frame runs between them.
    std::vector<Vec3> least(2, Vec3(1)), most(2, Vec3(-1));
    const float reach = 0.01f; // units, each way, as the cockpit's jolt is specified
    for (int i = 0; i < 400; ++i) {
        std::vector<Vec3> before;
        for (const Joint& j : joints)
            before.push_back(j.object->transform().localPosition());
        MechSystem::Raise().SetMechStatus(i % 2 ? MechStatus::MoveMode : MechStatus::BattleComplete);
        for (std::size_t k = 0; k < 2; ++k) {
            Vec3 step = joints[k].object->transform().localPosition() - before[k];
            ASSERT_LE(std::abs(step.x), reach) << k << " after " << i;
            ASSERT_LE(std::abs(step.z), reach) << k << " after " << i;
            ASSERT_EQ(step.y, 0) << k << " after " << i;
            least[k] = glm::min(least[k], step);
            most[k] = glm::max(most[k], step);
        }
    }
    // The draws cover the whole range, both ways, on both axes of both joints.
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_LT(least[k].x, -0.008f);
        EXPECT_LT(least[k].z, -0.008f);
        EXPECT_GT(most[k].x, 0.008f);
        EXPECT_GT(most[k].z, 0.008f);
    }
}

TEST(CockpitJolt, JointsSettleBackByTheFrameDurationsFraction) {
    CockpitWorld world;
    const std::vector<Joint> joints = Joints(world);
    // The creation jolt: displaced from the placed position, back by 1/30 of the way each frame.
    std::vector<Vec3> offsets;
    for (const Joint& j : joints) {
        offsets.push_back(j.object->transform().localPosition() - j.rest);
        EXPECT_NE(offsets.back(), Vec3(0)) << j.object->name();
    }
    world.Step();
    for (std::size_t k = 0; k < 2; ++k) {
        const Joint& j = joints[k];
        Vec3 after = j.object->transform().localPosition() - j.rest;
        EXPECT_NEAR(after.x, offsets[k].x * 29 / 30, 1e-6f) << j.object->name();
        EXPECT_NEAR(after.z, offsets[k].z * 29 / 30, 1e-6f) << j.object->name();
        EXPECT_FLOAT_EQ(after.y, 0) << j.object->name();
    }
    world.Step(300);
    for (const Joint& j : joints)
        EXPECT_NEAR(platform::Distance(j.object->transform().localPosition(), j.rest), 0, 1e-6f);

    // A jolt before the last has settled keeps the displaced position as its rest.
    MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
    world.Step(3);
    std::vector<Vec3> unsettled;
    for (const Joint& j : joints)
        unsettled.push_back(j.object->transform().localPosition());
    MechSystem::Raise().SetMechStatus(MechStatus::BattleFail);
    // A frame of a second or more puts the joints all the way back at once.
    world.scene.time().maxDeltaTime = 2;
    world.scene.time().fixedFrameDuration = 1.5f;
    world.Step();
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(platform::Distance(joints[k].object->transform().localPosition(), unsettled[k]), 0,
                    1e-6f);
        EXPECT_NE(unsettled[k], joints[k].rest);
    }
}

// One battle point with three units, fought to the end.
TEST(CockpitBattle, TheCounterShowsTheDetectedUnitsThenTheLivingOnes) {
    WorldOptions options = WithoutGameLogic(3, {{0, 0, 0}, {0, 0, 100}});
    options.battles = {{{0, 0, 20}, 5}};
    CockpitWorld world(options);
    std::vector<UnitObject*> units = {world.AddUnit({2, 0, 20}), world.AddUnit({-2, 0, 21}),
                                      world.AddUnit({0, 0, 23})};
    world.Load();
    world.Step();
    platform::Animator& anim = *world.animator;
    MechSystem::Raise().WalkStart();
    world.Step(2);
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed Move"), 1);
    world.TakeCockpitSounds();

    world.Step(15); // the point comes within reach: the walk stops, the units are detected
    ASSERT_EQ(world.mech->MechStatus, MechStatus::Aim);
    EXPECT_EQ(world.label->text, "3 / 3");
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed Move"), 0);
    EXPECT_TRUE(anim.GetBool("Battle button"));
    EXPECT_EQ(world.TakeCockpitSounds(), std::vector<const SoundPreset*>{world.battleReady.get()});

    MechSystem::Raise().SetMechStatus(MechStatus::Battle);
    EXPECT_FALSE(anim.GetBool("Battle button"));
    EXPECT_TRUE(anim.GetBool("Show weapons"));
    world.Kill(units[1]);
    EXPECT_EQ(world.label->text, "2 / 3");
    world.Kill(units[0]);
    world.Kill(units[2]);
    EXPECT_EQ(world.label->text, "0 / 3");
    EXPECT_EQ(world.mech->MechStatus, MechStatus::MoveMode);
    EXPECT_FALSE(anim.GetBool("Show weapons"));
    EXPECT_TRUE(anim.GetBool("Move"));
    // Down after the battle, back to the route: the panels turn twice.
    EXPECT_EQ(world.TakeCockpitSounds(),
              (std::vector<const SoundPreset*>{world.rotatePanel.get(), world.panelsUp.get(),
                                               world.rotatePanel.get(), world.rotatePanel.get()}));
}

} // namespace
