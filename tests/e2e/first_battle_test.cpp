// Level 1's first battle won through scripted touches alone (a recorded session of the bot): the
// start button, the move button held until the enemies are detected, the battle button, then drags
// that steer the sight onto each unit while the press holds the guns firing.
#include "run_game.h"

#include <gtest/gtest.h>

using namespace e2e;

TEST(FirstBattle, ScriptedTouchesWinLevelOnesFirstBattleAndTheMechWalksOn) {
    std::string dir = TempDir("first_battle");
    // Nothing here reads a pixel: the same frames run without drawing.
    GameRun run = RunGame({"--no-render", "--scene", "Game", "--fixed-dt", "0.0166667", "--frames", "900",
                           "--data-dir", dir, "--input", FixtureAssets("input") + "/level1_first_battle.txt",
                           "--trace", dir + "/trace.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<std::string> flow;
    int deaths = 0;
    for (const TraceLine& t : ReadTrace(dir + "/trace.txt")) {
        if (t.event == "MechEvents.MechStatusChanged") flow.push_back(t.args);
        if (t.event == "UnitsEvents.UnitDie") {
            if (flow.empty() || flow.back() != "UnitDie") flow.push_back("UnitDie");
            ++deaths;
        }
    }
    const std::vector<std::string> expected = {"MoveMode", "DetectEnemy",    "Aim",     "Battle",
                                               "UnitDie",  "BattleComplete", "MoveMode"};
    EXPECT_EQ(flow, expected);
    EXPECT_EQ(deaths, 3); // every unit the first battle point gathers
}
