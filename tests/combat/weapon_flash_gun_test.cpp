// The muzzle flash's blink, at frames of 1/50 s.
#include "combat/weapon_flash_gun.h"

#include "mech/spine_world.h"
#include "platform/math/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(FlashGun, BlinksLitForTimeFlashAndDarkForDelayRollingByWholeDegreesEachTimeItLights) {
    platform::Scene scene;
    scene.time().fixedFrameDuration = 0.02f;
    platform::Object* muzzle = scene.CreateObject("Flash");
    platform::Object* blink = scene.CreateObject("Blink", muzzle);
    blink->SetActive(false);
    auto* gun = muzzle->AddComponent<game::FlashGun>();
    gun->Flash = blink;
    gun->TimeFlash = 0.1f; // 5 frames lit
    gun->Delay = 0.06f;    // 3 frames dark

    struct Toggle {
        int frame;
        bool lit;
    };
    std::vector<Toggle> toggles;
    float roll = 0;
    for (int frame = 0; frame < 40; ++frame) {
        bool wasLit = blink->activeSelf();
        scene.Step(0);
        if (blink->activeSelf() == wasLit) continue;
        toggles.push_back({frame, !wasLit});
        if (wasLit) continue;
        float now = blink->transform().localEulerAngles().z;
        float step = std::remainder(now - roll, 360.0f);
        EXPECT_NEAR(step, std::round(step), 1e-3f);
        EXPECT_GE(step, -10.001f);
        EXPECT_LE(step, 9.001f);
        roll = now;
    }
    ASSERT_GT(toggles.size(), 6u);
    EXPECT_NE(roll, 0.0f);          // the rolls add up: each lighting turns it further
    EXPECT_EQ(toggles[0].frame, 0); // lights on the first frame
    EXPECT_TRUE(toggles[0].lit);
    // 5 frames lit and 3 dark; float error in the timer may add a frame, never take one away.
    for (std::size_t i = 0; i + 1 < toggles.size(); ++i) {
        int frames = toggles[i + 1].frame - toggles[i].frame;
        if (toggles[i].lit) {
            EXPECT_TRUE(frames == 5 || frames == 6) << "lit for " << frames << " frames";
        } else {
            EXPECT_TRUE(frames == 3 || frames == 4) << "dark for " << frames << " frames";
        }
    }
}

// Every lighting rolls by a whole number of degrees from -10 to 9: over 400 lightings each of the
// twenty values turns up (a value missed that often has odds below 1e-8), and nothing else does.
TEST(FlashGun, RollsCoverMinusTenToNineInclusiveAndNothingOutside) {
    platform::Random::Seed(7);
    platform::Scene scene;
    scene.time().fixedFrameDuration = 0.02f;
    platform::Object* muzzle = scene.CreateObject("Flash");
    platform::Object* blink = scene.CreateObject("Blink", muzzle);
    blink->SetActive(false);
    auto* gun = muzzle->AddComponent<game::FlashGun>();
    gun->Flash = blink;
    gun->TimeFlash = 0.01f; // shorter than a frame: lit one frame, dark the next
    gun->Delay = 0.01f;

    std::set<int> rolls;
    int lightings = 0;
    for (int frame = 0; frame < 800; ++frame) {
        bool wasLit = blink->activeSelf();
        scene.Step(0);
        if (wasLit || !blink->activeSelf()) continue;
        ++lightings;
        float roll = std::remainder(blink->transform().localEulerAngles().z, 360.0f);
        ASSERT_NEAR(roll, std::round(roll), 1e-3f);
        rolls.insert(int(std::lround(roll)));
        blink->transform().SetLocalRotation(platform::Quat(1, 0, 0, 0)); // each roll read alone
    }
    ASSERT_GE(lightings, 400);
    std::set<int> expected;
    for (int degrees = -10; degrees <= 9; ++degrees)
        expected.insert(degrees);
    EXPECT_EQ(rolls, expected);
}

} // namespace

// A flash left unset is said once per gun, however many frames go by, and the gun does nothing.
TEST(FlashGun, AnUnsetFlashIsLoggedOncePerGun) {
    spine_test::Capture capture;
    platform::Scene scene;
    scene.time().fixedFrameDuration = 0.02f;
    scene.CreateObject("Left Muzzle")->AddComponent<game::FlashGun>();
    scene.CreateObject("Right Muzzle")->AddComponent<game::FlashGun>();
    for (int frame = 0; frame < 20; ++frame)
        scene.Step(0);
    EXPECT_EQ(capture.errors,
              (std::vector<std::string>{"FlashGun on Left Muzzle: optional reference Flash is not set",
                                        "FlashGun on Right Muzzle: optional reference Flash is not set"}));
}
