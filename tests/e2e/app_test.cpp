// The executable from outside: flags, headless frames, screenshots, logs, and broken content.
#include "run_game.h"

#include "platform/render/material.h"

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

// A portrait window on a desktop: the game is drawn as a 4:3 landscape band across its width, the
// bars above and below stay black.
TEST(Executable, APortraitWindowShowsTheGameLetterboxedInLandscape) {
    std::string dir = TempDir("letterbox");
    GameRun run = RunGame({"--headless", "--assets", FixtureAssets(), "--scene", "Sky", "--frames", "3",
                           "--fixed-dt", "0.02", "--width", "240", "--height", "480", "--screenshot",
                           dir + "/shot.png", "--data-dir", dir + "/data"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string error;
    auto shot = platform::Texture::Load(dir + "/shot.png", &error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->Width(), 240);
    ASSERT_EQ(shot->Height(), 480);
    // The band is 240 x 180, rows 150 to 329 from the top.
    auto rowIsBlack = [&](int row) {
        for (int x = 0; x < 240; ++x)
            for (int c = 0; c < 3; ++c)
                if (shot->Pixels()[(std::size_t(row) * 240 + x) * 4 + c] > 2) return false;
        return true;
    };
    for (int row : {0, 100, 148, 331, 400, 479}) EXPECT_TRUE(rowIsBlack(row)) << "row " << row;
    for (int row : {152, 200, 240, 280, 327}) EXPECT_FALSE(rowIsBlack(row)) << "row " << row;
}

TEST(Executable, NoRenderRunsTheSameLoopWithoutAContext) {
    std::string dir = TempDir("norender");
    GameRun run = RunGame({"--no-render", "--assets", FixtureAssets(), "--scene", "Sky", "--frames", "30",
                           "--fixed-dt", "0.0166667", "--data-dir", dir});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// A scene field, a template placed by a scene and a type's own check across fields: each stops the
// game with the checker's error, naming file and JSON pointer, before any frame runs.
TEST(Executable, BrokenContentStopsBeforeTheFirstFrame) {
    struct Case {
        const char* folder; // under tests/e2e/fixtures
        const char* scene;  // the start scene
        const char* file;
        const char* pointer;
    };
    const Case cases[] = {
        // A sound start scene beside a broken one that would only load later.
        {"broken", "Start", "scenes/Broken.json", "/objects/0/components/0/fieldOfView"},
        {"broken_template", "BrokenTemplate", "levels/dangling_route.json", "/root/children/0/components/0/NextPoint"},
        {"broken_settings", "OneLevel", "settings/one_level.json", "/LevelRefs: expected at least two level templates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string dir = TempDir(std::string("broken_") + c.scene);
        GameRun run = RunGame({"--no-render", "--assets", FixtureAssets(c.folder), "--scene", c.scene, "--frames",
                               "3", "--trace", dir + "/trace.txt", "--data-dir", dir});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.output.find(std::string("error: assets/") + c.file + ": " + c.pointer), std::string::npos)
            << run.output;
        EXPECT_EQ(ReadFile(dir + "/trace.txt"), ""); // no frame ran
    }
}
