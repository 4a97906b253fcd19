// Target units running at the mech and firing back, at frames of 1/30 s.
#include "combat/unit_world.h"

#include "platform/anim/animator.h"

#include <gtest/gtest.h>

using namespace unit_test;

namespace {

// Must agree with the 1/30 s frame set in UnitWorld's constructor: Step(FramesPerSecond) stands
// for one second only while the two match.
constexpr int FramesPerSecond = 30;

// GoogleTest makes a new fixture for each test, so units, targets and recorded damage do not carry
// over. The mech is put at the origin, which makes a unit's distance to it readable from its
// position.
struct UnitBattle : ::testing::Test {
    UnitWorld world;
    void SetUp() override { world.mech->transform().SetPosition({0, 0, 0}); }
    Object* Weapon(UnitObject* u) { return u->Ref->Weapon.Get(); }
};

// The three units separate the conditions: the runner is a target with speed, the gun a target
// without speed, and the bystander has speed but is no target. Only the first may move, yet both
// targets must become active and show their running look.
TEST_F(UnitBattle, BattleSwitchesEveryTargetToRunningAndRunsTheMobileOnes) {
    UnitObject* runner = world.AddUnit("runner", {.position = {0, 0, 40}, .speedMove = 6, .idleRun = true});
    UnitObject* gun = world.AddUnit("gun", {.position = {20, 0, 0}, .idleRun = true});
    UnitObject* bystander =
        world.AddUnit("bystander", {.position = {0, 0, -30}, .speedMove = 6, .idleRun = true});
    world.Targets({runner, gun});

    // Aiming is the control case: three frames pass and the target has neither moved nor left its
    // idle look.
    world.Status(MechStatus::Aim);
    world.Step(3);
    EXPECT_TRUE(runner->Ref->IdleState->activeSelf());
    EXPECT_NEAR(runner->transform().position().z, 40, 1e-5f);

    world.Status(MechStatus::Battle);
    for (UnitObject* u : {runner, gun}) {
        EXPECT_TRUE(u->IsActive);
        EXPECT_FALSE(u->Ref->IdleState->activeSelf());
        EXPECT_TRUE(u->Ref->RunState->activeSelf());
    }
    EXPECT_FALSE(bystander->IsActive);
    EXPECT_TRUE(bystander->Ref->IdleState->activeSelf());

    world.Step(FramesPerSecond);
    EXPECT_NEAR(runner->transform().position().z, 34, 1e-3f); // 6 units per second, facing the mech
    EXPECT_NEAR(runner->transform().eulerAngles().y, 180, 1e-2f);
    EXPECT_EQ(gun->transform().position(), Vec3(20, 0, 0)); // SpeedMove 0 never moves
    EXPECT_EQ(bystander->transform().position(), Vec3(0, 0, -30));

    // A comrade's death does not stop it; its own does, and so does the end of the battle.
    gun->IsDie = true;
    // Another second at speed 6 takes the runner from 34 to 28, the value the later checks hold it
    // to.
    world.Step(FramesPerSecond);
    EXPECT_NEAR(runner->transform().position().z, 28, 1e-3f);
    world.Status(MechStatus::BattleComplete);
    world.Step(FramesPerSecond);
    EXPECT_NEAR(runner->transform().position().z, 28, 1e-3f);
    // The battle is resumed before the runner dies, so its own IsDie is what must keep it at 28,
    // not the ended battle.
    world.Status(MechStatus::Battle);
    runner->IsDie = true;
    world.Step(FramesPerSecond);
    EXPECT_NEAR(runner->transform().position().z, 28, 1e-3f);
}

TEST_F(UnitBattle, AUnitBelowTheMechTiltsAndClimbsTowardIt) {
    world.mech->transform().SetPosition({0, 10, 0});
    UnitObject* runner = world.AddUnit("runner", {.position = {0, 0, 10}, .speedMove = 3});
    world.Targets({runner});
    world.Status(MechStatus::Battle);
    // The way to the mech is (0, 10, -10), so one second at speed 3 splits evenly: about 2.12 up
    // and 2.12 forward, ending near (0, 2.12, 7.88).
    world.Step(FramesPerSecond);
    Vec3 p = runner->transform().position();
    EXPECT_NEAR(p.y, 3 / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(p.z, 10 - 3 / std::sqrt(2.0f), 1e-3f);
}

// With TimeFireWeapon 0 and an inactive weapon the first burst starts on the first active frame, two
// seconds into the battle; the first chance of a hit comes when that burst ends.
TEST_F(UnitBattle, ReturnFireStartsTwoSecondsIntoTheBattle) {
    // With a FireDuration of 1, the 0.5 to 1.5 range of a burst can be read straight from
    // TimeFireWeapon below.
    UnitObject* gunner = world.AddUnit("gunner", {.position = {0, 0, 30}, .fireDuration = 1, .weapon = true});
    world.Targets({gunner});
    world.Status(MechStatus::Battle);
    // 59 frames, one short of two seconds; the single step that follows is the 60th, on which the
    // weapon must come on.
    world.Step(2 * FramesPerSecond - 1);
    EXPECT_FALSE(Weapon(gunner)->activeSelf());
    EXPECT_FLOAT_EQ(gunner->TimeFireWeapon, 0);
    world.Step(1);
    EXPECT_TRUE(Weapon(gunner)->activeSelf());
    EXPECT_GE(gunner->TimeFireWeapon, 0.5f);
    EXPECT_LE(gunner->TimeFireWeapon, 1.5f);
    EXPECT_TRUE(world.damage.empty());
}

TEST_F(UnitBattle, ABurstUnderWayAtTheStartEndsOnTheFirstActiveFrame) {
    // The weapon is already on while its timer is still 0, so the first active frame finds the
    // burst's time used up and switches it off instead of starting one.
    UnitObject* gunner =
        world.AddUnit("gunner", {.position = {0, 0, 30}, .weapon = true, .weaponActive = true});
    world.Targets({gunner});
    world.Status(MechStatus::Battle);
    world.Step(2 * FramesPerSecond);
    EXPECT_FALSE(Weapon(gunner)->activeSelf());
    // The ended burst has one random chance to hit, so both 0 and 1 are valid.
    EXPECT_LE(world.damage.size(), 1u);
}

// A battle that ends within its first two seconds never opens fire, however it ended; the start is
// cancelled, not merely overtaken.
TEST_F(UnitBattle, ABattleEndedEarlyNeverOpensFire) {
    // The passes share one world, and Targets replaces the list each time, so only the newest
    // gunner is in play. Damage is not cleared between passes: a late shot from an earlier pass
    // would fail a later one.
    for (MechStatus end : {MechStatus::BattleComplete, MechStatus::BattleFail, MechStatus::None}) {
        SCOPED_TRACE(int(end));
        // Bursts of 0.05 to 0.15 s would come and go many times in the ten seconds waited, so a
        // start that was not cancelled would have ample chances to hit.
        UnitObject* gunner =
            world.AddUnit("gunner", {.position = {0, 0, 30}, .fireDuration = 0.1f, .weapon = true});
        world.Targets({gunner});
        world.Status(MechStatus::Battle);
        world.Step(FramesPerSecond);
        world.Status(end);
        // A completed battle moves on to another status, and that second change must not bring the
        // cancelled start back.
        if (end == MechStatus::BattleComplete) world.Status(MechStatus::MoveMode);
        world.Step(10 * FramesPerSecond);
        EXPECT_FALSE(Weapon(gunner)->activeSelf());
        EXPECT_TRUE(world.damage.empty());
    }
    // The next battle fires two seconds after its own start.
    UnitObject* gunner = world.AddUnit("next", {.position = {0, 0, 30}, .weapon = true});
    world.Targets({gunner});
    world.Status(MechStatus::Battle);
    world.Step(FramesPerSecond);
    world.Status(MechStatus::Battle); // a repeated request restarts the delay
    // By now 89 frames have passed since the first request, well over its 60, so a weapon still
    // off shows that the first delay was dropped.
    world.Step(2 * FramesPerSecond - 1);
    EXPECT_FALSE(Weapon(gunner)->activeSelf());
    world.Step(1);
    EXPECT_TRUE(Weapon(gunner)->activeSelf());
}

// Bursts and pauses alternate, each 0.5 to 1.5 FireDuration long; only an ended burst may hit, for
// the preset's Damage, on about half of them.
TEST_F(UnitBattle, EndedBurstsHitTheMechOnAnEvenChance) {
    // Damage 7 differs from the default 5 in UnitParts, so the final check shows that the value
    // comes from this preset.
    UnitObject* gunner =
        world.AddUnit("gunner", {.position = {0, 0, 30}, .fireDuration = 0.5f, .damage = 7, .weapon = true});
    world.Targets({gunner});
    world.Status(MechStatus::Battle);
    // Sampling begins on the frame that opens the first burst, which is why that burst is counted
    // by hand below.
    world.Step(2 * FramesPerSecond);
    int starts = 0, ends = 0, framesInState = 0;
    bool firing = Weapon(gunner)->activeSelf();
    ASSERT_TRUE(firing);
    starts = 1;
    float shortest = 1e9f, longest = 0;
    // Phases average about 0.5 s, so 200 seconds hold somewhat fewer than 200 bursts, comfortably
    // over the 150 required.
    for (int frame = 0; frame < 200 * FramesPerSecond; ++frame) {
        std::size_t hitsBefore = world.damage.size();
        world.Step(1);
        ++framesInState;
        bool now = Weapon(gunner)->activeSelf();
        // Damage is compared on each frame, so a hit is tied to the very frame on which the weapon
        // goes off.
        if (now == firing) {
            EXPECT_EQ(world.damage.size(), hitsBefore) << "a hit without a burst ending";
            continue;
        }
        float length = float(framesInState) / FramesPerSecond;
        shortest = std::min(shortest, length);
        longest = std::max(longest, length);
        framesInState = 0;
        (now ? starts : ends) += 1;
        if (now) {
            EXPECT_EQ(world.damage.size(), hitsBefore) << "a hit as a burst began";
        }
        firing = now;
    }
    EXPECT_GT(ends, 150);
    EXPECT_GE(shortest, 0.25f - 1e-4f);
    // A phase can only end on a frame: 0.75 s is 22.5 frames and is seen as 23, about 0.767 s,
    // hence the extra frame in the bound.
    EXPECT_LE(longest, 0.75f + 1.0f / FramesPerSecond + 1e-4f);
    int hits = int(world.damage.size());
    // The hits are random, so a band is tested: 200 ended bursts would allow 81 to 119 hits.
    EXPECT_GT(hits, ends * 0.4);
    EXPECT_LT(hits, ends * 0.6);
    for (float d : world.damage)
        EXPECT_FLOAT_EQ(d, 7);
}

TEST_F(UnitBattle, TurretAndGunTrackTheMechAndTheGunControllersFollowTheBursts) {
    world.mech->transform().SetPosition({30, 0, 0});
    UnitObject* tower = world.AddUnit("tower", {.position = {0, 0, 0}, .weapon = true, .turret = true});
    UnitObject* unarmed = world.AddUnit("unarmed", {.position = {0, 0, 10}, .turret = true});
    auto guns = std::make_shared<platform::AnimatorController>();
    guns->parameters.push_back({.name = "Active"});
    guns->states.push_back({.name = "Idle"});
    auto gunAnimator = [&](const char* name) {
        auto* a = world.scene.CreateObject(name, &tower->object())->AddComponent<platform::Animator>();
        a->controller = guns;
        return a;
    };
    platform::Animator* left = gunAnimator("Gun L");
    platform::Animator* right = gunAnimator("Gun R");
    tower->Ref->AnimControllerWeaponLeft = left;
    tower->Ref->AnimControllerWeaponRight = right;
    world.Targets({tower, unarmed});
    world.Status(MechStatus::Battle);
    world.Step(2 * FramesPerSecond);

    Object* turret = tower->Ref->ModelTurret.Get();
    // The turret sits at (0, 2, 0) and looks at the mech's origin, so its forward dips by 2 over
    // 30.
    EXPECT_LT(Distance(turret->transform().forward(), Normalize(Vec3(30, -2, 0))), 1e-4f);
    Object* gun = Weapon(tower);
    // The gun aims 5 above the mech's origin. Its position is read after the step because the
    // turning turret carries it along.
    Vec3 toAim = Normalize(Vec3(30, 5, 0) - gun->transform().position());
    EXPECT_LT(Distance(gun->transform().forward(), toAim), 1e-4f);
    // A turret without a weapon is left unturned, even though its unit is a target in the same
    // battle.
    EXPECT_EQ(unarmed->Ref->ModelTurret->transform().rotation(), platform::QuatIdentity);
    // Both gun controllers follow the burst, on and off.
    EXPECT_EQ(left->GetFloat("Active"), 1);
    EXPECT_EQ(right->GetFloat("Active"), 1);
    while (gun->activeSelf())
        world.Step(1);
    EXPECT_EQ(left->GetFloat("Active"), 0);
    EXPECT_EQ(right->GetFloat("Active"), 0);

    // A gun that does not look at the mech keeps its pose.
    tower->Ref->LookAtWeapon = false;
    // The local rotation is compared because the turret may still turn toward the moved mech and
    // carry the gun with it.
    platform::Quat before = gun->transform().localRotation();
    world.mech->transform().SetPosition({0, 0, -30});
    world.Step(1);
    EXPECT_EQ(gun->transform().localRotation(), before);
}

TEST_F(UnitBattle, ADestroyedUnitsWeaponGoesOffAndNeverFiresAgain) {
    UnitObject* gunner =
        world.AddUnit("gunner", {.position = {0, 0, 30}, .health = 5, .fireDuration = 0.2f, .weapon = true});
    world.Targets({gunner});
    world.Status(MechStatus::Battle);
    world.Step(2 * FramesPerSecond);
    ASSERT_TRUE(Weapon(gunner)->activeSelf());
    UnitsSystem::Raise().UnitDamage(gunner, world.Bullet(10, {0, 1, 30}));
    // Hits are counted after the kill, so any later increase could only come from the dead gunner.
    std::size_t hits = world.damage.size();
    world.Step(1);
    EXPECT_FALSE(Weapon(gunner)->activeSelf());
    // Phases last 0.1 to 0.3 s here, so a gunner still running its timer would fire many times in
    // these ten seconds.
    world.Step(10 * FramesPerSecond);
    EXPECT_FALSE(Weapon(gunner)->activeSelf());
    EXPECT_EQ(world.damage.size(), hits);
}

} // namespace
