// The built game with --autoplay on the shipped content, headless, with a fixed frame duration: the
// bot starts level 1 and wins its first battle, as the trace and the log tell.
#include "e2e/run_game.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The trace's lines from the first one naming `event`, or none.
std::vector<e2e::TraceLine> From(const std::vector<e2e::TraceLine>& trace, const std::string& event,
                                 const std::string& args) {
    auto first = std::find_if(trace.begin(), trace.end(),
                              [&](const e2e::TraceLine& t) { return t.event == event && t.args == args; });
    return {first, trace.end()};
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(AutoplayGame, WinsTheFirstBattleOfLevelOne) {
    const std::string dir = e2e::TempDir("bot-first-battle");
    ASSERT_FALSE(dir.empty());
    // The bot reads the screen through layout and camera projection, never through pixels, so
    // nothing is drawn. The first battle point of level 1 is reached after about 6 s of walking; the battle lasts
    // about 3 s more.
    e2e::GameRun run =
        e2e::RunGame({"--no-render", "--autoplay", "--fixed-dt", "0.0166667", "--frames", "1200", "--trace",
                      dir + "/trace.txt", "--log", dir + "/log.txt", "--data-dir", dir + "/data"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<e2e::TraceLine> trace = e2e::ReadTrace(dir + "/trace.txt");
    const std::string log = e2e::ReadFile(dir + "/log.txt");
    ASSERT_FALSE(From(trace, "LevelStartUIEvents.Show", "").empty())
        << "no start page for the bot to start from";

    EXPECT_TRUE(Has(log, "autoplay: press start")) << log;
    EXPECT_TRUE(Has(log, "autoplay: hold move")) << log;
    EXPECT_TRUE(Has(log, "autoplay: start battle")) << log;
    EXPECT_TRUE(Has(log, "autoplay: aim at ")) << log;
    EXPECT_TRUE(Has(log, "autoplay: hold fire")) << log;

    // From the first detection: DetectEnemy → Aim → Battle → every unit dies → BattleComplete →
    // MoveMode, and no failure on the way.
    std::vector<e2e::TraceLine> battle = From(trace, "MechEvents.MechStatusChanged", "DetectEnemy");
    ASSERT_FALSE(battle.empty()) << "the mech never reached a battle point";
    std::vector<std::string> steps;
    int deaths = 0;
    for (const e2e::TraceLine& t : battle) {
        if (t.event == "UnitsEvents.UnitDie") {
            ++deaths;
            if (steps.back() != "UnitDie") steps.push_back("UnitDie");
        } else if (t.event == "MechEvents.MechStatusChanged") {
            steps.push_back(t.args);
            if (t.args == "MoveMode") break;
        }
    }
    const std::vector<std::string> won = {"DetectEnemy",    "Aim",     "Battle", "UnitDie",
                                          "BattleComplete", "MoveMode"};
    EXPECT_EQ(steps, won);
    // BattleComplete comes only once no target of the point lives: the bot's bullets killed them all.
    EXPECT_GE(deaths, 1);
}
