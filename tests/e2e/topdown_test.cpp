// The top-down mode from outside, without drawing, at 30 frames a second: the bot wins the first two
// levels, walking into a cone loses a level and replay places it again, a second run starts on the
// level the first one reached, and the campaign's start page leads to the mode and back.
#include "run_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace e2e;

namespace {

const std::string Dt = "0.0333333";

GameRun TopDown(const std::string& dir, const std::string& data, int frames, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--no-render", "--scene", "TopDown", "--fixed-dt", Dt, "--frames",
                                     std::to_string(frames), "--data-dir", data, "--trace", dir + "/trace.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args);
}

bool Is(const TraceLine& t, const std::string& event, const std::string& args) {
    return t.event == event && t.args == args;
}
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One level as the trace tells it: the guards placed with it, those struck, and how it ended.
struct PlayedLevel {
    std::string number;
    int guards = 0;
    int struck = 0;
    long complete = -1, completeShown = -1, fail = -1;
};

// Guards are given their first state just before their level is announced, in the same frame.
std::vector<PlayedLevel> Levels(const std::vector<TraceLine>& trace) {
    std::vector<PlayedLevel> levels;
    long placingFrame = -1;
    int placing = 0;
    for (const TraceLine& t : trace) {
        if (t.event == "EnemiesEvents.SetState" && (EndsWith(t.args, " Patrol") || EndsWith(t.args, " LookAround"))) {
            placing = t.frame == placingFrame ? placing + 1 : 1;
            placingFrame = t.frame;
        }
        if (t.event == "TopDownEvents.LevelReady") levels.push_back({t.args, t.frame == placingFrame ? placing : 0});
        if (levels.empty()) continue;
        PlayedLevel& level = levels.back();
        if (t.event == "EnemiesEvents.SetState" && EndsWith(t.args, " Die")) ++level.struck;
        if (t.event == "TopDownEvents.LevelComplete") level.complete = t.frame;
        if (t.event == "LevelCompleteUIEvents.Show") level.completeShown = t.frame;
        if (t.event == "TopDownEvents.LevelFail") level.fail = t.frame;
    }
    return levels;
}

} // namespace

