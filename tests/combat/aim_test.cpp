// Aiming at frames of 1/30 s: the mech body turning to a battle point, the cockpit following the
// joystick within its limits, the aim ray from the pilot's head and the weapons following the aim.
#include "mech/battle_world.h"
#include "platform/physics/physics_components.h"

#include <gtest/gtest.h>

using namespace battle_test;
using platform::Euler;

namespace {

// Signed degrees in -180..180, for angles read back in 0..360.
float Signed(float degrees) {
    return platform::DeltaAngle(0, degrees);
}

// A loaded level with the mech standing in battle and the cockpit in battle pose.
struct InBattle {
    InBattle() {
        world.Load();
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
        Pose(Euler(45, 0, 0));
    }
    void Pose(platform::Quat local) {
        world.cockpit->transform().SetLocalRotation(local);
        world.Joystick(false);
        world.Step(1); // the next press starts from here
    }
    // One press held for `frames` with a steady deflection, then released.
    platform::Vec3 Press(Vec3 direct, int frames = 1) {
        world.Joystick(true, direct);
        world.Step(frames);
        platform::Vec3 e = world.cockpit->transform().localEulerAngles();
        world.Joystick(false);
        world.Step(1);
        return {e.x, Signed(e.y), e.z};
    }
    BattleWorld world;
};

TEST(CockpitRotation, APressTurnsFromTheBattlePoseWithinThePitchAndYawLimits) {
    struct Case {
        Vec3 direct;
        float pitch, yaw;
    };
    // SpeedRotateCockpit 15, LookAtBattle 45 +- 30 (pitch), yaw +- 10.
    for (Case c : {Case{{0, 1, 0}, 30, 0}, Case{{0, -1, 0}, 60, 0}, Case{{1, 0, 0}, 45, 10},
                   Case{{-1, 0, 0}, 45, -10}, Case{{0.4f, 0, 0}, 45, 6}, Case{{0.6f, 0.8f, 0}, 33, 9}}) {
        InBattle b;
        platform::Vec3 e = b.Press(c.direct);
        EXPECT_NEAR(e.x, c.pitch, 1e-3f) << c.direct.x << "," << c.direct.y;
        EXPECT_NEAR(e.y, c.yaw, 1e-3f) << c.direct.x << "," << c.direct.y;
    }
}

TEST(CockpitRotation, PressesContinueFromTheLastPoseAndNeverLeaveTheRanges) {
    InBattle b;
    // Holding a steady deflection does not add up frame by frame: the turn is a function of it.
    EXPECT_NEAR(b.Press({0, 1, 0}, 10).x, 30, 1e-3f);
    EXPECT_NEAR(b.Press({0, 0, 0}).x, 30, 1e-3f); // no spring back between presses
    for (int i = 0; i < 6; ++i)
        b.Press({0.7f, 1, 0});
    platform::Vec3 e = b.Press({0, 0, 0});
    EXPECT_NEAR(e.x, 15, 1e-3f);
    EXPECT_NEAR(e.y, 10, 1e-3f);
    for (int i = 0; i < 12; ++i)
        b.Press({-0.7f, -1, 0});
    e = b.Press({0, 0, 0});
    EXPECT_NEAR(e.x, 75, 1e-3f);
    EXPECT_NEAR(e.y, -10, 1e-3f);
}

TEST(CockpitRotation, AYawReadBackAs358LiesInsideTheRange) {
    InBattle b;
    b.Pose(Euler(45, -2, 0));
    ASSERT_NEAR(b.world.cockpit->transform().localEulerAngles().y, 358, 1e-3f);
    EXPECT_NEAR(b.Press({0, 0, 0}).y, -2, 1e-3f); // left alone, not pulled to +10
    EXPECT_NEAR(b.Press({0.5f, 0, 0}).y, 5.5f, 1e-3f);
}

TEST(CockpitRotation, WalkingEasesBackToTheWalkingPoseWithoutOvershoot) {
    InBattle b;
    b.Press({0.6f, 0.8f, 0}); // (33, 9)
    MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
    platform::Quat walk = Euler(35, 0, 0);
    float start = platform::Angle(b.world.cockpit->transform().localRotation(), walk);
    float last = start;
    for (int frame = 0; frame < 30; ++frame) {
        b.world.Step(1);
        float left = platform::Angle(b.world.cockpit->transform().localRotation(), walk);
        EXPECT_LT(left, last);
        last = left;
    }
    // Each frame covers 1/30 of what remains: (29/30)^30, about a third, is left after a second.
    EXPECT_NEAR(last / start, std::pow(29.0f / 30, 30), 0.01f);
}

TEST(MechAim, TheBodyTurnsToThePointAtThirtyDegreesASecondWhileTheCockpitTakesTheBattlePose) {
    WorldOptions o = WithoutGameLogic(3, {{0, 0, 0}, {0, 0, 100}});
    o.battles = {{{0, 0, -4}, 5}}; // straight behind
    BattleWorld world(o);
    world.Load();
    world.Step(1);
    ASSERT_EQ(world.mech->MechStatus, MechStatus::Aim);
    platform::Quat facing = platform::LookRotation({0, 0, -1});
    auto left = [&] { return platform::Angle(world.mech->transform().rotation(), facing); };
    // The frame of the detection already turns (aiming runs after detection in the late pass).
    EXPECT_NEAR(left(), 179, 0.05f);
    world.Step(89);
    EXPECT_NEAR(left(), 90, 0.05f);
    world.Step(89);
    EXPECT_NEAR(left(), 1, 0.05f);
    world.Step(1);
    EXPECT_NEAR(left(), 0, 0.05f); // six seconds for half a turn
    EXPECT_NEAR(platform::Angle(world.cockpit->transform().localRotation(), Euler(45, 0, 0)), 0, 0.2f);
}

TEST(AimObject, ShownOnlyFromBattleToItsEnd) {
    BattleWorld world;
    platform::Object& aim = world.aim->object();
    EXPECT_FALSE(aim.activeSelf()); // hidden from creation
    struct Step {
        MechStatus status;
        bool shown;
    };
    for (Step s :
         {Step{MechStatus::MoveMode, false}, Step{MechStatus::Battle, true}, Step{MechStatus::Aim, true},
          Step{MechStatus::PathEnd, true}, Step{MechStatus::BattleComplete, false},
          Step{MechStatus::Battle, true}, Step{MechStatus::BattleFail, false}, Step{MechStatus::Battle, true},
          Step{MechStatus::None, false}, Step{MechStatus::DetectEnemy, false}}) {
        MechSystem::Raise().SetMechStatus(s.status);
        EXPECT_EQ(aim.activeSelf(), s.shown) << int(s.status);
    }
}

// A box collider of `size` on `object` (sizes set after the collider joined the world are pushed).
void AddBox(platform::Object& object, Vec3 size) {
    auto* box = object.AddComponent<platform::BoxCollider>();
    box->size = size;
    box->RefreshShape();
}

// The pilot's head 3 above the mech looking along +z, a wall 50 ahead, a cockpit panel in between.
// Bullet's collision margin: hits land up to a centimetre in front of a face.
constexpr float Margin = 0.02f;

struct AimRay {
    AimRay() {
        world.aimPreset->AngleOffsetY = 0;
        wall = world.scene.CreateObject("Wall");
        wall->transform().SetPosition({0, 3, 50});
        AddBox(*wall, {40, 40, 1});
        panel = world.scene.CreateObject("Panel", &world.inner->object());
        panel->transform().SetLocalPosition({0, 0, 0.5f});
        AddBox(*panel, {1, 1, 0.1f});
        world.Load();
        MechSystem::Raise().SetMechStatus(MechStatus::PathEnd); // nothing turns the cockpit
    }
    Vec3 Target() { return world.aimTarget->transform().position(); }
    BattleWorld world;
    platform::Object* wall = nullptr;
    platform::Object* panel = nullptr;
};

TEST(AimRay, FromThePilotsHeadPastTheCockpitToWhatItHits) {
    AimRay r;
    r.world.Step(1);
    EXPECT_NEAR(platform::Distance(r.Target(), {0, 3, 49.5f}), 0, Margin);
    // The aim object rides at the head.
    EXPECT_NEAR(platform::Distance(r.world.aim->transform().position(), r.world.head->transform().position()),
                0, 1e-5f);

    // Nothing within 300: the target stays at the last hit.
    r.wall->transform().SetPosition({0, 3, 301});
    r.world.Step(1);
    EXPECT_NEAR(platform::Distance(r.Target(), {0, 3, 49.5f}), 0, Margin);
    r.wall->transform().SetPosition({0, 3, 299});
    r.world.Step(1);
    EXPECT_NEAR(r.Target().z, 298.5f, Margin);
}

TEST(AimRay, TheOffsetTiltsTheRayUpFromTheLineOfSight) {
    AimRay r;
    r.world.aimPreset->AngleOffsetY = -8;
    r.world.Step(1);
    EXPECT_NEAR(r.world.aimRef->transform().localEulerAngles().x, 352, 1e-3f);
    Vec3 hit = r.Target();
    EXPECT_NEAR(hit.z, 49.5f, Margin);
    EXPECT_NEAR(hit.y - 3, hit.z * std::tan(8 * platform::Deg2Rad), Margin);
}

TEST(WeaponsAim, ActiveWeaponsFaceTheAimPointAlongTheirFirePoints) {
    BattleWorld world;
    world.Load();
    MechSystem::Raise().SetMechStatus(MechStatus::PathEnd);
    auto addWeapon = [&](Vec3 position) {
        platform::Object* o = world.scene.CreateObject("Weapon", &world.cockpit->object());
        o->transform().SetPosition(position);
        auto* weapon = o->AddComponent<WeaponObject>();
        auto* parts = o->AddComponent<WeaponRef>();
        weapon->Ref = parts;
        parts->FirePoint = world.scene.CreateObject("Fire Point", o);
        WeaponsSystem::Data().weapons.emplace_back(weapon);
        return weapon;
    };
    WeaponObject* left = addWeapon({-2, 3, 0});
    WeaponObject* stowed = addWeapon({2, 3, 0});
    stowed->object().SetActive(false);
    Vec3 aimPoint{10, 8, 40};
    world.aimTarget->transform().SetPosition(aimPoint); // no colliders: the ray keeps it there
    world.Step(1);

    Vec3 wanted = platform::Normalize(aimPoint - left->transform().position());
    EXPECT_NEAR(platform::Angle(left->transform().forward(), wanted), 0, 0.01f);
    platform::Transform& firePoint = left->Ref->FirePoint->transform();
    EXPECT_NEAR(platform::Angle(firePoint.localRotation(), platform::QuatIdentity), 0, 1e-3f);
    EXPECT_NEAR(platform::Angle(stowed->transform().rotation(), world.cockpit->transform().rotation()), 0,
                1e-3f);
}

} // namespace
