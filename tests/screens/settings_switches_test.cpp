// The settings panel's switches over the real sound and vibration records and a real store.
#include "screens_world.h"

#include <gtest/gtest.h>

using namespace screens_test;
using spine_test::Capture;

namespace {

struct SettingsSwitches : ::testing::Test {
    // Declared before the world, which gets a pointer to it, so the store is destroyed after its
    // user.
    platform::KeyValueStore store = platform::KeyValueStore::OpenInMemory();
    std::unique_ptr<ScreensWorld> w;
    // Called by each test rather than from SetUp, because the stored volumes have to be written
    // before the world starts and reads them.
    void Start() {
        spine_test::WorldOptions o = StraightRoute();
        o.store = &store;
        w = std::make_unique<ScreensWorld>(o);
        ASSERT_TRUE(w->canvas) << w->loadError;
        w->StartUp();
        ASSERT_TRUE(w->Setup());
    }
    // Goes through Setup() on each call, so it reads the panel now on show even after a new one
    // was built.
    std::string soundIcon() { return w->Setup()->iconSound->sprite; }
    std::string vibrationIcon() { return w->Setup()->iconVibration->sprite; }
};

TEST_F(SettingsSwitches, TheIconsShowTheStoredVolumesWhenThePanelIsFirstShown) {
    store.SetString("sound", R"({"SoundVolume":0,"MusicVolume":0.5})");
    store.SetString("vibration", R"({"Volume":0.7})");
    Start();
    EXPECT_EQ(soundIcon(), "ui/icons/sound_off.png");
    EXPECT_EQ(vibrationIcon(), "ui/icons/vibration_on.png");
}

TEST_F(SettingsSwitches, EachPressFlipsTheVolumeToZeroOrTheSettingsVolumeAndSavesAtOnce) {
    store.SetString("sound", R"({"SoundVolume":0.4,"MusicVolume":0.5})");
    store.SetString("vibration", R"({"Volume":0.7})");
    Start();
    // Created after Start, so saves made during start-up are not counted.
    Capture capture;
    struct Press {
        bool sound; // else vibration
        float volume;
        const char* icon;
        const char* stored;
    };
    // On goes to 0; off goes back to the settings' volume (1), not to the 0.4 or 0.7 in use before.
    const Press presses[] = {
        {true, 0, "ui/icons/sound_off.png", R"({"SoundVolume":0.0,"MusicVolume":0.5})"},
        {true, 1, "ui/icons/sound_on.png", R"({"SoundVolume":1.0,"MusicVolume":0.5})"},
        {false, 0, "ui/icons/vibration_off.png", R"({"Volume":0.0})"},
        {false, 1, "ui/icons/vibration_on.png", R"({"Volume":1.0})"},
        {true, 0, "ui/icons/sound_off.png", R"({"SoundVolume":0.0,"MusicVolume":0.5})"},
    };
    int saves = 0;
    for (const Press& p : presses) {
        SetupUIView* view = w->Setup();
        ScreensWorld::Press(p.sound ? view->buttonSound : view->buttonVibration);
        // Counted straight after the press, with no step between: each press must raise exactly
        // one save, so the total goes 1, 2, 3, 4, 5.
        EXPECT_EQ(int(capture.Events("StoreEvents.SaveStoreData").size()), ++saves) << p.icon;
        float volume =
            p.sound ? SoundSystem::Data().CurrentSoundVolume : VibrationSystem::Data().CurrentVibrationVolume;
        EXPECT_FLOAT_EQ(volume, p.volume) << p.icon;
        EXPECT_EQ(p.sound ? soundIcon() : vibrationIcon(), p.icon);
        w->world.Step(3);
        // The whole stored text is compared, which also proves that a sound press leaves
        // MusicVolume at 0.5.
        EXPECT_EQ(store.GetString(p.sound ? "sound" : "vibration"), p.stored) << p.icon;
    }
    // The panel built on the next start page shows what the switches left.
    ScreensWorld::Press(w->View<LevelStartUISystem>()->ButtonStart);
    w->world.Step();
    ScreensWorld::Press(w->View<LevelProgressUISystem>()->ButtonRestart);
    w->world.Step();
    ASSERT_TRUE(w->Setup());
    // Three sound presses went 0, 1, 0 and two vibration presses went 0, 1, so sound ends off and
    // vibration on.
    EXPECT_EQ(soundIcon(), "ui/icons/sound_off.png");
    EXPECT_EQ(vibrationIcon(), "ui/icons/vibration_on.png");
}

} // namespace
