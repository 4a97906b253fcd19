// Walking the route at frames of 1/30 s.
#include "spine_world.h"

#include <gtest/gtest.h>

using namespace spine_test;
using platform::Vec3;

namespace {

// A world without the start-up chain: the level is placed by raising StartMechLogic directly.
struct Walk : ::testing::Test {
    void Load(std::vector<Vec3> route, int32_t levelNumber = 1) {
        WorldOptions o;
        o.gameLogic = false;
        o.route = std::move(route);
        world = std::make_unique<World>(o);
        LevelSystem::Data().levelNumber = levelNumber;
        MechSystem::Raise().StartMechLogic();
    }
    MechObject& mech() { return *world->mech; }
    Vec3 position() { return mech().transform().position(); }
    std::unique_ptr<World> world;
};

TEST_F(Walk, AdvancesThreeTimesSpeedMovePerSecondOnlyWhileHeld) {
    Load({{0, 0, 0}, {0, 0, 100}});
    ASSERT_EQ(mech().MechStatus, MechStatus::MoveMode);
    world->Step(3);
    EXPECT_NEAR(position().z, 0, 1e-5f); // standing: it turns but never moves
    MechSystem::Raise().WalkStart();
    EXPECT_FLOAT_EQ(mech().CurrentSpeed, 10);
    world->Step(30);
    EXPECT_NEAR(position().z, 30, 1e-3f); // 1 unit per frame with SpeedMove 10
    MechSystem::Raise().WalkStop();
    world->Step(5);
    EXPECT_NEAR(position().z, 30, 1e-3f);
    EXPECT_FLOAT_EQ(mech().CurrentSpeed, 0);
}

TEST_F(Walk, TurnsThirtyDegreesPerSecondTowardTheTarget) {
    Load({{0, 0, 0}, {50, 0, 0}}); // 90 degrees to the right of the start point's forward
    world->Step(30);
    EXPECT_NEAR(mech().transform().eulerAngles().y, 30, 0.05f);
    world->Step(60);
    EXPECT_NEAR(mech().transform().eulerAngles().y, 90, 0.05f); // faced after 3 s
    world->Step(30);
    EXPECT_NEAR(mech().transform().eulerAngles().y, 90, 0.05f); // never past the target
}

TEST_F(Walk, TakesAWaypointWithinOneStepWithoutMoving) {
    // The second point lies 2.5 frames' steps ahead: frames 1 and 2 move 1 unit each, frame 3 finds
    // it 0.5 away (within its step), takes it and stands.
    Load({{0, 0, 0}, {0, 0, 2.5f}, {0, 0, 50}});
    auto* level = world->currentLevel();
    ASSERT_TRUE(level);
    LevelPointMoveRef* second = level->StartPoint->NextPoint.Get();
    MechSystem::Raise().WalkStart();
    world->Step(2);
    EXPECT_NEAR(position().z, 2, 1e-4f);
    EXPECT_FALSE(second->InComplete);
    world->Step(1);
    EXPECT_NEAR(position().z, 2, 1e-4f);
    EXPECT_TRUE(second->InComplete);
    EXPECT_EQ(mech().CurrentTargetPoint.Get(), second->NextPoint.Get());
    world->Step(1);
    EXPECT_NEAR(position().z, 3, 1e-4f);
}

TEST_F(Walk, RouteEndRaisesPathEndOnceAfterTheLevelNumberGrew) {
    Capture capture;
    Load({{0, 0, 0}}, 4); // a single waypoint: the start point has no NextPoint
    int32_t seenNumber = 0;
    int pathEnds = 0;
    MechSystem::Events().MechStatusChanged.Subscribe([&](MechStatus s) {
        if (s != MechStatus::PathEnd) return;
        ++pathEnds;
        seenNumber = LevelSystem::Data().levelNumber;
    });
    world->Step(3);
    EXPECT_EQ(pathEnds, 1);
    EXPECT_EQ(seenNumber, 5);
    EXPECT_EQ(mech().MechStatus, MechStatus::PathEnd);
    // Progress is saved at once, before the level-complete notification.
    int save = capture.Find("StoreEvents.SaveStoreData");
    ASSERT_GE(save, 0);
    EXPECT_LT(save, capture.Find("MechEvents.SetMechStatus PathEnd"));
    EXPECT_EQ(Tools::JsonToObject<LevelStore>(Tools::PrefsStore().GetString("level"))->levelNumber, 5);
}

// The number stops at its limit instead of wrapping to a negative one, which would reset progress.
TEST_F(Walk, RouteEndAtTheLastLevelNumberKeepsIt) {
    Load({{0, 0, 0}}, MaxLevelNumber);
    world->Step(3);
    EXPECT_EQ(mech().MechStatus, MechStatus::PathEnd);
    EXPECT_EQ(LevelSystem::Data().levelNumber, MaxLevelNumber);
}

TEST_F(Walk, WalkStartOutsideMoveModeIsIgnoredAndWalkStopStopsFootsteps) {
    Load({{0, 0, 0}, {0, 0, 100}});
    for (MechStatus s : {MechStatus::Aim, MechStatus::Battle, MechStatus::DetectEnemy}) {
        MechSystem::Raise().SetMechStatus(s);
        MechSystem::Raise().WalkStart();
        world->Step(2);
        EXPECT_FLOAT_EQ(mech().CurrentSpeed, 0) << int(s);
        EXPECT_NEAR(position().z, 0, 1e-5f);
    }
    MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
    MechSystem::Raise().WalkStart();
    world->animationEvents->FootStep();
    std::vector<const SoundPreset*> stopped;
    SoundSystem::Events().StopSoundPreset.Subscribe([&](const SoundPreset* p) { stopped.push_back(p); });
    MechSystem::Raise().WalkStop();
    EXPECT_EQ(stopped, std::vector<const SoundPreset*>{world->footStep.get()});
}

} // namespace
