// The cockpit's combat feedback: which edge a hit flashes, the hull warning, the proximity marker
// and the hit marker, in the battle world at frames of 1/30 s with a camera on the pilot's head.
#include "cockpit/cockpit_hud_logic.h"
#include "cockpit/hit_feedback.h"
#include "mech/battle_world.h"
#include "view/camera_feature.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace battle_test;
using game::HitFeedback::Side;

namespace {

TEST(HitFeedback, TheSideOfAShotIsTakenFromWhereTheViewLooks) {
    struct Case {
        Vec3 forward;
        Vec3 source;
        Side side;
    };
    // The eye at the origin; the ground plane decides, so a source high above still has a side.
    for (Case c : {Case{{0, 0, 1}, {0, 0, 30}, Side::Front}, Case{{0, 0, 1}, {-30, 0, 5}, Side::Left},
                   Case{{0, 0, 1}, {30, 20, 5}, Side::Right}, Case{{0, 0, 1}, {3, 0, -30}, Side::Behind},
                   // the cockpit turned to face +x: a unit ahead of the mech's body is now on the left
                   Case{{1, 0, 0}, {0, 0, 30}, Side::Left}, Case{{1, 0, 0}, {0, 0, -30}, Side::Right},
                   Case{{1, 0, 0}, {-30, 0, 0}, Side::Behind},
                   // pitched down: the flat part of the view still counts
                   Case{{0, -0.9f, 0.3f}, {-30, 0, 0}, Side::Left}}) {
        EXPECT_EQ(HitFeedback::SideOf({0, 0, 0}, c.forward, c.source), c.side)
            << c.source.x << "," << c.source.z << " looking " << c.forward.x << "," << c.forward.z;
    }
}

TEST(HitFeedback, TheHullIsCriticalStrictlyBelowThirtyPercentAndNeverAsAWreck) {
    for (auto [health, critical] :
         {std::pair{100.0f, false}, {30.0f, false}, {29.9f, true}, {1.0f, true}, {0.0f, false}})
        EXPECT_EQ(HitFeedback::HullCritical(health, 100), critical) << health;
    EXPECT_FALSE(HitFeedback::HullCritical(10, 0)); // no preset health: nothing to judge by
}

TEST(HitFeedback, AMarkerOutOfViewSitsOnTheEdgeTowardsItsPoint) {
    const platform::Vec2 size(1280, 720);
    struct Case {
        Vec3 screen;
        platform::Vec2 at;
    };
    for (Case c : {Case{{300, 200, 10}, {300, 200}},    // in view: on the point
                   Case{{3000, 360, 10}, {1230, 360}},  // far right: the right edge, 50 in
                   Case{{640, -900, 10}, {640, 50}},    // below: the bottom edge
                   Case{{1000, 360, -10}, {50, 360}},   // behind, mirrored to the right: the left edge
                   Case{{640, 360, -10}, {640, 50}}}) { // straight behind: the bottom edge
        platform::Vec2 at = HitFeedback::EdgeMarker(c.screen, size, 50);
        EXPECT_NEAR(at.x, c.at.x, 0.5f) << c.screen.x << "," << c.screen.y << "," << c.screen.z;
        EXPECT_NEAR(at.y, c.at.y, 0.5f) << c.screen.x << "," << c.screen.y << "," << c.screen.z;
    }
}

// The battle world with a camera on the pilot's head looking along +z and the feedback logic.
struct HudWorld : BattleWorld {
    HudWorld() : BattleWorld(WithoutGameLogic(3, {{0, 0, 0}, {0, 0, -100}})) {
        platform::Object* rigObject = scene.CreateObject("Camera Rig");
        auto* rig = rigObject->AddComponent<CameraObject>();
        auto* ref = rigObject->AddComponent<CameraRef>();
        platform::Object* eye = scene.CreateObject("Camera", rigObject);
        eye->transform().SetLocalPosition(EyeRest);
        camera = eye->AddComponent<platform::Camera>();
        ref->camera = camera;
        rig->Ref = ref;
        auto* cameraSystem = scene.CreateObject("Camera System")->AddComponent<CameraSystem>();
        cameraSystem->data.CameraObject = rig;
        rigObject->transform().SetPosition({0, 3, 0});

        impact = Preset("impact");
        warning = Preset("hull warning");
        chirp = Preset("proximity");
        SoundSystem::Events().PlaySoundPreset.Subscribe(
            [this](const SoundPreset* p) { played.push_back(p); });
        VibrationSystem::Events().VibrationPlay.Subscribe(
            [this](VibrationEnum v) { vibrations.push_back(v); });
        hud = scene.CreateObject("HUD")->AddComponent<CockpitHudLogic>();
        hud->SoundImpact = impact;
        hud->SoundHullWarning = warning;
        hud->SoundProximity = chirp;
    }

    int Played(const platform::AssetRef<SoundPreset>& p) const {
        return int(std::count(played.begin(), played.end(), p.get()));
    }
    // A unit's shot from `from` that lands for `damage`, as the units' fire raises it.
    void Hit(Vec3 from, float damage) {
        MechSystem::Raise().MechHit(from);
        MechSystem::Raise().MechDamage(damage);
    }

