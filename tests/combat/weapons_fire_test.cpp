// The trigger, spin-up and spin-down, fire rate, a load's worth of shots, reloading and the switch to
// the next weapon, at frames of 1/50 s.
#include "weapons_world.h"

#include <gtest/gtest.h>

#include <set>

using namespace weapons_test;

namespace {

float FrameSeconds(int frames) {
    return float(frames) * FrameDuration;
}

platform::Animator& AnimatorOf(WeaponObject& w) {
    return *w.Ref->AnimController;
}

TEST(WeaponsFire, SpinsUpForTwoSecondsThenFiresEveryIntervalUpToAmmoMinusOne) {
    CombatWorld world; // the defaults: TimeStart 2, FireInterval 0.2, Ammo 100, TimeReload 4
    WeaponObject& w = *world.weapons[0];
    std::vector<int> fireOn;
    WeaponsSystem::Events().FireOn.Subscribe([&](WeaponObject*) { fireOn.push_back(world.frame()); });
    int pressed = world.frame();
    world.Press(true);
    world.Step(50);
    EXPECT_NEAR(w.AnimAction, 0.5f, 0.011f);
    EXPECT_NEAR(AnimatorOf(w).GetFloat("Action"), w.AnimAction, 1e-6f);
    EXPECT_FALSE(w.Ref->Flash->activeSelf());
    EXPECT_FALSE(AnimatorOf(w).GetBool("Fire"));

    world.StepUntil([&] { return !world.shots.empty(); });
    ASSERT_EQ(fireOn.size(), 1u);
    EXPECT_NEAR(FrameSeconds(fireOn[0] - pressed), 2.0f, 0.03f);
    EXPECT_GT(world.shots[0].frame, fireOn[0]); // the frame that completes the spin fires nothing
    EXPECT_NEAR(FrameSeconds(world.shots[0].frame - pressed), 2.0f, 0.05f);
    EXPECT_TRUE(w.Ref->Flash->activeSelf());
    EXPECT_TRUE(AnimatorOf(w).GetBool("Fire"));
    EXPECT_FLOAT_EQ(AnimatorOf(w).GetFloat("Action"), 1);

    world.StepUntil([&] { return w.IsReloading; });
    ASSERT_EQ(world.shots.size(), 99u); // the hundredth tick starts the reload instead
    float mean = FrameSeconds(world.shots.back().frame - world.shots.front().frame) / 98;
    EXPECT_NEAR(mean, 0.2f, FrameDuration); // the overshoot is dropped: never faster than the interval
    EXPECT_GE(mean, 0.2f - 1e-4f);
    EXPECT_FALSE(w.IsSelected);
    EXPECT_TRUE(world.switches.empty()); // a single weapon: its panel's next is itself, reloading
}

TEST(WeaponsFire, ReloadRefillsAmmoOverTimeReloadThenReselectsTheCurrentWeapon) {
    CombatWorld world(Tunings{{.TimeStart = 0, .FireInterval = 0.02f, .Ammo = 100, .TimeReload = 4}});
    WeaponObject& w = *world.weapons[0];
    world.Press(true);
    world.StepUntil([&] { return w.IsReloading; });
    int started = world.frame();
    world.Step(100); // 2 s at 25 shots a second
    EXPECT_NEAR(w.CurrentAmmo, 50, 0.6f);
    int frames = world.StepUntil([&] { return !w.IsReloading; });
    EXPECT_NEAR(FrameSeconds(world.frame() - started), 4.0f, 1.5f * FrameDuration);
    EXPECT_GT(frames, 0);
    EXPECT_FLOAT_EQ(w.CurrentAmmo, 100);
    EXPECT_TRUE(w.IsSelected);
    // Still holding: the condition holds again, so a new phase starts and the weapon fires on.
    std::size_t before = world.shots.size();
    world.Step(5);
    EXPECT_GT(world.shots.size(), before);
}

TEST(WeaponsFire, RefillRateIsTheIntegerQuotient) {
    // 30 / 4 refills 7 a second: a load of 30 takes 30 / 7 = 4.3 s, not 4.
    CombatWorld world(Tunings{{.TimeStart = 0, .FireInterval = 0.02f, .Ammo = 30, .TimeReload = 4}});
    WeaponObject& w = *world.weapons[0];
    world.Press(true);
    world.StepUntil([&] { return w.IsReloading; });
    int started = world.frame();
    world.StepUntil([&] { return !w.IsReloading; });
    EXPECT_NEAR(FrameSeconds(world.frame() - started), 30.0f / 7, 1.5f * FrameDuration);
}

// A weapon runs dry: the panel after its own, wrapping from the last to the first, is asked for
// unless its weapon reloads too.
struct SwitchCase {
    const char* name;
    std::size_t current;
    std::set<std::size_t> reloading; // weapons already reloading
    int expected;                    // panel asked for, or -1
};

class WeaponsSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(WeaponsSwitch, GoesToTheNextPanelThatIsNotReloading) {
    const SwitchCase& c = GetParam();
    WeaponTuning quick{.TimeStart = 0, .FireInterval = 0.02f, .Ammo = 3, .TimeReload = 1};
    CombatWorld world(Tunings{quick, quick, quick}, c.current);
    for (std::size_t i : c.reloading) {
        world.weapons[i]->IsReloading = true;
        world.weapons[i]->CurrentAmmo = 0;
    }
    world.Press(true);
    world.StepUntil([&] { return world.weapons[c.current]->IsReloading; }, 20);
    ASSERT_TRUE(world.weapons[c.current]->IsReloading);
    if (c.expected < 0) {
        EXPECT_TRUE(world.switches.empty());
        EXPECT_EQ(MechSystem::Data().CurrentWeapon.Get(), world.weapons[c.current]);
        EXPECT_FALSE(world.weapons[c.current]->IsSelected); // unmarked until its reload completes
        return;
    }
    ASSERT_EQ(world.switches.size(), 1u);
    EXPECT_EQ(world.switches[0], world.panels[std::size_t(c.expected)]);
}

INSTANTIATE_TEST_SUITE_P(ThreeWeapons, WeaponsSwitch,
                         ::testing::Values(SwitchCase{"FirstToSecond", 0, {}, 1},
                                           SwitchCase{"LastWrapsToFirst", 2, {}, 0},
                                           SwitchCase{"WrappedNextReloading", 2, {0}, -1},
                                           SwitchCase{"NextReloading", 0, {1}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two quick weapons of three rounds, the first selected: it runs dry within a few frames.
struct TwoQuickWeapons : ::testing::Test {
    static constexpr WeaponTuning quick{
        .TimeStart = 0.1f, .TimeStop = 0.1f, .FireInterval = 0.02f, .Ammo = 3, .TimeReload = 1};
    CombatWorld world{Tunings{quick, quick}};
    WeaponObject& a = *world.weapons[0];
    WeaponObject& b = *world.weapons[1];
};

TEST_F(TwoQuickWeapons, AfterASwitchTheNextWeaponSpinsUpAndFiresWhileTheEmptyOneReloadsPutAway) {
    world.Press(true);
    world.StepUntil([&] { return a.IsReloading; });
    ASSERT_EQ(MechSystem::Data().CurrentWeapon.Get(), &b);
    EXPECT_FALSE(a.object().activeSelf());
    world.StepUntil([&] { return world.shots.back().weapon == b.Ref.Get(); }, 50);
    EXPECT_EQ(world.shots.back().weapon, b.Ref.Get());
    world.StepUntil([&] { return !a.IsReloading; }, 100);
    EXPECT_FALSE(a.IsReloading); // refilled while put away
    EXPECT_FLOAT_EQ(a.CurrentAmmo, 3);
    EXPECT_FALSE(a.IsSelected); // no longer the current weapon
}

// A level load mid-fight (a restart) or after it (a replay): every gun starts full, spun down and
// not reloading, and the first shot waits for a whole spin-up again.
TEST_F(TwoQuickWeapons, ALevelLoadPutsEveryWeaponBackFullAndAtRest) {
    world.Press(true);
    world.StepUntil([&] { return a.IsReloading && b.AnimAction > 0; });
    ASSERT_LT(b.AnimAction, 1);
    world.Press(false);
    GameSystem::Raise().GameLevelReady();
    for (WeaponObject* w : world.weapons) {
        EXPECT_FALSE(w->IsReloading);
        EXPECT_FLOAT_EQ(w->CurrentAmmo, 3);
        EXPECT_FLOAT_EQ(w->AnimAction, 0);
        EXPECT_FALSE(w->IsActive);
    }
    EXPECT_TRUE(b.IsSelected); // the selection is kept
    EXPECT_FALSE(a.IsSelected);
    std::size_t before = world.shots.size();
    world.Press(true);
    world.Step(5); // 0.1 s of spin-up
    EXPECT_EQ(world.shots.size(), before);
    world.Step(2);
    EXPECT_GT(world.shots.size(), before);
}

TEST(WeaponsFire, AmmoOfOneNeverFiresABullet) {
    CombatWorld world(Tunings{{.TimeStart = 0, .FireInterval = 0.02f, .Ammo = 1, .TimeReload = 1}});
    world.Press(true);
    world.Step(200);
    EXPECT_TRUE(world.shots.empty());
}

TEST(WeaponsFire, ReleaseDuringSpinUpSpinsDownFromItsProgressWithoutFiring) {
    CombatWorld world; // TimeStart 2, TimeStop 2
    WeaponObject& w = *world.weapons[0];
    int fireOn = 0;
    WeaponsSystem::Events().FireOn.Subscribe([&](WeaponObject*) { ++fireOn; });
    world.Press(true);
    world.Step(60); // 1.2 s: 60 % spun
    float reached = w.AnimAction;
    EXPECT_NEAR(reached, 0.6f, 0.011f);
    world.Press(false);
    world.Step(1);
    EXPECT_LT(w.AnimAction, reached);
    world.Step(29); // 0.6 s down: back to 30 %
    EXPECT_NEAR(w.AnimAction, 0.3f, 0.011f);
    world.Press(true); // spins up again from there: the remaining 0.7 takes 1.4 s
    int frames = world.StepUntil([&] { return fireOn > 0; }, 100);
    EXPECT_NEAR(FrameSeconds(frames), 1.4f, 1.5f * FrameDuration);
    EXPECT_TRUE(world.shots.empty());
    world.Press(false);
    world.Step(110);
    EXPECT_FLOAT_EQ(w.AnimAction, 0);
    EXPECT_FLOAT_EQ(AnimatorOf(w).GetFloat("Action"), 0);
    EXPECT_FALSE(w.Ref->Flash->activeSelf());
    EXPECT_FALSE(AnimatorOf(w).GetBool("Fire"));
}

TEST(WeaponsFire, ZeroSpinTimesLightOnTheFirstFrameFireOnTheNextAndStopAtOnce) {
    CombatWorld world(Tunings{{.TimeStart = 0, .TimeStop = 0}});
    WeaponObject& w = *world.weapons[0];
    std::vector<int> fireOn;
    WeaponsSystem::Events().FireOn.Subscribe([&](WeaponObject*) { fireOn.push_back(world.frame()); });
    world.Press(true);
    int first = world.frame();
    world.Step(1);
    ASSERT_EQ(fireOn, std::vector<int>{first});
    EXPECT_TRUE(world.shots.empty());
    EXPECT_TRUE(w.Ref->Flash->activeSelf());
    world.Step(1);
    ASSERT_EQ(world.shots.size(), 1u);
    EXPECT_EQ(world.shots[0].frame, first + 1);
    world.Press(false);
    world.Step(1);
    EXPECT_FLOAT_EQ(w.AnimAction, 0);
    EXPECT_FALSE(w.Ref->Flash->activeSelf());
}

TEST(WeaponsFire, APhaseStartsAndStopsForEveryListedWeaponOnlyInBattle) {
    CombatWorld world(Tunings{{.TimeStart = 0}, {.TimeStart = 0}}); // the second is put away
    std::vector<std::string> seen;
    auto record = [&](const char* what) {
        return [&, what](WeaponObject* w) { seen.push_back(std::string(what) + " " + w->object().name()); };
    };
    const WeaponsEvents& e = WeaponsSystem::Events();
    e.FireStart.Subscribe(record("Start"));
    e.FireOn.Subscribe(record("On"));
    e.FireOff.Subscribe(record("Off"));
    e.FireStop.Subscribe(record("Stop"));

    world.mech->MechStatus = MechStatus::Aim;
    world.Press(true);
    world.Step(10);
    EXPECT_TRUE(seen.empty()); // the trigger only works in battle

    world.mech->MechStatus = MechStatus::Battle;
    world.Step(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Start Weapon 0", "Start Weapon 1", "On Weapon 0"}));
    EXPECT_TRUE(world.weapons[1]->IsActive);
    seen.clear();
    world.mech->MechStatus = MechStatus::BattleComplete; // leaving battle ends the phase, finger down
    world.Step(1);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Off Weapon 0", "Stop Weapon 0", "Off Weapon 1", "Stop Weapon 1"}));
    EXPECT_FALSE(world.weapons[0]->IsActive);
}

// The per-weapon player carries the start, firing and stop sounds; a firing sound that does not loop
// is played once per shot by preset, with the "Shoot" trigger.
TEST(WeaponsSound, StartLoopStopOnTheWeaponsOwnPlayerOrOneSoundPerShot) {
    CombatWorld world(Tunings{{.TimeStart = 0.1f}, {.TimeStart = 0.1f}});
    WeaponObject& looping = *world.weapons[0];
    auto loopPreset = std::const_pointer_cast<WeaponPreset>(looping.Preset);
    loopPreset->soundFire = world.Sound("loop", true);
    loopPreset->soundFireStart = world.Sound("start", false);
    loopPreset->soundFireStop = world.Sound("stop", false);
    ASSERT_TRUE(looping.Sound);
    EXPECT_EQ(looping.Sound->object().parent(), &looping.object());

    std::vector<std::string> played;
    int stops = 0, perShot = 0;
    SoundSystem::Events().PlaySound.Subscribe([&](SoundObject* s, const SoundPreset* p) {
        if (s == looping.Sound.Get()) played.push_back(p->path);
    });
    SoundSystem::Events().StopSound.Subscribe([&](SoundObject*) { ++stops; });
    SoundSystem::Events().PlaySoundPreset.Subscribe(
        [&](const SoundPreset* p) { perShot += p == world.fireSound.get(); });

    world.weapons[1]->object().SetActive(false);
    world.Press(true);
    world.Step(20);
    EXPECT_EQ(played, (std::vector<std::string>{"sounds/start.json", "sounds/loop.json"}));
    EXPECT_EQ(perShot, 0); // the loop carries the sound
    EXPECT_FALSE(AnimatorOf(looping).GetBool("Shoot"));
    EXPECT_TRUE(looping.Sound->audioSource->isPlaying());
    world.Press(false);
    world.Step(1);
    EXPECT_EQ(played.back(), "sounds/stop.json");
    EXPECT_EQ(stops, 2); // FireOff for both weapons

    // The second weapon fires one sound per shot.
    world.Select(*world.weapons[1]);
    std::size_t loopShots = world.shots.size();
    world.Press(true);
    world.Step(30);
    EXPECT_GT(world.shots.size(), loopShots + 2);
    EXPECT_EQ(perShot, int(world.shots.size() - loopShots));
    EXPECT_TRUE(AnimatorOf(*world.weapons[1]).GetBool("Shoot"));
}

} // namespace
