// Bullets in flight, their look-ahead ray and splash, resting at the hit point, and the pool, at frames
// of 1/50 s. Shots are launched by raising BulletsEvents.Fire from the weapon at the origin, whose fire
// point stands at z = 1 facing +z.
#include "weapons_world.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace weapons_test;

namespace {

float Seconds(int frames) {
    return float(frames) * FrameDuration;
}

struct Bullets : ::testing::Test {
    CombatWorld world;
    WeaponRef& gun() { return *world.weapons[0]->Ref; }
    BulletObject* Fire(const std::shared_ptr<BulletPreset>& preset) {
        BulletsSystem::Raise().Fire(preset.get(), &gun());
        return world.activeBullets().empty() ? nullptr : world.activeBullets().back().Get();
    }
    BulletObject* Fire() { return Fire(world.bullet); }
    int Damages(UnitObject* unit) const {
        return int(std::count(world.damaged.begin(), world.damaged.end(), unit));
    }
};

TEST_F(Bullets, FlyStraightAtSpeedFlyAndReturnToThePoolWhenTheirLifetimeEnds) {
    BulletObject* b = Fire(); // SpeedFly 10, TimeLive 2: 20 units
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->IsActive);
    EXPECT_TRUE(b->object().activeSelf());
    EXPECT_EQ(b->transform().position(), Vec3(0, 0, 1)); // Scatter 0: exactly at the fire point
    world.Step(50);
    EXPECT_NEAR(b->transform().position().z, 11, 1e-3f);
    EXPECT_NEAR(b->transform().position().x, 0, 1e-5f);
    int frames = 50 + world.StepUntil([&] { return !b->IsActive; }, 100);
    EXPECT_NEAR(Seconds(frames), 2, 1.5f * FrameDuration); // 100 frames of 0.02 f leave a sliver of life
    EXPECT_FALSE(b->IsActive);
    EXPECT_FALSE(b->object().activeSelf());
    EXPECT_TRUE(world.activeBullets().empty());
    EXPECT_NEAR(b->transform().position().z, 1 + 19.8f, 0.21f); // the last frame does not move it
    EXPECT_TRUE(world.damaged.empty());
}

TEST_F(Bullets, FlyAlongTheFirePointsAxisAndScatterOnlySideways) {
    gun().FirePoint->transform().SetLocalEulerAngles({0, 90, 0}); // facing +x
    BulletObject* straight = Fire();
    world.Step(10);
    EXPECT_NEAR(straight->transform().position().x, 2, 1e-4f);

    auto scattered = world.BulletPresetNamed("Scattered");
    scattered->Scatter = 0.5f;
    for (int i = 0; i < 20; ++i) {
        BulletObject* b = Fire(scattered);
        Vec3 p = b->transform().position();
        // The fire point's own x and y are world -z and y here; its forward (world x) is untouched.
        EXPECT_NEAR(p.x, 0, 1e-5f);
        EXPECT_LE(std::abs(p.z - 1), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(p.y), 0.5f + 1e-5f);
        EXPECT_NEAR(platform::Dot(b->transform().forward(), Vec3(1, 0, 0)), 1, 1e-5f);
    }
}

TEST_F(Bullets, AHitRestsAtItsPointUntilTheLifetimeFromLaunchEnds) {
    UnitObject* unit = world.AddUnit({0, 0, 5}); // front face at z = 4.5
    BulletObject* b = Fire();
    int launched = world.frame();
    world.StepUntil([&] { return b->IsDestroy; }, 100);
    ASSERT_TRUE(b->IsDestroy);
    EXPECT_EQ(Damages(unit), 1);
    EXPECT_EQ(world.hitSounds, 1);
    EXPECT_NEAR(b->transform().position().z, 4.5f, 1e-3f);
    EXPECT_NEAR(b->hitPoint.z, 4.5f, 1e-3f);

    world.StepUntil([&] { return !b->IsActive; }, 200);
    // The frame of the hit does not count down the lifetime: one frame past the 2 s.
    EXPECT_NEAR(Seconds(world.frame() - launched), 2 + FrameDuration, 1.5f * FrameDuration);
    EXPECT_NEAR(b->transform().position().z, 4.5f, 1e-3f); // never moved again
    EXPECT_EQ(Damages(unit), 1);                           // resting bullets do not strike again
}

