// Mech damage and the two ways a battle is lost, at frames of 1/30 s.
#include "mech/battle_world.h"

#include <gtest/gtest.h>

using namespace battle_test;

namespace {

int Fails(const Capture& capture) {
    return int(capture.Events("MechEvents.SetMechStatus BattleFail").size());
}

TEST(MechDamage, HitsShortenTheBarTheOneReachingZeroEmptiesItAndFailsOnceAndAReplayShowsItFull) {
    BattleWorld world;
    world.Load();
    MechSystem::Raise().SetMechStatus(MechStatus::Battle);
    Capture capture;
    for (float bar : {0.7f, 0.4f, 0.1f}) {
        MechSystem::Raise().MechDamage(30);
        EXPECT_NEAR(world.healthBar->transform().localScale().x, bar, 1e-5f);
    }
    EXPECT_EQ(Fails(capture), 0);
    MechSystem::Raise().MechDamage(30);
    EXPECT_FLOAT_EQ(world.mech->Health, 0);
    EXPECT_EQ(world.mech->MechStatus, MechStatus::BattleFail);
    EXPECT_NEAR(world.healthBar->transform().localScale().x, 0, 1e-5f); // the loss shown
    MechSystem::Raise().MechDamage(30);
    EXPECT_FLOAT_EQ(world.mech->Health, 0);
    EXPECT_EQ(Fails(capture), 1);

    // A replay starts at full health, and the bar shows it before any hit.
    world.Load();
    EXPECT_FLOAT_EQ(world.mech->Health, 100);
    EXPECT_NEAR(world.healthBar->transform().localScale().x, 1, 1e-5f);
    MechSystem::Raise().MechDamage(50);
    EXPECT_NEAR(world.healthBar->transform().localScale().x, 0.5f, 1e-5f);
}

TEST(MechDamage, DamageExactlyToZeroFails) {
    BattleWorld world;
    world.Load();
    MechSystem::Raise().MechDamage(100);
    EXPECT_FLOAT_EQ(world.mech->Health, 0);
    EXPECT_EQ(world.mech->MechStatus, MechStatus::BattleFail);
}

TEST(BattleFail, OnlyALivingMovingTargetInsideDistanceFailLosesTheBattle) {
    struct Case {
        const char* name;
        float distance;
        float speedMove;
        bool dead;
        bool fails;
    };
    // DistanceFail 20; the mech stands on the start point, the unit on its +z axis.
    for (Case c :
         {Case{"stationary, 1 away", 1, 0, false, false}, Case{"moving, exactly 20", 20, 4, false, false},
          Case{"moving, just inside", 19.99f, 4, false, true},
          Case{"moving, destroyed", 1, 4, true, false}}) {
        BattleWorld world(WithoutGameLogic(3, {{0, 0, 0}, {0, 0, -100}}));
        UnitObject* unit = world.AddUnit({0, 0, c.distance}, c.speedMove);
        unit->IsDie = c.dead;
        world.Load();
        MechSystem::Data().targetUnits = {unit};
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
        Capture capture;
        world.Step(3);
        EXPECT_EQ(Fails(capture), c.fails ? 1 : 0) << c.name;
        EXPECT_EQ(world.mech->MechStatus, c.fails ? MechStatus::BattleFail : MechStatus::Battle) << c.name;
    }
}

TEST(BattleFail, TheWatchRunsOnlyFromBattleToItsEnd) {
    BattleWorld world(WithoutGameLogic(3, {{0, 0, 0}, {0, 0, -100}}));
    UnitObject* runner = world.AddUnit({0, 0, 5}, 4);
    world.Load();
    MechSystem::Data().targetUnits = {runner};
    Capture capture;
    for (MechStatus s : {MechStatus::Aim, MechStatus::MoveMode}) {
        MechSystem::Raise().SetMechStatus(s);
        world.Step(2);
    }
    EXPECT_EQ(Fails(capture), 0);
    EXPECT_FALSE(runner->IsActive);

    // Starting the battle sets the targets running.
    MechSystem::Raise().SetMechStatus(MechStatus::Battle);
    EXPECT_TRUE(runner->IsActive);
    EXPECT_FALSE(runner->Ref->IdleState->activeSelf());
    EXPECT_TRUE(runner->Ref->RunState->activeSelf());
    // Statuses other than the three ends leave the watch on; BattleComplete switches it off.
    MechSystem::Raise().SetMechStatus(MechStatus::Aim);
    world.Step(1);
    EXPECT_EQ(Fails(capture), 1);
    MechSystem::Raise().SetMechStatus(MechStatus::Battle);
    MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
    world.Step(2);
    EXPECT_EQ(Fails(capture), 1);
}

} // namespace

namespace {
// The cause announced for a lost battle, and that it comes before the fail request it explains.
TEST(BattleFail, EachRuleNamesItselfJustBeforeTheFailRequest) {
    struct Case {
        const char* name;
        float damage;       // one hit on the mech
        float unitDistance; // a moving target this far ahead
        const char* cause;  // as traced
    };
    for (Case c :
         {Case{"hull shot through", 100, 100, "HullLost"}, Case{"enemy at the mech", 0, 5, "EnemyReached"},
          Case{"both in one frame: the first request wins", 100, 5, "HullLost"}}) {
        BattleWorld world(WithoutGameLogic(3, {{0, 0, 0}, {0, 0, -100}}));
        UnitObject* unit = world.AddUnit({0, 0, c.unitDistance}, 4);
        world.Load();
        MechSystem::Data().targetUnits = {unit};
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
        Capture capture;
        if (c.damage > 0) MechSystem::Raise().MechDamage(c.damage);
        world.Step(2);
        auto causes = capture.Events("MechEvents.BattleFailBy");
        ASSERT_EQ(causes.size(), 1u) << c.name;
        EXPECT_NE(causes[0].find(c.cause), std::string::npos) << c.name << ": " << causes[0];
        int cause = capture.Find("MechEvents.BattleFailBy");
        int fail = capture.Find("MechEvents.SetMechStatus BattleFail");
        EXPECT_TRUE(cause >= 0 && cause < fail) << c.name;
        EXPECT_EQ(Fails(capture), 1) << c.name;
    }
}
} // namespace
