// Battle points: detection while walking and completion when the targets die, at frames of 1/30 s.
#include "mech/battle_world.h"

#include <gtest/gtest.h>

using namespace battle_test;

namespace {

WorldOptions Route(std::vector<BattlePoint> battles, std::vector<Vec3> route = {{0, 0, 0}, {0, 0, 100}}) {
    WorldOptions o = WithoutGameLogic(3, std::move(route));
    o.battles = std::move(battles);
    return o;
}

std::vector<LevelPointBattleRef*> BattlePoints(const BattleWorld& world) {
    std::vector<LevelPointBattleRef*> points;
    world.currentLevel()->object().GetComponentsInChildren(points);
    return points;
}

std::vector<UnitObject*> Targets() {
    std::vector<UnitObject*> out;
    for (const auto& ref : MechSystem::Data().targetUnits)
        out.push_back(ref.Get());
    return out;
}

TEST(BattlePointDetection, ReachIncludesTheRadiusItself) {
    struct Case {
        float distance;
        bool detected;
    };
    // Radius 5 (local x-scale 10); the mech stands on the start point.
    for (Case c : {Case{4.9f, true}, Case{5, true}, Case{5.1f, false}}) {
        BattleWorld world(Route({{{0, 0, c.distance}, 5}}));
        world.Load();
        world.Step(2);
        MechObject& mech = *world.mech;
        EXPECT_EQ(mech.MechStatus, c.detected ? MechStatus::Aim : MechStatus::MoveMode) << c.distance;
        EXPECT_EQ(mech.CurrentBattlePoint.Get(), c.detected ? BattlePoints(world)[0] : nullptr) << c.distance;
    }
}

TEST(BattlePointDetection, StopsTheWalkGathersTheUnitsInReachOpensHangarsAndAims) {
    BattleWorld world(Route({{{0, 0, 20}, 5}}));
    UnitObject* hangar = world.AddUnit({3, 0, 20}, 0, true);
    UnitObject* edge = world.AddUnit({0, 0, 25}); // exactly on the radius
    world.AddUnit({0, 0, 25.5f});                 // beyond it
    world.Kill(world.AddUnit({0, 0, 21}));        // destroyed before the battle
    Capture capture;
    world.Load();
    MechSystem::Raise().WalkStart();
    // 1 unit per frame: the point comes within 5 after 15 frames.
    world.Step(14);
    EXPECT_EQ(world.mech->MechStatus, MechStatus::MoveMode);
    world.Step(1);
    MechObject& mech = *world.mech;
    EXPECT_EQ(mech.MechStatus, MechStatus::Aim);
    EXPECT_FLOAT_EQ(mech.CurrentSpeed, 0);
    EXPECT_TRUE(BattlePoints(world)[0]->InComplete);
    EXPECT_EQ(Targets(), (std::vector<UnitObject*>{hangar, edge}));
    EXPECT_TRUE(hangar->HangarAnimController->GetBool("Open"));
    // The walk stops before the status moves on; Aim is requested inside the DetectEnemy notice.
    int walkStop = capture.Find("MechEvents.WalkStop");
    int detect = capture.Find("MechEvents.SetMechStatus DetectEnemy");
    int aim = capture.Find("MechEvents.SetMechStatus Aim");
    ASSERT_GE(walkStop, 0);
    EXPECT_LT(walkStop, detect);
    EXPECT_LT(detect, aim);

    // Each point is fought once per level load: walking on through it detects nothing more.
    MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
    MechSystem::Raise().WalkStart();
    world.Step(10);
    EXPECT_EQ(world.findNearUnitsCalls, 1);
    EXPECT_EQ(mech.MechStatus, MechStatus::MoveMode);
    EXPECT_EQ(mech.CurrentBattlePoint.Get(), nullptr);
}

TEST(BattlePointDetection, TwoPointsInReachAreFoughtInListOrder) {
    BattleWorld world(Route({{{0, 0, 3}, 5}, {{0, 0, -3}, 5}}, {{0, 0, 0}, {0, 0, 100}, {0, 0, 200}}));
    world.Load();
    auto points = BattlePoints(world);
    world.Step(1);
    EXPECT_EQ(world.mech->CurrentBattlePoint.Get(), points[0]);
    EXPECT_FALSE(points[1]->InComplete);
    // An empty battle ends at the next death of any unit.
    MechSystem::Raise().SetMechStatus(MechStatus::Battle);
    world.Kill(world.AddUnit({500, 0, 0}));
    EXPECT_EQ(world.mech->MechStatus, MechStatus::MoveMode);
    world.Step(1);
    EXPECT_EQ(world.mech->CurrentBattlePoint.Get(), points[1]);
    EXPECT_EQ(world.mech->MechStatus, MechStatus::Aim);
}

TEST(BattlePointDetection, TheOutgoingLevelsPointsAreSkippedInTheFrameOfALoad) {
    BattleWorld world(Route({}));
    world.Load();
    // The first level gains a point over the start point; it must not be fought after the reload,
    // while that level waits for the end of the frame to go.
    platform::Object* extra = world.scene.CreateObject("Old Battle", &world.currentLevel()->object());
    extra->transform().SetLocalScale({10, 1, 1});
    extra->AddComponent<LevelPointBattleRef>();
    world.Load(2);
    world.Step(1);
    EXPECT_EQ(world.mech->MechStatus, MechStatus::MoveMode);
    EXPECT_EQ(world.mech->CurrentBattlePoint.Get(), nullptr);
    world.Step(2);
    EXPECT_EQ(world.mech->MechStatus, MechStatus::MoveMode);
    EXPECT_EQ(world.findNearUnitsCalls, 0);
}

// A detected battle with two targets, started.
struct StartedBattle {
    StartedBattle() : world(Route({{{0, 0, 0}, 5}}, {{0, 0, 0}, {0, 0, 40}, {0, 0, 80}, {0, 0, 120}})) {
        first = world.AddUnit({2, 0, 0});
        second = world.AddUnit({-2, 0, 0});
        world.Load();
        world.Step(1);
        heading = world.mech->CurrentTargetPoint.Get();
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
    }
    BattleWorld world;
    UnitObject* first = nullptr;
    UnitObject* second = nullptr;
    LevelPointMoveRef* heading = nullptr;
};

TEST(BattleCompletion, EachDeathRewritesTheCounterAndTheLastSkipsTheWaypoint) {
    StartedBattle b;
    ASSERT_EQ(Targets().size(), 2u);
    Capture capture;
    b.world.Kill(b.first);
    EXPECT_EQ(b.world.label->text, "1 / 2");
    EXPECT_EQ(b.world.mech->MechStatus, MechStatus::Battle);
    b.world.Kill(b.second);
    EXPECT_EQ(b.world.label->text, "0 / 2");
    auto requests = capture.Events("MechEvents.SetMechStatus");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("BattleComplete"), std::string::npos);
    EXPECT_NE(requests[1].find("MoveMode"), std::string::npos);
    // It heads for the waypoint after the one it was heading for, and stands until the walk control.
    EXPECT_EQ(b.world.mech->CurrentTargetPoint.Get(), b.heading->NextPoint.Get());
    b.world.Step(5);
    EXPECT_NEAR(platform::Length(b.world.mech->transform().position()), 0, 1e-4f);
    EXPECT_EQ(b.world.mech->MechStatus, MechStatus::MoveMode);
}

