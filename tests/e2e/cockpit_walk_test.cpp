// The shipped game played from outside through scripted touches: the start button, then the
// cockpit's move button held down.
#include "platform/render/material.h"
#include "run_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace e2e;

namespace {

// Where a person's finger goes on the 1280 × 720 start screen and cockpit (screen fractions from the
// bottom-left): the START button in the middle of the level start card, the MOVE button at the
// bottom centre of the dashboard.
constexpr const char* Script = "30 down 0.5 0.306\n"
                               "33 up 0.5 0.306\n"
                               "60 down 0.5 0.07\n"
                               "400 up 0.5 0.07\n";

long FirstFrame(const std::vector<TraceLine>& trace, const std::string& event) {
    for (const TraceLine& t : trace)
        if (t.event == event) return t.frame;
    return -1;
}

} // namespace

TEST(CockpitWalk, StartThenHoldingTheMoveButtonWalksTheMechPastTheLandscape) {
    std::string dir = TempDir("cockpit_walk");
    {
        std::ofstream(dir + "/input.txt") << Script;
    }
    GameRun run = RunGame({"--headless", "--scene", "Game", "--fixed-dt", "0.0166667", "--frames", "420",
                           "--data-dir", dir, "--input", dir + "/input.txt", "--trace", dir + "/trace.txt",
                           "--screenshot", dir + "/walk.png", "--screenshot-at", "300"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<TraceLine> trace = ReadTrace(dir + "/trace.txt");
    const long start = FirstFrame(trace, "GameEvents.GameLevelStart");
    const long walk = FirstFrame(trace, "MechEvents.WalkStart");
    ASSERT_GT(start, 30) << "the START tap raised no GameLevelStart";
    EXPECT_LE(start, 34);
    EXPECT_GE(FirstFrame(trace, "CockpitUIEvents.Show"), start);
    ASSERT_GE(walk, 60) << "the MOVE press raised no WalkStart";
    EXPECT_LE(walk, 61);
    // Held from frame 60 to 400 the mech walks; the release stops it there, not before.
    long stop = -1;
    for (const TraceLine& t : trace)
        if (t.event == "MechEvents.WalkStop" && t.frame > walk) {
            stop = t.frame;
            break;
        }
    EXPECT_GE(stop, 400);

    // The windshield shows a landscape: sky above the horizon, ground below it, and many colours
    // between (a wall of one colour in front of the pilot's eye reads as few).
    std::string error;
    auto shot = platform::Texture::Load(dir + "/walk.png", &error);
    ASSERT_TRUE(shot) << error;
    const int w = shot->Width(), h = shot->Height();
    const std::vector<uint8_t>& px = shot->Pixels();
    auto at = [&](int x, int yFromTop) { return &px[(size_t(yFromTop) * w + x) * 4]; };
    const uint8_t* sky = at(w / 2, h * 24 / 100);
    const uint8_t* ground = at(w / 2, h * 68 / 100);
    EXPECT_GT(sky[2], sky[0]) << "no sky above the horizon";
    EXPECT_GT(ground[0], ground[2]) << "no ground below it";
    std::set<uint32_t> colours;
    for (int y = h * 20 / 100; y < h * 72 / 100; y += 4)
        for (int x = w * 10 / 100; x < w * 90 / 100; x += 4) {
            const uint8_t* p = at(x, y);
            colours.insert(uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | uint32_t(p[2] >> 3));
        }
    EXPECT_GT(colours.size(), 100u);
}
