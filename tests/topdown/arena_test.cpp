// The built game on the TopDownActors arena, driven by taps as a player would: a tap behind the
// middle wall walks the hero round it; a tap on the standing guard walks there and strikes it.
#include "e2e/run_game.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace e2e;

namespace {

long FirstFrame(const std::vector<TraceLine>& trace, const std::string& event, const std::string& args) {
    for (const TraceLine& t : trace)
        if (t.event == event && t.args == args) return t.frame;
    return -1;
}

TEST(Arena, TapsWalkTheHeroRoundAWallAndStrikeAGuard) {
    const std::string dir = TempDir("topdown-arena");
    std::ofstream(dir + "/taps.txt") << "10 down 0.564 0.546\n12 up 0.564 0.546\n"   // (10, 0, 6)
                                        "150 down 0.515 0.639\n152 up 0.515 0.639\n"; // Guard 3
    GameRun run = RunGame({"--headless", "--scene", "TopDownActors", "--frames", "200", "--fixed-dt", "0.0333",
                           "--input", dir + "/taps.txt", "--trace", dir + "/trace.txt", "--log", dir + "/log.txt",
                           "--screenshot", dir + "/walk.png", "--screenshot-at", "60", "--data-dir", dir + "/data",
                           "--mute"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<TraceLine> trace = ReadTrace(dir + "/trace.txt");
    const long tap = FirstFrame(trace, "HeroEvents.TouchPointOnMap", "(10.00,0.00,5.99)");
    ASSERT_GT(tap, 0) << ReadFile(dir + "/trace.txt");
    const long walk = FirstFrame(trace, "HeroEvents.SetState", "Move");
    const long stand = FirstFrame(trace, "HeroEvents.SetState", "Look");
    EXPECT_EQ(walk, tap);
    // Round the wall's end: much longer than the 8 units straight through it, at 3.5 units per second.
    EXPECT_GT(stand - walk, 80);
    EXPECT_LT(stand, 150);
    const long picked = FirstFrame(trace, "HeroEvents.SetTargetEnemy", "Guard 3");
    const long struck = FirstFrame(trace, "EnemiesEvents.SetState", "Guard 3 Die");
    EXPECT_GE(picked, 150);
    EXPECT_GT(struck, picked);
    EXPECT_EQ(FirstFrame(trace, "HeroEvents.SetState", "Action"), struck);
    EXPECT_NE(ReadFile(dir + "/log.txt").find("EnemyState: Guard 3 LookAround => Die"), std::string::npos);
    EXPECT_TRUE(std::ifstream(dir + "/walk.png").good());
}

} // namespace