TEST(BattleCompletion, ADeathOutsideTheTargetsCountsAndCompletesWhenNoneIsAlive) {
    StartedBattle b;
    b.world.Kill(b.world.AddUnit({300, 0, 300}));
    EXPECT_EQ(b.world.label->text, "2 / 2");
    EXPECT_EQ(b.world.mech->MechStatus, MechStatus::Battle);
    b.first->IsDie = true; // destroyed, their own notices not heard by the battle
    b.second->IsDie = true;
    b.world.Kill(b.world.AddUnit({300, 0, 310}));
    EXPECT_EQ(b.world.label->text, "0 / 2");
    EXPECT_EQ(b.world.mech->MechStatus, MechStatus::MoveMode);
}

TEST(BattleCompletion, DeathsOutsideARunningBattleCompleteNothing) {
    struct Case {
        const char* name;
        MechStatus status; // when the late death arrives
    };
    for (Case c :
         {Case{"after completion", MechStatus::MoveMode}, Case{"after a fail", MechStatus::BattleFail},
          Case{"at the route's end", MechStatus::PathEnd}}) {
        StartedBattle b;
        b.world.Kill(b.first);
        MechSystem::Raise().SetMechStatus(c.status);
        LevelPointMoveRef* target = b.world.mech->CurrentTargetPoint.Get();
        int requests = 0;
        MechSystem::Events().SetMechStatus.Subscribe([&](MechStatus) { ++requests; });
        b.world.Kill(b.second); // a bullet still in flight
        EXPECT_EQ(b.world.label->text, "0 / 2") << c.name;
        EXPECT_EQ(requests, 0) << c.name;
        EXPECT_EQ(b.world.mech->MechStatus, c.status) << c.name;
        EXPECT_EQ(b.world.mech->CurrentTargetPoint.Get(), target) << c.name;
    }
}

} // namespace
