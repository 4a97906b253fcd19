// The executable from outside: flags, headless frames, screenshots, logs, and broken content.
#include "run_game.h"

#include <gtest/gtest.h>

using namespace e2e;

TEST(Executable, HelpListsFlagsAndBadFlagsAreRefused) {
    GameRun help = RunGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* flag : {"--headless", "--no-render", "--frames", "--fixed-dt", "--data-dir", "--trace",
                             "--screenshot-every", "--input", "--autoplay"})
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;

    GameRun bad = RunGame({"--frames", "ten"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--frames"), std::string::npos) << bad.output;
    EXPECT_EQ(RunGame({"--warp-speed"}).exitCode, 2);
}

TEST(Executable, HeadlessRunWritesScreenshotLogAndTrace) {
    std::string dir = TempDir("headless");
    GameRun run = RunGame({"--headless", "--assets", FixtureAssets(), "--scene", "Sky", "--frames", "5",
                           "--fixed-dt", "0.02", "--width", "320", "--height", "240", "--screenshot",
                           dir + "/shot.png", "--screenshot-at", "3", "--log", dir + "/game.log", "--trace",
                           dir + "/trace.txt", "--data-dir", dir + "/data"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string png = ReadFile(dir + "/shot.png");
    ASSERT_GT(png.size(), 100u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_NE(ReadFile(dir + "/game.log").find("renderer:"), std::string::npos);
    EXPECT_TRUE(std::ifstream(dir + "/trace.txt").good());
}

TEST(Executable, NoRenderRunsTheSameLoopWithoutAContext) {
    std::string dir = TempDir("norender");
    GameRun run = RunGame({"--no-render", "--assets", FixtureAssets(), "--scene", "Sky", "--frames", "30",
                           "--fixed-dt", "0.0166667", "--data-dir", dir});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(Executable, BrokenContentStopsBeforeTheFirstFrame) {
    // The start scene is sound; another scene that would only load later is not.
    std::string dir = TempDir("broken");
    GameRun run = RunGame({"--no-render", "--assets", FixtureAssets("broken"), "--scene", "Start", "--frames",
                           "3", "--trace", dir + "/trace.txt", "--data-dir", dir});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("scenes/Broken.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("/objects/0/components/0/fieldOfView"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(dir + "/trace.txt"), ""); // no frame ran
}