TEST(TopDownGame, TheBotStrikesEveryGuardOfTheFirstTwoLevelsAndTheThirdIsGenerated) {
    std::string dir = TempDir("topdown_autoplay");
    GameRun run = TopDown(dir, dir + "/data", 1500, {"--autoplay"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
    std::vector<PlayedLevel> levels = Levels(ReadTrace(dir + "/trace.txt"));
    ASSERT_GE(levels.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        const PlayedLevel& level = levels[i];
        EXPECT_EQ(level.number, std::to_string(i + 1));
        EXPECT_GE(level.guards, 3) << "level " << i + 1;
        EXPECT_EQ(level.struck, level.guards) << "level " << i + 1 << ": every guard's Die";
        EXPECT_LT(level.fail, 0) << "level " << i + 1 << " was lost at frame " << level.fail;
        ASSERT_GE(level.complete, 0) << "level " << i + 1;
        EXPECT_NEAR(level.completeShown - level.complete, 30, 1) << "the complete view a second later";
    }
    EXPECT_EQ(levels[2].number, "3") << "continue places the next map";
    EXPECT_GT(levels[2].guards, levels[1].guards) << "the third map is the compound, with the most guards";
}

TEST(TopDownGame, WalkingIntoAConeFailsTheLevelAndReplayPlacesItAgain) {
    std::string dir = TempDir("topdown_cone");
    // Start, then walk onto the patrol of the guard in the north-east room: it turns at the end of
    // its run and sees the hero standing in its way. Replay is the fail view's left button.
    std::ofstream(dir + "/input.txt") << "5 down 0.5 0.301\n6 up 0.5 0.301\n"
                                         "10 down 0.728 0.811\n11 up 0.728 0.811\n"
                                         "300 down 0.3906 0.347\n301 up 0.3906 0.347\n";
    GameRun run = TopDown(dir, dir + "/data", 330, {"--input", dir + "/input.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<TraceLine> trace = ReadTrace(dir + "/trace.txt");
    long alarm = -1, attack = -1, fail = -1, failShown = -1, replayLoad = -1, ready = -1;
    std::string guard;
    for (const TraceLine& t : trace) {
        if (t.event == "EnemiesEvents.SetState" && EndsWith(t.args, " Alarm") && alarm < 0) {
            alarm = t.frame;
            guard = t.args.substr(0, t.args.size() - 6);
        }
        if (t.event == "EnemiesEvents.SetState" && EndsWith(t.args, " Attack")) {
            attack = t.frame;
            EXPECT_EQ(t.args, guard + " Attack") << "the guard that saw the hero attacks";
        }
        if (t.event == "TopDownEvents.LevelFail") fail = t.frame;
        if (t.event == "LevelFailUIEvents.Show") failShown = t.frame;
        if (t.event == "GameEvents.GameLevelLoad" && fail >= 0 && replayLoad < 0) replayLoad = t.frame;
        if (Is(t, "TopDownEvents.LevelReady", "1") && replayLoad >= 0) ready = t.frame;
        EXPECT_NE(t.event, "TopDownEvents.LevelComplete");
    }
    ASSERT_GE(alarm, 0) << run.output;
    EXPECT_NEAR(attack - alarm, 36, 1) << "1.2 s of warning at 30 frames a second";
    EXPECT_EQ(fail, attack);
    EXPECT_NEAR(failShown - fail, 33, 1) << "the fail view once the hero has fallen: 1.1 s";
    EXPECT_EQ(replayLoad, 301);
    EXPECT_EQ(ready, 301) << "replay places level 1 again";
    EXPECT_NE(run.output.find("EnemyState: " + guard + " Alarm => Attack"), std::string::npos);
}

TEST(TopDownGame, ASecondRunStartsOnTheLevelTheFirstReached) {
    std::string dir = TempDir("topdown_resume");
    GameRun first = TopDown(dir, dir + "/data", 340, {"--autoplay"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::vector<PlayedLevel> played = Levels(ReadTrace(dir + "/trace.txt"));
    ASSERT_GE(played.size(), 1u);
    ASSERT_GE(played[0].complete, 0) << "the bot wins level 1 in the first run";

    GameRun second = TopDown(dir, dir + "/data", 5);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    std::vector<TraceLine> trace = ReadTrace(dir + "/trace.txt");
    auto ready = std::find_if(trace.begin(), trace.end(), [](const TraceLine& t) { return t.event == "TopDownEvents.LevelReady"; });
    ASSERT_NE(ready, trace.end());
    EXPECT_EQ(ready->frame, 1) << "placed before the first frame is drawn";
    EXPECT_EQ(ready->args, std::to_string(played.size())) << "the level reached, read from the store";
}

TEST(TopDownGame, TheCampaignsStartPageLeadsToTheModeAndItsCampaignButtonBack) {
    std::string dir = TempDir("topdown_entry");
    // The campaign's start page is up from frame 3; its TOP-DOWN MODE entry sits under the start
    // card. The mode's start page has CAMPAIGN in its top-left corner.
    std::ofstream(dir + "/input.txt") << "10 down 0.5 0.1088\n11 up 0.5 0.1088\n"
                                         "30 down 0.1198 0.8889\n31 up 0.1198 0.8889\n";
    GameRun run = RunGame({"--no-render", "--scene", "Game", "--fixed-dt", Dt, "--frames", "60", "--data-dir",
                           dir + "/data", "--trace", dir + "/trace.txt", "--input", dir + "/input.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Load scene TopDown"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Load scene Game"), std::string::npos) << run.output;
    std::vector<TraceLine> trace = ReadTrace(dir + "/trace.txt");
    long topDown = -1, campaignAgain = -1;
    for (const TraceLine& t : trace) {
        if (t.event == "TopDownEvents.LevelReady" && topDown < 0) topDown = t.frame;
        if (t.event == "MechEvents.MechStatusChanged" && t.args == "MoveMode" && topDown >= 0) campaignAgain = t.frame;
    }
    EXPECT_GT(topDown, 11);
    EXPECT_GT(campaignAgain, 31) << "the campaign's level is placed again";
}
