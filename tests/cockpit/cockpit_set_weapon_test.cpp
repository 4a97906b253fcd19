// Weapon selection in the cockpit: the selection and its sound at once, the gun models at the
// weapon-change clip's swap frame, as the interior's real animator plays it. Frames of 1/30 s.
#include "cockpit_world.h"
#include "combat/weapons_fire_logic.h"
#include "combat/weapons_reload_logic.h"
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace cockpit_test;

namespace {

using Shown = std::vector<bool>; // left gun, right gun, heavy gun

struct Selection : ::testing::Test {
    CockpitWorld world;
    int swaps = 0;
    Selection() {
        CockpitSystem::Events().ChangeModelWeapon.Subscribe([this] { ++swaps; });
        world.Step();
    }
    // Frames until the clip calls for the swap (at most two seconds' worth), checking that the
    // models stay as `before` until then.
    // The firing and reload logics beside the cockpit's; the mech in battle with the trigger held.
    void AddWeaponsLogic() {
        platform::Object* logic = world.scene.CreateObject("Weapons Logic");
        logic->AddComponent<BulletsSystem>();
        logic->AddComponent<WeaponsFireLogic>();
        logic->AddComponent<WeaponsReloadLogic>();
    }
    void StartFiring() {
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
        world.Joystick(true);
    }
    int WeaponSetSounds() const {
        return int(std::count_if(world.played.begin(), world.played.end(), [this](const SoundPreset* p) {
            return p == world.gunKind->soundWeaponSet.get() || p == world.heavyKind->soundWeaponSet.get();
        }));
    }
    int StepToSwap(const Shown& before) {
        int frames = 0;
        while (swaps == 0 && frames < 60) {
            EXPECT_EQ(world.WeaponsShown(), before) << "frame " << frames;
            world.Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(Selection, TheScenesFirstWeaponIsMarkedAtCreation) {
    EXPECT_EQ(MechSystem::Data().CurrentWeapon.Get(), world.gunLeft);
    EXPECT_TRUE(world.gunLeft->IsSelected);
    EXPECT_FALSE(world.gunRight->IsSelected);
    EXPECT_FALSE(world.heavy->IsSelected);
    EXPECT_EQ(world.WeaponsShown(), (Shown{true, true, false})); // as the scene placed them
}

TEST_F(Selection, TheWeaponIsSelectedAtOnceAndItsModelsSwapAtTheClipsEvent) {
    CockpitSystem::Raise().SetWeapon(world.heavyPanel);
    EXPECT_EQ(MechSystem::Data().CurrentWeapon.Get(), world.heavy);
    EXPECT_TRUE(world.heavy->IsSelected);
    EXPECT_FALSE(world.gunLeft->IsSelected);
    EXPECT_TRUE(world.animator->GetBool("Change weapon"));
    EXPECT_EQ(world.played, std::vector<const SoundPreset*>{world.heavyKind->soundWeaponSet.get()});

    // The trigger is read at the next frame; the clip then plays up to its swap frame.
    int frames = StepToSwap({true, true, false});
    EXPECT_EQ(swaps, 1);
    EXPECT_GE(frames * (1.0f / 30), WeaponSwapTime);
    EXPECT_LE(frames * (1.0f / 30), WeaponSwapTime + 2.0f / 30);
    EXPECT_EQ(world.WeaponsShown(), (Shown{false, false, true}));

    // Back to the pair: both guns of the kind come out together.
    world.Step(30); // the change clip ends
    CockpitSystem::Raise().SetWeapon(world.gunPanel);
    swaps = 0;
    StepToSwap({false, false, true});
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(world.WeaponsShown(), (Shown{true, true, false}));
    EXPECT_TRUE(world.gunLeft->IsSelected);
    EXPECT_FALSE(world.heavy->IsSelected);
    world.Step(30);
    EXPECT_EQ(swaps, 1); // once per change
}

TEST_F(Selection, SelectingTheSelectedWeaponStillChangesAndSounds) {
    CockpitSystem::Raise().SetWeapon(world.gunPanel);
    EXPECT_EQ(MechSystem::Data().CurrentWeapon.Get(), world.gunLeft);
    EXPECT_TRUE(world.gunLeft->IsSelected);
    EXPECT_TRUE(world.animator->GetBool("Change weapon"));
    EXPECT_EQ(world.played, std::vector<const SoundPreset*>{world.gunKind->soundWeaponSet.get()});
    StepToSwap({true, true, false});
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(world.WeaponsShown(), (Shown{true, true, false}));
}

TEST_F(Selection, AReloadingWeaponIsSelectedAllTheSame) {
    world.heavy->IsReloading = true; // the caller decides; the cockpit does not check
    CockpitSystem::Raise().SetWeapon(world.heavyPanel);
    EXPECT_EQ(MechSystem::Data().CurrentWeapon.Get(), world.heavy);
    EXPECT_TRUE(world.heavy->IsSelected);
}

// The firing logic's hand-over when the pair of guns runs dry: the heavy gun is selected at once,
// comes out at the swap frame and fires from then on; the empty pair is put away.
TEST_F(Selection, AWeaponRunningDryHandsOverAndTheNextFiresOnceItsModelIsOut) {
    world.gunKind->Ammo = 4;
    world.gunKind->TimeReload = 2;
    world.gunKind->FireInterval = world.heavyKind->FireInterval = 0.1f;
    world.gunKind->TimeStart = world.heavyKind->TimeStart = 0;
    struct Shot {
        int frame;
        std::string gun;
    };
    std::vector<Shot> shots;
    AddWeaponsLogic();
    BulletsSystem::Events().Fire.Subscribe([&](const BulletPreset*, WeaponRef* ref) {
        shots.push_back({world.frame(), ref ? ref->object().name() : "?"});
    });
    int swapFrame = 0;
    CockpitSystem::Events().ChangeModelWeapon.Subscribe([&] { swapFrame = world.frame(); });
    StartFiring();

    world.Step(60);
    ASSERT_EQ(swaps, 1);
    EXPECT_EQ(MechSystem::Data().CurrentWeapon.Get(), world.heavy);
    EXPECT_TRUE(world.heavy->IsSelected);
    EXPECT_TRUE(world.gunLeft->IsReloading);
    EXPECT_EQ(world.WeaponsShown(), (Shown{false, false, true}));
    int pairShots = 0, heavyBefore = 0, heavyAfter = 0;
    for (const Shot& s : shots) {
        if (s.gun == "Heavy Rotary")
            (s.frame <= swapFrame ? heavyBefore : heavyAfter) += 1;
        else {
            ++pairShots;
            EXPECT_LE(s.frame, swapFrame) << s.gun;
        }
    }
    EXPECT_EQ(pairShots, 6); // three from each gun of the pair: the fourth tick empties it
    EXPECT_EQ(heavyBefore, 0);
    EXPECT_GT(heavyAfter, 10);
}

// A weapon running dry with nothing ready to take over stays the current one and loses only its
// mark, which comes back when its reload ends: neither is a weapon change, so no clip and no sound.
TEST_F(Selection, ARunDryAndItsReloadMoveOnlyTheMark) {
    world.gunKind->Ammo = 4;
    world.gunKind->TimeReload = 2; // 2 rounds a second back: full again 2 s after running dry
    world.gunKind->FireInterval = 0.1f;
    world.gunKind->TimeStart = 0;
    AddWeaponsLogic();
    // Nothing to hand over to: the heavy gun is empty and refills one round a second.
    world.heavyKind->TimeReload = world.heavyKind->Ammo;
    world.heavy->CurrentAmmo = 0;
    world.heavy->IsReloading = true;
    StartFiring();
    world.Step(20);
    world.Joystick(false);
    ASSERT_TRUE(world.gunLeft->IsReloading);
    EXPECT_EQ(MechSystem::Data().CurrentWeapon.Get(), world.gunLeft);
    EXPECT_FALSE(world.gunLeft->IsSelected);

    world.Step(75);
    EXPECT_FALSE(world.gunLeft->IsReloading);
    EXPECT_TRUE(world.gunLeft->IsSelected);
    EXPECT_FALSE(world.heavy->IsSelected);
    EXPECT_EQ(swaps, 0);
    EXPECT_EQ(WeaponSetSounds(), 0);
    EXPECT_EQ(world.WeaponsShown(), (Shown{true, true, false}));
}

} // namespace
