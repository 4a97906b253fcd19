// The screen flow over the game's real start-up, level load and status machine: which screens are up
// in each phase, the order of their Show and Hide, and the buttons that move between the phases.
#include "screens_world.h"

#include <gtest/gtest.h>

using namespace screens_test;
using spine_test::Capture;

namespace {

// Trace lines of the six screens' Show and Hide, "Record.Event" only, in order.
std::vector<std::string> ScreenEvents(const Capture& capture, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < capture.trace.size(); ++i) {
        const std::string& line = capture.trace[i];
        // A trace line starts with its frame number: "12 SetupUIEvents.Show" becomes
        // "SetupUIEvents.Show". A line without a space is kept whole, because npos + 1 wraps round
        // to 0.
        auto space = line.find(' ');
        std::string event = line.substr(space + 1);
        // Matches on the ending of the record's name, so the cockpit's CockpitUIEvents are listed
        // along with the screens' own records.
        if (event.find("UIEvents.Show") != std::string::npos ||
            event.find("UIEvents.Hide") != std::string::npos)
            out.push_back(event);
    }
    return out;
}

// stoi stops at the first character that is not a digit, so the whole trace line can be passed in.
// It throws if the line does not begin with a number.
int FrameOf(const std::string& line) {
    return std::stoi(line);
}

struct ScreenFlow : ::testing::Test {
    // Declared before the world, so it is already there when the world is built and is destroyed
    // after it. The start-up events that the first test checks depend on this.
    Capture capture;
    ScreensWorld w;
    void SetUp() override {
        ASSERT_TRUE(w.canvas) << w.loadError;
        w.StartUp();
    }
    // The start page is made of two separate screens, the settings panel and the level start view,
    // and counts as up only when both are.
    bool StartPageUp() { return w.Setup() && w.View<LevelStartUISystem>(); }
    bool AnyLevelScreenUp() {
        return w.View<LevelProgressUISystem>() || w.View<LevelCompleteUISystem>() ||
               w.View<LevelFailUISystem>();
    }
    // Expects the start page to be up. The step after the press ends the frame, so the views
    // hidden by it are destroyed before the test goes on.
    void PressStart() {
        ASSERT_TRUE(w.View<LevelStartUISystem>());
        ScreensWorld::Press(w.View<LevelStartUISystem>()->ButtonStart);
        w.world.Step();
    }
};

TEST_F(ScreenFlow, StartPageThenPlayingThenCompleteOneSecondAfterPathEndThenTheNextLoad) {
    // Start-up: the first level load finds no screen to hide; the start page follows it.
    EXPECT_TRUE(StartPageUp());
    EXPECT_FALSE(AnyLevelScreenUp());
    EXPECT_GT(capture.Find("SetupUIEvents.Show"), capture.Find("GameEvents.GameStartPage"));
    // The three Hides belong to the level load and are raised whether or not those screens are up;
    // the two Shows belong to the start page. The same list is compared again after Continue,
    // since each load must give this order.
    std::vector<std::string> startPage = {"LevelProgressUIEvents.Hide", "LevelCompleteUIEvents.Hide",
                                          "LevelFailUIEvents.Hide", "SetupUIEvents.Show",
                                          "LevelStartUIEvents.Show"};
    EXPECT_EQ(ScreenEvents(capture), startPage);

    // Remembers the length of the trace, so that the next comparison sees only what the press
    // causes.
    std::size_t mark = capture.trace.size();
    PressStart();
    EXPECT_EQ(ScreenEvents(capture, mark),
              (std::vector<std::string>{"SetupUIEvents.Hide", "LevelStartUIEvents.Hide",
                                        "CockpitUIEvents.Show", "LevelProgressUIEvents.Show"}));
    w.world.Step();
    EXPECT_FALSE(StartPageUp());
    ASSERT_TRUE(w.View<LevelProgressUISystem>());
    ASSERT_TRUE(CockpitUISystem::Data().uiObj);

    // Walk the whole route: the walking logic advances the level number, then PathEnd.
    MechSystem::Raise().WalkStart();
    // Stays at -1 if the event never comes, which the assertion after the loop catches. The limit
    // of 300 frames is 10 seconds at 30 frames a second. The frame number is taken from the trace
    // and not from the loop counter, so it can be compared with other trace lines.
    int pathEnd = -1;
    for (int i = 0; i < 300 && pathEnd < 0; ++i) {
        w.world.Step();
        if (!capture.Events("MechEvents.MechStatusChanged PathEnd").empty())
            pathEnd = FrameOf(capture.Events("MechEvents.MechStatusChanged PathEnd")[0]);
    }
    ASSERT_GE(pathEnd, 0);
    EXPECT_EQ(LevelSystem::Data().levelNumber, 2);
    EXPECT_FALSE(w.View<LevelProgressUISystem>()); // at once
    EXPECT_EQ(FrameOf(capture.Events("LevelProgressUIEvents.Hide").back()), pathEnd);
    EXPECT_FALSE(w.View<LevelCompleteUISystem>());
    // 0.9 s is 27 frames, still short of the one-second wait; the 0.2 s below adds 6, which makes
    // 33 and passes it.
    w.Seconds(0.9f);
    EXPECT_FALSE(w.View<LevelCompleteUISystem>());
    w.Seconds(0.2f);
    ASSERT_TRUE(w.View<LevelCompleteUISystem>());
    int shown = FrameOf(capture.Events("LevelCompleteUIEvents.Show").at(0));
    // Allows one and a half frames either way, so a gap of 29, 30 or 31 frames passes and 28 or 32
    // does not.
    EXPECT_NEAR((shown - pathEnd) / 30.0f, 1.0f, 1.5f / 30);
    // The fanfare starts with the screen.
    const SoundPreset* fanfare = LevelCompleteUISystem::Settings().Preset->SoundLevelComplete.get();
    ASSERT_TRUE(fanfare);
    // Searches the sound records anew on each call, so no pointer is kept across frames. Entries
    // may be empty, and null comes back when no sound uses this preset.
    auto fanfareSource = [fanfare]() -> platform::AudioSource* {
        for (auto& sound : SoundSystem::Data().sounds)
            if (sound && sound->Preset.get() == fanfare) return sound->audioSource.Get();
        return nullptr;
    };
    ASSERT_TRUE(fanfareSource());
    EXPECT_TRUE(fanfareSource()->isPlaying());

    // Continue: the next level (number 2) is placed and the start page comes back.
    mark = capture.trace.size();
    ScreensWorld::Press(w.View<LevelCompleteUISystem>()->ButtonContinue);
    w.world.Step();
    EXPECT_EQ(ScreenEvents(capture, mark), startPage);
    EXPECT_FALSE(fanfareSource()->isPlaying()); // stopped with the screen, mid-fanfare
    EXPECT_EQ(w.world.currentLevel()->object().name(), "Level 2");
    EXPECT_TRUE(StartPageUp());
    EXPECT_FALSE(AnyLevelScreenUp());
    EXPECT_EQ(w.View<LevelStartUISystem>()->GetComponent<LevelStartView>()->labelLevel->text, "Level 2");
    EXPECT_TRUE(capture.errors.empty()) << capture.errors.front();
}

