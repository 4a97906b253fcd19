// The campaign played by the --autoplay bot from outside, without drawing: five levels won in a
// row, the sixth started on the second level of the list (levels loop), the screens in the order
// the flow gives them, and a second run with the same data folder resuming where the first stopped.
#include "run_game.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

GameRun Autoplay(const std::string& dir, const std::string& data, int frames) {
    return RunGame({"--no-render", "--autoplay", "--scene", "Game", "--fixed-dt", "0.0166667", "--frames",
                    std::to_string(frames), "--data-dir", data, "--trace", dir + "/trace.txt"});
}

// The level now being played is known by where its battle points stand: the first nearest-units
// query after each level load names the first battle point's centre and radius.
std::vector<std::string> FirstBattlePointPerLevel(const std::vector<TraceLine>& trace) {
    std::vector<std::string> points;
    bool waiting = false;
    for (const TraceLine& t : trace) {
        if (t.event == "GameEvents.GameLevelLoad") waiting = true;
        if (t.event == "UnitsEvents.FindNearUnits" && waiting) {
            points.push_back(t.args);
            waiting = false;
        }
    }
    return points;
}

bool IsFlowEvent(const TraceLine& t) {
    return t.event == "GameEvents.GameLevelLoad" || t.event == "GameEvents.GameStartPage" ||
           t.event == "GameEvents.GameLevelStart" || t.event.find("UIEvents.") != std::string::npos ||
           (t.event == "MechEvents.MechStatusChanged" && (t.args == "PathEnd" || t.args == "BattleFail"));
}

} // namespace

TEST(Campaign, TheBotWinsFiveLevelsStartsTheSixthOnTheSecondAndASecondRunResumes) {
    std::string dir = TempDir("campaign");
    GameRun run = Autoplay(dir, dir + "/data", 21000);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<TraceLine> trace = ReadTrace(dir + "/trace.txt");

    std::vector<long> pathEnds, complete;
    for (const TraceLine& t : trace) {
        EXPECT_FALSE(t.event == "MechEvents.MechStatusChanged" && t.args == "BattleFail") << "frame " << t.frame;
        if (t.event == "MechEvents.MechStatusChanged" && t.args == "PathEnd") pathEnds.push_back(t.frame);
        if (t.event == "LevelCompleteUIEvents.Show") complete.push_back(t.frame);
    }
    ASSERT_EQ(pathEnds.size(), 5u);
    ASSERT_EQ(complete.size(), 5u);
    for (size_t i = 0; i < pathEnds.size(); ++i)
        // One second of 1/60 s frames; the game clock's rounding may take one frame more.
        EXPECT_NEAR(complete[i] - pathEnds[i], 60, 1) << "the complete screen comes one second after the route's end";

    // Six levels started; the sixth stands where the second did.
    std::vector<std::string> points = FirstBattlePointPerLevel(trace);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[5], points[1]);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_NE(points[i], points[0]) << "level " << i + 1 << " looks like level 1";

    // The screens of one whole level, from the load that follows the first level's end to the
    // second level's end: next load, start page, playing, completed.
    std::vector<std::string> flow;
    bool recording = false;
    for (const TraceLine& t : trace) {
        if (t.event == "GameEvents.GameLevelLoad" && t.frame > pathEnds[0]) recording = true;
        if (recording && IsFlowEvent(t)) flow.push_back(t.event + (t.args.empty() ? "" : " " + t.args));
        if (recording && t.event == "LevelCompleteUIEvents.Show") break;
    }
    const std::vector<std::string> expected = {
        "GameEvents.GameLevelLoad",     "LevelProgressUIEvents.Hide",  "LevelCompleteUIEvents.Hide",
        "LevelFailUIEvents.Hide",       "GameEvents.GameStartPage",    "SetupUIEvents.Show",
        "LevelStartUIEvents.Show",      "GameEvents.GameLevelStart",   "SetupUIEvents.Hide",
        "LevelStartUIEvents.Hide",      "CockpitUIEvents.Show",        "LevelProgressUIEvents.Show",
        "MechEvents.MechStatusChanged PathEnd", "LevelProgressUIEvents.Hide", "LevelCompleteUIEvents.Show",
    };
    EXPECT_EQ(flow, expected);

    // The first run stopped on level 6; the second starts there.
    std::string again = TempDir("campaign_again");
    GameRun second = Autoplay(again, dir + "/data", 1200);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    std::vector<std::string> resumed = FirstBattlePointPerLevel(ReadTrace(again + "/trace.txt"));
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(resumed[0], points[5]);
}
