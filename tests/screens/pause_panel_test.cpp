// The in-level screen's pause panel over the shipped screens and the real game flow: what stops and
// what comes back, the restart behind its question, and the app leaving and coming back.
#include "screens_phases.h"

#include "platform/input/input_module.h"

#include <gtest/gtest.h>

using namespace screens_test;
using spine_test::Capture;

namespace {

// Starts each test inside a level: presses start on the start page, then steps a frame so the
// in-level screen and its panel exist.
struct PausePanelTest : StartedScreens {
    void SetUp() override {
        StartedScreens::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it must be checked
        // here before w is used.
        if (HasFatalFailure()) return;
        ScreensWorld::Press(w->View<LevelStartUISystem>()->ButtonStart);
        w->world.Step();
        ASSERT_TRUE(panel());
    }
    // Looked up anew on each call rather than kept, so a test reads the panel of the screen as it
    // is now.
    PausePanel* panel() { return PauseOf(*w); }
    // Pausing has to zero both the game's own speed and the scene's time scale; one alone doesn't
    // count as stopped.
    bool stopped() { return GameSystem::Data().GameSpeed == 0 && w->world.scene.time().timeScale == 0; }
    // Asks for activity in the hierarchy, so a panel under a hidden parent counts as hidden, as
    // does an empty reference.
    bool shown(const platform::Ref<platform::Object>& o) { return o && o->activeInHierarchy(); }
    // Pushes the event as input and steps a frame, so the game has handled it before the caller
    // checks anything.
    void Lifecycle(platform::AppLifecycle event) {
        w->world.scene.Module<platform::InputModule>().input().PushLifecycle(event);
        w->world.Step();
    }
};

TEST_F(PausePanelTest, PauseStopsGameTimeUntilResumeAndTheMechStandsStill) {
    Capture capture;
    MechSystem::Raise().WalkStart(); // walking when the player pauses
    w->world.Step(2);
    ASSERT_TRUE(panel()->ButtonPause->object().activeInHierarchy());
    ScreensWorld::Press(panel()->ButtonPause);
    EXPECT_TRUE(stopped());
    EXPECT_TRUE(shown(panel()->PanelPause));
    EXPECT_FALSE(panel()->ButtonPause->object().activeInHierarchy());
    // Position and clock are taken after the pause, so the 30 frames below must leave both exactly
    // unchanged.
    platform::Vec3 at = w->world.mech->transform().position();
    float clock = w->world.scene.time().time;
    w->world.Step(30);
    EXPECT_EQ(w->world.mech->transform().position(), at) << "nothing moves while paused";
    EXPECT_EQ(w->world.scene.time().time, clock);

    ScreensWorld::Press(panel()->ButtonResume);
    EXPECT_EQ(GameSystem::Data().GameSpeed, 1);
    EXPECT_EQ(w->world.scene.time().timeScale, 1);
    EXPECT_FALSE(shown(panel()->PanelPause));
    // WalkStart isn't raised again, so movement here can only come from the walk begun before the
    // pause.
    w->world.Step(2);
    EXPECT_NE(w->world.mech->transform().position(), at) << "the held walk goes on";
    EXPECT_EQ(capture.Events("GameEvents.GamePause").size(), 1u);
    EXPECT_EQ(capture.Events("GameEvents.GameResume").size(), 1u);
}

TEST_F(PausePanelTest, RestartAsksFirstAndOnlyYesLoadsTheSameLevelWithTimeRunning) {
    // Set to a known number so that a restart which advanced or reset the level would show below.
    LevelSystem::Data().levelNumber = 2;
    ScreensWorld::Press(panel()->ButtonPause);
    Capture capture;
    ScreensWorld::Press(panel()->ButtonRestart);
    EXPECT_TRUE(shown(panel()->PanelConfirm));
    EXPECT_FALSE(shown(panel()->PanelPause));
    ScreensWorld::Press(panel()->ButtonRestartNo);
    EXPECT_FALSE(shown(panel()->PanelConfirm));
    EXPECT_TRUE(shown(panel()->PanelPause));
    EXPECT_TRUE(stopped()) << "no still pauses";
    // Neither asking nor answering no may load anything; the capture has been listening since
    // before the question.
    EXPECT_TRUE(capture.Events("GameEvents.GameLevelLoad").empty());

    ScreensWorld::Press(panel()->ButtonRestart);
    // Compares addresses, so both views must hold the very same button, not two that look alike.
    ASSERT_EQ(&*panel()->ButtonRestartYes, &*w->View<LevelProgressUISystem>()->ButtonRestart)
        << "yes is the in-level screen's restart";
    ScreensWorld::Press(panel()->ButtonRestartYes);
    // Exactly one load, although the button is reachable from two views.
    EXPECT_EQ(capture.Events("GameEvents.GameLevelLoad").size(), 1u);
    EXPECT_EQ(LevelSystem::Data().levelNumber, 2);
    w->world.Step();
    // Time must run again without resume being pressed, or the reloaded level would begin frozen.
    EXPECT_FALSE(stopped());
    EXPECT_TRUE(w->View<LevelStartUISystem>()) << "back on the start page";
}

TEST_F(PausePanelTest, TheAppLeavingPausesAndComingBackLeavesThePanelUp) {
    // No button is pressed here: the lifecycle event alone has to stop time and raise the panel.
    Lifecycle(platform::AppLifecycle::EnterBackground);
    EXPECT_TRUE(stopped());
    EXPECT_TRUE(shown(panel()->PanelPause));
    Lifecycle(platform::AppLifecycle::EnterForeground);
    w->world.Step(10);
    EXPECT_TRUE(stopped()) << "still paused until the player resumes";
    EXPECT_TRUE(shown(panel()->PanelPause));
    ScreensWorld::Press(panel()->ButtonResume);
    EXPECT_FALSE(stopped());
}

TEST_F(PausePanelTest, TheSwitchesFlipTheStoredVolumesAndShowThem) {
    ScreensWorld::Press(panel()->ButtonPause);
    EXPECT_EQ(panel()->IconSound->sprite, "ui/icons/sound_on.png");
    // Begins after the pause press, so the two saves counted at the end belong to the two
    // switches.
    Capture capture;
    ScreensWorld::Press(panel()->ButtonSound);
    EXPECT_EQ(SoundSystem::Data().CurrentSoundVolume, 0);
    EXPECT_EQ(panel()->IconSound->sprite, "ui/icons/sound_off.png");
    ScreensWorld::Press(panel()->ButtonVibration);
    EXPECT_EQ(VibrationSystem::Data().CurrentVibrationVolume, 0);
    EXPECT_EQ(panel()->IconVibration->sprite, "ui/icons/vibration_off.png");
    EXPECT_EQ(capture.Events("StoreEvents.SaveStoreData").size(), 2u) << "each switch saves at once";
}

// Builds its own world instead of using the fixture, whose SetUp would already have entered the
// level.
TEST(PausePanelOffLevel, TheAppLeavingTheStartPageStopsNothing) {
    ScreensWorld w;
    ASSERT_TRUE(w.canvas) << w.loadError;
    w.StartUp();
    w.world.scene.Module<platform::InputModule>().input().PushLifecycle(
        platform::AppLifecycle::EnterBackground);
    w.world.Step();
    w.world.scene.Module<platform::InputModule>().input().PushLifecycle(
        platform::AppLifecycle::EnterForeground);
    w.world.Step();
    // Checked after the return to the foreground. In a level that return doesn't lift a pause, so
    // one wrongly taken on leaving would still show here.
    EXPECT_EQ(GameSystem::Data().GameSpeed, 1);
    EXPECT_EQ(w.world.scene.time().timeScale, 1);
}

} // namespace