    static constexpr Vec3 EyeRest{0, 0.2f, 0};
    platform::Camera* camera = nullptr;
    CockpitHudLogic* hud = nullptr;
    platform::AssetRef<SoundPreset> impact, warning, chirp;
    std::vector<const SoundPreset*> played;
    std::vector<VibrationEnum> vibrations;
};

TEST(CockpitHud, AHitFlashesItsOwnEdgeSoundsVibratesAndShakesTheViewBriefly) {
    struct Case {
        Vec3 from;
        Side side;
    };
    for (Case c : {Case{{-40, 0, 3}, Side::Left}, Case{{40, 0, 3}, Side::Right},
                   Case{{2, 0, -40}, Side::Behind}, Case{{0, 0, 40}, Side::Front}}) {
        HudWorld world;
        world.Load();
        world.Step();
        world.Hit(c.from, 5);
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(world.hud->EdgeFlash(side), side == int(c.side) ? 1.0f : 0.0f) << side;
        EXPECT_EQ(world.Played(world.impact), 1);
        EXPECT_EQ(world.vibrations, std::vector<VibrationEnum>{VibrationEnum::LowShort});

        world.Step(2);
        Vec3 offset = world.camera->transform().localPosition() - HudWorld::EyeRest;
        EXPECT_GT(platform::Length(offset), 1e-4f); // shaken ...
        EXPECT_LT(platform::Length(offset), 0.03f); // ... by centimetres: the cockpit, not the world
        EXPECT_GT(world.hud->EdgeFlash(int(c.side)), 0);

        world.Step(30); // a second later everything has settled
        EXPECT_EQ(world.hud->EdgeFlash(int(c.side)), 0);
        EXPECT_EQ(world.camera->transform().localPosition(), HudWorld::EyeRest);
    }
}

TEST(CockpitHud, TheHullWarningShowsBelowThirtyPercentAndBeepsOnlyOnFurtherHitsAfterAPause) {
    HudWorld world;
    world.Load();
    world.Step();
    world.Hit({0, 0, 40}, 70); // 30 left: not yet
    world.Step();
    EXPECT_FALSE(world.hud->HullWarningShown());
    EXPECT_EQ(world.Played(world.warning), 0);

    world.Hit({0, 0, 40}, 1); // 29
    world.Step();
    EXPECT_TRUE(world.hud->HullWarningShown());
    EXPECT_EQ(world.Played(world.warning), 1);
    world.Hit({0, 0, 40}, 1); // a hit straight after: the beeps already sounding are enough
    world.Step(30);
    EXPECT_EQ(world.Played(world.warning), 1);
    EXPECT_TRUE(world.hud->HullWarningShown()); // it stays up without sounding on
    world.Step(60);
    EXPECT_EQ(world.Played(world.warning), 1);
    world.Hit({0, 0, 40}, 1); // later hits beep again
    EXPECT_EQ(world.Played(world.warning), 2);

    world.Hit({0, 0, 40}, 100); // the wreck is the fail view's to show
    world.Step();
    EXPECT_FALSE(world.hud->HullWarningShown());
    world.Load(); // a new level, full health
    world.Step();
    EXPECT_FALSE(world.hud->HullWarningShown());
}

TEST(CockpitHud, TheNearestMovingUnitWithinTwiceDistanceFailIsMarkedAndHeardInBattleOnly) {
    struct Case {
        const char* name;
        float distance;
        float speedMove;
        bool dead;
        bool marked;
    };
    // DistanceFail 20: the warning reaches out to 40.
    for (Case c :
         {Case{"moving, 30 away", 30, 4, false, true}, Case{"moving, 41 away", 41, 4, false, false},
          Case{"stationary, 10 away", 10, 0, false, false}, Case{"destroyed, 25 away", 25, 4, true, false}}) {
        HudWorld world;
        UnitObject* unit = world.AddUnit({0, 0, c.distance}, c.speedMove);
        unit->IsDie = c.dead;
        world.Load();
        MechSystem::Data().targetUnits = {unit};
        world.Step();
        EXPECT_FALSE(world.hud->ProximityShown()) << c.name << ": before the battle";
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
        world.Step();
        EXPECT_EQ(world.hud->ProximityShown(), c.marked) << c.name;
        EXPECT_EQ(world.Played(world.chirp), c.marked ? 1 : 0) << c.name;
    }
}

TEST(CockpitHud, TheProximityChirpQuickensAsTheUnitCloses) {
    auto chirpsInTwoSeconds = [](float distance) {
        HudWorld world;
        UnitObject* unit = world.AddUnit({0, 0, distance}, 0.001f); // moving, barely
        world.Load();
        MechSystem::Data().targetUnits = {unit};
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
        world.Step(60);
        return world.Played(world.chirp);
    };
    EXPECT_GT(chirpsInTwoSeconds(21), chirpsInTwoSeconds(39) + 2);
}

TEST(CockpitHud, ABulletHitFlashesTheMarkerBrieflyAndAKillLonger) {
    HudWorld world;
    UnitObject* unit = world.AddUnit({0, 0, 30});
    world.Load();
    world.Step();
    UnitsSystem::Raise().UnitHit(unit);
    world.Step();
    EXPECT_TRUE(world.hud->HitMarkerShown());
    EXPECT_FALSE(world.hud->KillMarkerShown());
    world.Step(5); // 0.2 s
    EXPECT_FALSE(world.hud->HitMarkerShown());

    unit->IsDie = true;
    UnitsSystem::Raise().UnitHit(unit);
    UnitsSystem::Raise().UnitHit(world.AddUnit({2, 0, 30})); // the same splash on a neighbour
    world.Step(5);
    EXPECT_TRUE(world.hud->KillMarkerShown());
    world.Step(15);
    EXPECT_FALSE(world.hud->HitMarkerShown());
}

} // namespace
