// A battle lost by not firing, played from outside through scripted touches: the units walk up to
// the mech, the fail screen replaces the in-level screen, and REPLAY loads the same level again.
#include "run_game.h"

#include "platform/store/store.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace e2e;

namespace {

// Screen fractions from the bottom-left on 1280 × 720: START on the level start card, MOVE on the
// dashboard, the battle-start area in the windshield, REPLAY on the fail card.
constexpr const char* FailScript = "30 down 0.5 0.306\n"
                                   "33 up 0.5 0.306\n"
                                   "60 down 0.5 0.07\n"
                                   "500 up 0.5 0.07\n"
                                   "560 down 0.5 0.42\n"
                                   "563 up 0.5 0.42\n"
                                   "1500 down 0.5 0.371\n"
                                   "1503 up 0.5 0.371\n";

} // namespace

TEST(LostBattle, UnitsReachingAMechThatDoesNotFireFailTheBattleAndReplayKeepsTheLevel) {
    std::string dir = TempDir("battle_fail");
    {
        std::ofstream(dir + "/input.txt") << FailScript;
    }
    GameRun run = RunGame({"--no-render", "--scene", "Game", "--fixed-dt", "0.0166667", "--frames", "1560",
                           "--data-dir", dir + "/data", "--input", dir + "/input.txt", "--trace",
                           dir + "/trace.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // From the battle on: the flow of statuses and screens, in order, without the weapons' and sounds'
    // chatter.
    std::vector<std::string> flow;
    bool inBattle = false;
    for (const TraceLine& t : ReadTrace(dir + "/trace.txt")) {
        if (t.event == "MechEvents.MechStatusChanged" && t.args == "Battle") inBattle = true;
        if (!inBattle) continue;
        if (t.event == "MechEvents.MechStatusChanged" || t.event == "MechEvents.BattleFailBy" ||
            t.event == "GameEvents.GameLevelLoad" || t.event == "GameEvents.GameStartPage" ||
            t.event.find("UIEvents.") != std::string::npos)
            flow.push_back(t.event + (t.args.empty() ? "" : " " + t.args));
    }
    const std::vector<std::string> expected = {
        "MechEvents.MechStatusChanged Battle",
        "MechEvents.BattleFailBy EnemyReached", // the fail view says so
        "MechEvents.MechStatusChanged BattleFail",
        "LevelProgressUIEvents.Hide",
        "LevelFailUIEvents.Show",
        "GameEvents.GameLevelLoad", // REPLAY
        "LevelProgressUIEvents.Hide",
        "LevelCompleteUIEvents.Hide",
        "LevelFailUIEvents.Hide",
        "MechEvents.MechStatusChanged MoveMode",
        "GameEvents.GameStartPage",
        "SetupUIEvents.Show",
        "LevelStartUIEvents.Show",
    };
    EXPECT_EQ(flow, expected);
    // Saved at quit: still the first level.
    std::string level = platform::KeyValueStore::Open(dir + "/data").GetString("level");
    EXPECT_NE(level.find("\"levelNumber\":1,"), std::string::npos) << level;
}