// A lifetime of 10.5 frames keeps every count-down clear of zero: a free bullet goes back to the pool
// in its 11th frame; one that hits in its 3rd frame skips the count-down there and goes in its 12th.
TEST_F(Bullets, TheFrameOfAHitDoesNotCountDownTheLifetime) {
    auto timed = world.BulletPresetNamed("Timed");
    timed->TimeLive = 10.5f * FrameDuration;
    BulletObject* free = Fire(timed);
    EXPECT_EQ(world.StepUntil([&] { return !free->IsActive; }, 50), 11);

    world.AddUnit({0, 0, 2}); // face at 1.5: the third frame's ray (1.4 to 1.6) meets it
    BulletObject* b = Fire(timed);
    EXPECT_EQ(world.StepUntil([&] { return b->IsDestroy; }, 50), 3);
    EXPECT_EQ(3 + world.StepUntil([&] { return !b->IsActive; }, 50), 12);
}

TEST_F(Bullets, PassThroughWallsWithNoUnitWithinSplash) {
    world.AddWall({0, 0, 4}, {10, 10, 0.5f});
    UnitObject* far = world.AddUnit({0, 0, 10}); // 5.75 units behind the wall's face
    BulletObject* b = Fire();
    world.Step(30); // 6 units: through the wall
    EXPECT_FALSE(b->IsDestroy);
    EXPECT_GT(b->transform().position().z, 4.5f);
    world.StepUntil([&] { return b->IsDestroy; }, 50);
    EXPECT_EQ(Damages(far), 1);
    EXPECT_EQ(world.hitSounds, 1);
}

TEST_F(Bullets, GroundHitNearAUnitCountsForThatUnit) {
    // The bullet meets the wall at z = 3.75; the unit 0.75 behind it lies within a Splash of 1.
    world.AddWall({0, 0, 3.5f}, {10, 10, 0.5f});
    UnitObject* unit = world.AddUnit({2.5f, 0, 3.75f}, {{0, 0, 0}}, {0.5f, 0.5f, 0.5f});
    BulletObject* b = Fire();
    world.Step(20);
    EXPECT_FALSE(b->IsDestroy); // the wall's face lies 2.25 from the unit: out of the splash
    EXPECT_NEAR(b->hitPoint.z, 3.25f, 1e-3f);
    EXPECT_EQ(Damages(unit), 0);

    auto wide = world.BulletPresetNamed("Wide");
    wide->Splash = 2.5f;
    BulletObject* w = Fire(wide);
    world.Step(20);
    EXPECT_TRUE(w->IsDestroy);
    EXPECT_EQ(Damages(unit), 1);
}

TEST_F(Bullets, TheRaySkipsTheIgnoreRaycastLayerWhileTheSplashReachesEveryLayer) {
    UnitObject* unit = world.AddUnit({0, 0, 5}); // spans z 4.5 to 5.5
    for (platform::Object* part : unit->object().children())
        part->SetLayer(platform::IgnoreRaycastLayer);
    world.AddWall({0, 0, 5.75f}, {4, 4, 0.5f}); // right behind it, on the default layer
    BulletObject* b = Fire();
    world.StepUntil([&] { return b->IsDestroy; }, 50);
    EXPECT_NEAR(b->hitPoint.z, 5.5f, 1e-3f); // the ray went through the unit to the wall
    EXPECT_EQ(Damages(unit), 1);             // whose splash still covers the unit
}

// UnitDamage once per unit collider inside the splash sphere around the impact.
struct SplashCase {
    const char* name;
    float splash;
    std::vector<Vec3> second; // the second unit's collider offsets (at x = 1.2 beside the first)
    int first, secondDamages; // expected damage events
};