// The fail view says how the battle was lost, whichever way the last one went.
TEST_F(ScreenFlow, TheFailScreenNamesTheRuleThatLostTheBattle) {
    struct Case {
        BattleFailCause cause;
        const char* heading;
        const char* reason;
    };
    // Two causes run one after the other in the same world: each round starts on the start page
    // and Replay brings it back there. The second round therefore also shows that the first
    // heading and reason do not linger.
    for (Case c : {Case{BattleFailCause::EnemyReached, "MECH OVERRUN", "An enemy unit reached the mech"},
                   Case{BattleFailCause::HullLost, "MECH DESTROYED", "The hull is gone"}}) {
        PressStart();
        // The cause goes first, because the status change below brings up the fail screen within
        // the same call and its labels are read without a step in between.
        MechSystem::Raise().BattleFailBy(c.cause);
        MechSystem::Raise().SetMechStatus(MechStatus::BattleFail);
        LevelFailUIView* view = w.View<LevelFailUISystem>();
        ASSERT_TRUE(view && view->LabelHeading && view->LabelReason);
        EXPECT_EQ(view->LabelHeading->text, c.heading);
        EXPECT_NE(view->LabelReason->text.find(c.reason), std::string::npos) << view->LabelReason->text;
        w.world.Step();
        ScreensWorld::Press(view->ButtonReplay);
        w.world.Step();
    }
}

TEST_F(ScreenFlow, BattleFailSwapsTheInLevelScreenForTheFailScreenAndReplayKeepsTheLevel) {
    PressStart();
    std::size_t mark = capture.trace.size();
    MechSystem::Raise().SetMechStatus(MechStatus::BattleFail);
    // Checked with no step after the status change: the swap must happen inside the call, unlike
    // the complete screen, which waits a second.
    EXPECT_EQ(ScreenEvents(capture, mark),
              (std::vector<std::string>{"LevelProgressUIEvents.Hide", "LevelFailUIEvents.Show"}));
    EXPECT_FALSE(w.View<LevelProgressUISystem>());
    ASSERT_TRUE(w.View<LevelFailUISystem>());
    w.world.Step();

    ScreensWorld::Press(w.View<LevelFailUISystem>()->ButtonReplay);
    w.world.Step();
    // The route was not walked to its end, so the number has not advanced and the same level is
    // loaded again.
    EXPECT_EQ(LevelSystem::Data().levelNumber, 1);
    EXPECT_EQ(w.world.currentLevel()->object().name(), "Level 1");
    EXPECT_TRUE(StartPageUp());
    EXPECT_FALSE(AnyLevelScreenUp());
    EXPECT_EQ(w.world.mech->MechStatus, MechStatus::MoveMode);
}

TEST_F(ScreenFlow, RestartPutsTheCockpitDownKeepsTheLevelAndEndsOnTheStartPage) {
    PressStart();
    MechSystem::Raise().SetMechStatus(MechStatus::Battle);
    std::size_t mark = capture.trace.size();
    ScreensWorld::Press(w.View<LevelProgressUISystem>()->ButtonRestart);
    // Collects the status requests and level loads that follow the press, without their frame
    // numbers, to compare their order.
    std::vector<std::string> raised;
    for (std::size_t i = mark; i < capture.trace.size(); ++i) {
        const std::string& l = capture.trace[i];
        if (l.find("SetMechStatus") != std::string::npos || l.find("GameLevelLoad") != std::string::npos)
            raised.push_back(l.substr(l.find(' ') + 1));
    }
    // Makes sure that begin() + 3 stays inside the list. Only the first three entries are
    // compared, so further status requests after the load do not matter.
    ASSERT_GE(raised.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(raised.begin(), raised.begin() + 3),
              (std::vector<std::string>{"MechEvents.SetMechStatus BattleComplete",
                                        "MechEvents.SetMechStatus None", "GameEvents.GameLevelLoad"}));
    w.world.Step();
    EXPECT_EQ(LevelSystem::Data().levelNumber, 1);
    EXPECT_TRUE(StartPageUp());
    EXPECT_FALSE(AnyLevelScreenUp());
}

} // namespace
