// Bullet damage on units, the order of a unit's destruction, the blast and the near-unit search.
#include "combat/unit_world.h"

#include <gtest/gtest.h>

using namespace unit_test;

namespace {

// Each test gets its own world. Damage is raised as an event and its results are read straight
// after Hit, without stepping the scene, so the whole destruction has to happen inside that call.
struct UnitDamage : ::testing::Test {
    UnitWorld world;
    // The default point lies 1 above the origin, which suits units added without a position.
    void Hit(UnitObject* unit, float damage, Vec3 hitPoint = Vec3(0, 1, 0)) {
        UnitsSystem::Raise().UnitDamage(unit, world.Bullet(damage, hitPoint));
    }
    // Needs a unit built with a health bar, since the bar is read without a check.
    float BarScale(UnitObject* unit) { return unit->Ref->ProgressHealth->transform().localScale().x; }
};

TEST_F(UnitDamage, HealthFallsPerEventAndTheUnitDiesOnce) {
    // hits and healthAfter run in parallel and must have equal length: entry i is the health left
    // after hit i.
    struct Case {
        const char* name;
        float health;
        std::vector<float> hits;
        std::vector<float> healthAfter;
        int dies;
        int hitsMarked; // UnitHit: the hits that took health
    };
    // In the splash case, 15 falls to 5, then to 0 rather than -5; the third hit finds a dead unit
    // and adds neither a UnitHit nor a second UnitDie.
    const Case cases[] = {
        {"exactly lethal", 10, {10}, {0}, 1, 1},
        {"two colliders in one splash", 15, {10, 10, 10}, {5, 0, 0}, 1, 2},
        {"overkill stops at 0", 30, {50}, {0}, 1, 1},
        {"survives", 100, {10, 10}, {90, 80}, 0, 2},
        {"a bullet without damage", 20, {0}, {20}, 0, 0},
    };
    int marked = 0;
    // Subscribed once, outside the loop, and the counter is reset per case; subscribing in the
    // loop would count each hit several times.
    UnitsSystem::Events().UnitHit.Subscribe([&](UnitObject*) { ++marked; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.log.clear();
        marked = 0;
        UnitObject* unit = world.AddUnit(c.name, {.health = c.health, .presetHealth = 40});
        for (std::size_t i = 0; i < c.hits.size(); ++i) {
            Hit(unit, c.hits[i]);
            EXPECT_FLOAT_EQ(unit->Health, c.healthAfter[i]) << "after hit " << i;
            // The bar shows health over the preset's 40, not over the starting health, and may
            // exceed full size: 90 left gives 2.25.
            EXPECT_FLOAT_EQ(BarScale(unit), c.healthAfter[i] / 40) << "after hit " << i;
        }
        EXPECT_EQ(unit->IsDie, c.dies == 1);
        EXPECT_EQ(std::count(world.log.begin(), world.log.end(), std::string("UnitDie ") + c.name), c.dies);
        EXPECT_EQ(marked, c.hitsMarked);
    }
}

TEST_F(UnitDamage, AUnitWithoutAHealthBarTakesDamage) {
    UnitObject* unit = world.AddUnit("bare", {.health = 25, .healthBar = false});
    Hit(unit, 10);
    EXPECT_FLOAT_EQ(unit->Health, 15);
    // 20 against the remaining 15 kills, so the destruction too must cope with a missing bar.
    Hit(unit, 20);
    EXPECT_TRUE(unit->IsDie);
}

TEST_F(UnitDamage, AVehicleDiesAfterItsWreckEffectSoundAndVibration) {
    UnitObject* tank = world.AddUnit("tank", {.position = {4, 0, 9},
                                              .health = 10,
                                              .vibration = VibrationEnum::HighLong,
                                              .wreckPieces = {{1, 1, 0}}});
    // Turned away from identity, so the effect's rotation shows that it was copied from the tank.
    tank->transform().SetRotation(platform::Euler(0, 90, 0));
    // What the listeners of UnitDie find when it arrives.
    bool swapped = false, fxPlaced = false;
    // Runs inside Hit while UnitDie is being raised, so the flags record what was already done by
    // then, which a check after Hit could not tell.
    world.onDie = [&](UnitObject& u) {
        swapped = !u.Ref->Model->activeSelf() && u.Ref->ModelDestroy->activeSelf();
        Object* fx = world.scene.FindObject("Fx Destroy");
        fxPlaced = fx && Distance(fx->transform().position(), Vec3(4, 0, 9)) < 1e-4f &&
                   Distance(fx->transform().eulerAngles(), Vec3(0, 90, 0)) < 1e-3f;
    };
    // The impact is off the tank's origin in height and z, so the sound point checked below cannot
    // be mistaken for the hit point.
    Hit(tank, 10, {4, 1.5f, 8});
    EXPECT_TRUE(swapped);
    EXPECT_TRUE(fxPlaced);
    // The explosion sound is the killing bullet's, then the preset's pattern, then the death.
    EXPECT_EQ(world.log, (std::vector<std::string>{"Sound presets/sounds/explosion.json", "Vibration 9",
                                                   "UnitDie tank"}));
    ASSERT_EQ(world.soundPoints.size(), 1u);
    EXPECT_LT(Distance(world.soundPoints[0], Vec3(4, 0, 9)), 1e-4f) << "heard from where the tank stood";
    // No frame has been stepped yet, so this speed comes from the blast alone and not from
    // gravity.
    EXPECT_GT(Length(tank->Ref->ModelDestroy->children()[0]->GetComponent<platform::Rigidbody>()->velocity()),
              1);

    // The effect goes after 5 seconds; the wreck stays.
    world.Step(5 * 30 - 2);
    EXPECT_EQ(world.CountNamed("Fx Destroy"), 1);
    world.Step(4);
    EXPECT_EQ(world.CountNamed("Fx Destroy"), 0);
    EXPECT_EQ(world.CountNamed("Wreck"), 1);
}

TEST_F(UnitDamage, ASoldierFallsWithoutEffectOrExplosionButCriesAndVibrates) {
    // fx keeps its default of true, so the preset does carry an effect; finding none later is not
    // due to a missing template.
    UnitObject* soldier =
        world.AddUnit("soldier", {.health = 5, .vibration = VibrationEnum::LowShort, .idleRun = true});
    auto cry = std::make_shared<SoundPreset>();
    cry->path = "presets/sounds/soldier_death.json";
    // The last preset in the list belongs to the soldier just added, and it can still be changed
    // before the hit.
    world.presets.back()->SoundDestroy = cry;
    Object* limb = world.scene.CreateObject("Limb", &soldier->object());
    limb->transform().SetLocalPosition({0.5f, 1, 0});
    auto* ragdoll = soldier->object().AddComponent<Ragdoll>();
    limb->AddComponent<platform::Rigidbody>();
    limb->AddComponent<platform::SphereCollider>()->radius = 0.2f;
    // Called once the limb has its body and collider, so that it can take them in. It leaves
    // bodies kinematic and without gravity, so the checks after the hit show that dying released
    // them.
    ragdoll->InitRagdoll();
    soldier->Ref->Ragdoll = ragdoll;

    Hit(soldier, 10, {0, 1.2f, 0});
    EXPECT_EQ(world.log, (std::vector<std::string>{"Sound presets/sounds/soldier_death.json", "Vibration 1",
                                                   "UnitDie soldier"}));
    EXPECT_EQ(world.CountNamed("Fx Destroy"), 0);
    EXPECT_FALSE(soldier->Ref->IdleState->activeSelf());
    EXPECT_FALSE(soldier->Ref->RunState->activeSelf());
    auto* body = limb->GetComponent<platform::Rigidbody>();
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    // 100 at 0.5 units from the centre, 1 kg: 90 units per second, away from a centre 2 lower.
    Vec3 v = body->velocity();
    // The push fades evenly to nothing at 5 units: 100 x (1 - 0.5/5) = 90.
    EXPECT_NEAR(Length(v), 90, 0.5f);
    EXPECT_NEAR(v.y / v.x, 2 / 0.5f, 0.01f);
}

// The blast rises from one unit above the unit's own origin, under the impact: a hit on the top of
// a 20-unit tower throws its pieces outward and up, not down into the ground.
TEST_F(UnitDamage, BlastCentreTakesItsHeightFromTheUnit) {
    struct Case {
        const char* name;
        Vec3 unitPosition;
        Vec3 hitPoint;
        Vec3 piece; // local to the unit
        float speed;
        Vec3 direction;
    };
    // In the first two cases the piece is 2 to the side of the lowered centre and 2 above it,
    // which gives equal parts of 1/sqrt(2).
    const float d2 = 1 / std::sqrt(2.0f);
    const Case cases[] = {
        // Centre (0, 1, 0), lowered by 2 for the direction; the piece 2 away: 40 x (1 - 2/5) = 24.
        {"tower top", {0, 0, 0}, {0, 20, 0}, {2, 1, 0}, 24, {d2, d2, 0}},
        {"unit on a hill", {10, 6, 0}, {10, 7, 0}, {2, 1, 0}, 24, {d2, d2, 0}},
        // The impact's x and z move the centre: hit 1 to the right of a piece straight above it.
        {"hit beside", {0, 0, 0}, {1, 3, 0}, {1, 3, 0}, 40 * (1 - 2.0f / 5), {0, 1, 0}},
        {"beyond the radius", {0, 0, 0}, {0, 1, 0}, {5.5f, 1, 0}, 0, {0, 0, 0}},
    };
    // Health 1 against a hit of 10 makes each case lethal. In the hill case the unit stands at
    // height 6, so the centre is at 7 and the result matches the tower's; in the last, the piece
    // is 5.5 away, past the radius of 5, and gets no push.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitObject* unit =
            world.AddUnit(c.name, {.position = c.unitPosition, .health = 1, .wreckPieces = {c.piece}});
        Hit(unit, 10, c.hitPoint);
        Vec3 v = unit->Ref->ModelDestroy->children()[0]->GetComponent<platform::Rigidbody>()->velocity();
        EXPECT_NEAR(Length(v), c.speed, 0.05f);
        // A piece that was not pushed has zero velocity and so no direction to compare.
        if (c.speed > 0) {
            EXPECT_LT(Distance(Normalize(v), c.direction), 1e-3f);
        }
    }
}

TEST_F(UnitDamage, FindNearUnitsKeepsLiveActiveUnitsWithinTheDistance) {
    UnitObject* onPoint = world.AddUnit("on point", {.position = {10, 0, 10}});
    // The unit after it is at sqrt(3 x 3 + 4.01 x 4.01), about 5.008, so the pair brackets the
    // limit of 5.
    UnitObject* atFive = world.AddUnit("at five", {.position = {13, 0, 14}}); // 3-4-5
    world.AddUnit("just past", {.position = {13, 0, 14.01f}});
    UnitObject* dead = world.AddUnit("dead", {.position = {11, 0, 10}, .health = 1});
    // Killed through the damage event rather than by setting a flag. It lies 1 from the search
    // point, so only its death can keep it out.
    UnitsSystem::Raise().UnitDamage(dead, world.Bullet(5, {11, 1, 10}));
    UnitObject* hidden = world.AddUnit("hidden", {.position = {10, 0, 11}});
    hidden->object().SetActive(false);
    UnitObject* disabled = world.AddUnit("disabled", {.position = {10, 0, 11}});
    // The object stays active and only the component is off, a separate case from the hidden unit
    // above; both are 1 away.
    disabled->SetEnabled(false);
    // Straight above the search point: measured on the ground its distance would be 0 and it would
    // wrongly appear in the first case.
    UnitObject* high = world.AddUnit("high", {.position = {10, 4, 10}}); // distance is 3D

    struct Case {
        float distance;
        std::vector<UnitObject*> found;
    };
    // The limit is inclusive, as 0 finds the unit on the point and 5 the one exactly 5 away; a
    // negative distance finds nothing. The vectors are compared in order, so units must come back
    // in the order they were added.
    const Case cases[] = {
        {0, {onPoint}},
        {4, {onPoint, high}},
        {5, {onPoint, atFive, high}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        auto found = UnitsSystem::Raise().FindNearUnits(Vec3(10, 0, 10), c.distance);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, c.found);
    }
}

} // namespace