class BulletSplash : public ::testing::TestWithParam<SplashCase> {};

TEST_P(BulletSplash, DamagesEachColliderOfEveryUnitWithin) {
    const SplashCase& c = GetParam();
    CombatWorld world;
    UnitObject* first = world.AddUnit({0, 0, 5});
    UnitObject* second = world.AddUnit({1.2f, 0, 5}, c.second, {0.4f, 0.4f, 0.4f});
    auto preset = world.BulletPresetNamed("Splash");
    preset->Splash = c.splash;
    BulletsSystem::Raise().Fire(preset.get(), world.weapons[0]->Ref.Get());
    world.Step(40);
    EXPECT_EQ(std::count(world.damaged.begin(), world.damaged.end(), first), c.first);
    EXPECT_EQ(std::count(world.damaged.begin(), world.damaged.end(), second), c.secondDamages);
    EXPECT_EQ(world.hitSounds, 1); // one hit however many units it reached
}

INSTANTIATE_TEST_SUITE_P(
    Impact, BulletSplash,
    ::testing::Values(SplashCase{"OnlyTheStruckUnit", 0.5f, {{0, 0, 0}}, 1, 0},
                      SplashCase{"TwoUnitsBothDamaged", 1.5f, {{0, 0, 0}}, 1, 1},
                      SplashCase{"TwoCollidersTwice", 1.5f, {{0, 0, 0}, {0, 0.5f, 0}}, 1, 2},
                      SplashCase{"OneColliderOutOfReach", 1.5f, {{0, 0, 0}, {3, 0, 0}}, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bullets, AHitInTheFrameTheLifetimeEndsStillCounts) {
    // 5 frames of life cover 1 unit; the ray of the fifth frame (0.8 to 1.0 ahead) meets the unit.
    auto brief = world.BulletPresetNamed("Brief");
    brief->TimeLive = 5 * FrameDuration;
    UnitObject* unit = world.AddUnit({0, 0, 2.4f}); // face at 1.9: 0.9 ahead of the fire point
    BulletObject* b = Fire(brief);
    world.Step(5);
    EXPECT_TRUE(b->IsDestroy);
    EXPECT_EQ(Damages(unit), 1);
    EXPECT_TRUE(b->IsActive); // its lifetime was not counted down in the hit's frame
    world.Step(1);
    EXPECT_FALSE(b->IsActive);
}

TEST_F(Bullets, TheHitEffectAppearsAtTheImpactForHalfASecond) {
    world.AddUnit({0, 0, 3});
    BulletObject* b = Fire();
    world.StepUntil([&] { return b->IsDestroy; }, 50);
    platform::Object* fx = world.scene.FindObject("Fx Hit");
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->parent(), nullptr);
    EXPECT_NEAR(fx->transform().position().z, 2.5f, 1e-3f);
    // Its burst starts at the impact, not where the copy was made.
    auto& sparks = fx->GetComponent<platform::ParticleEmitter>()->simulation().Particles();
    ASSERT_FALSE(sparks.empty());
    for (auto& p : sparks)
        EXPECT_LT(platform::Distance(p.position, Vec3(0, 0, 2.5f)), 0.5f);
    platform::Ref<platform::Object> fxRef(fx);
    world.Step(22); // 0.46 s counted from the frame it appeared in
    EXPECT_TRUE(fxRef);
    world.Step(3);
    EXPECT_FALSE(fxRef);
}

TEST_F(Bullets, ABulletPlacedByOtherCodeFliesOnFromWhereItWasPut) {
    // The flight keeps its own copy of each bullet's placement between frames; code that moves,
    // turns or re-parents a bullet in flight must be seen in the next frame.
    BulletObject* b = Fire(); // SpeedFly 10: 0.2 a frame along its forward
    world.Step(3);
    b->transform().SetPosition({5, 0, 1});
    world.Step(1);
    EXPECT_NEAR(platform::Distance(b->transform().position(), Vec3(5, 0, 1.2f)), 0, 1e-5f);

    b->transform().SetRotation(platform::Euler({0, 90, 0})); // now facing +x
    world.Step(1);
    EXPECT_NEAR(platform::Distance(b->transform().position(), Vec3(5.2f, 0, 1.2f)), 0, 1e-5f);

    platform::Object* carrier = world.scene.CreateObject("Carrier");
    b->object().SetParent(carrier);
    carrier->transform().SetPosition({0, 3, 0}); // carries the bullet up by 3
    world.Step(1);
    EXPECT_NEAR(platform::Distance(b->transform().position(), Vec3(5.4f, 3, 1.2f)), 0, 1e-5f);
    carrier->transform().SetPosition({0, 4, 0});
    world.Step(1);
    EXPECT_NEAR(platform::Distance(b->transform().position(), Vec3(5.6f, 4, 1.2f)), 0, 1e-5f);
}

TEST_F(Bullets, ThePoolReusesFreeBulletsOfTheSamePresetOnlyAndClearsTheirTrails) {
    BulletObject* a = Fire();
    BulletObject* b = Fire();
    EXPECT_NE(a, b); // both in use: a second one is made
    world.Step(5);
    ASSERT_TRUE(a->Ref && a->Ref->Trail);
    world.StepUntil([&] { return !a->IsActive; }, 200);
    EXPECT_TRUE(a->Ref->Trail->trail().Points().empty());

    auto other = world.BulletPresetNamed("Other");
    BulletObject* c = Fire(other);
    EXPECT_NE(c, a); // a free bullet of another preset is never reused
    EXPECT_NE(c, b);
    EXPECT_EQ(c->Preset.get(), other.get());
    EXPECT_EQ(world.pool->poolSize(), 3u);

    BulletObject* again = Fire();
    EXPECT_EQ(again, a); // the first free one of this preset, in creation order
    EXPECT_TRUE(again->IsActive);
    EXPECT_FALSE(again->IsDestroy);
    EXPECT_FLOAT_EQ(again->TimerLive, 2);
    EXPECT_EQ(again->transform().position(), Vec3(0, 0, 1));
    EXPECT_EQ(world.pool->poolSize(), 3u);
    world.Step(1);
    // Drawn from the fire point, not from where the bullet was last pooled.
    for (auto& p : again->Ref->Trail->trail().Points())
        EXPECT_LT(p.position.z, 1.5f);
}

TEST_F(Bullets, ThePoolTakesTheFirstFreeBulletInCreationOrderWhateverOrderTheyWereFreed) {
    std::vector<BulletObject*> made;
    for (int i = 0; i < 4; ++i) made.push_back(Fire());
    for (int i : {3, 0, 2}) BulletsSystem::Raise().RemoveBullet(made[size_t(i)]);
    BulletsSystem::Raise().RemoveBullet(made[3]); // given back twice: still one bullet
    auto take = [&] { return BulletsSystem::Raise().GetBullet(world.bullet.get()).value_or(nullptr); };
    EXPECT_EQ(take(), made[0]);
    EXPECT_EQ(take(), made[2]);
    EXPECT_EQ(take(), made[3]);
    BulletObject* fresh = take();
    EXPECT_EQ(std::count(made.begin(), made.end(), fresh), 0);
    EXPECT_EQ(world.pool->poolSize(), 5u);
}

TEST(BulletsFromWeapons, AShotLaunchesItsPresetsBulletFromTheFirePoint) {
    CombatWorld shooting(Tunings{{.TimeStart = 0}});
    shooting.Press(true);
    shooting.Step(2);
    ASSERT_EQ(shooting.activeBullets().size(), 1u);
    BulletObject* b = shooting.activeBullets()[0].Get();
    EXPECT_EQ(b->Preset.get(), shooting.bullet.get());
    EXPECT_NEAR(b->transform().position().z, 1, 0.21f);
}

} // namespace
