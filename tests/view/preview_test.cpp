// --preview draws a scene without starting it: the camera and light previews lay it out from their
// presets, and no component's frame runs. The fixture's rig is set up so that play and preview see
// different things: its preset puts the camera 10 units in front of a white cube under a red light,
// while in play the rig follows a target far away facing the other way.
#include "e2e/run_game.h"
#include "platform/render/image_io.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using namespace e2e;

namespace {

std::array<int, 3> CentrePixel(const std::string& png) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    if (!platform::detail::DecodeImageFile(png, w, h, rgba, &error)) {
        ADD_FAILURE() << png << ": " << error;
        return {};
    }
    const std::size_t i = (static_cast<std::size_t>(h / 2) * w + w / 2) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

GameRun RunFixture(const std::string& dir, bool preview) {
    const std::string assets = std::string(IRONSTRIDE_SOURCE_DIR) + "/tests/view/fixtures/assets";
    std::vector<std::string> args = {"--headless",
                                     "--assets",
                                     assets,
                                     "--scene",
                                     "Preview",
                                     "--frames",
                                     "4",
                                     "--fixed-dt",
                                     "0.05",
                                     "--width",
                                     "320",
                                     "--height",
                                     "480",
                                     "--screenshot",
                                     dir + "/shot.png",
                                     "--screenshot-at",
                                     "3",
                                     "--trace",
                                     dir + "/trace.txt",
                                     "--data-dir",
                                     dir + "/data"};
    if (preview) args.push_back("--preview");
    return RunGame(args);
}

} // namespace

TEST(Preview, DrawsTheScenePreviewedAndUnstarted) {
    std::string dir = TempDir("view-preview");
    GameRun run = RunFixture(dir, true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto [r, g, b] = CentrePixel(dir + "/shot.png");
    EXPECT_GT(r, 150) << "the cube under the preset's red light";
    EXPECT_LT(g, r / 2);
    EXPECT_LT(b, r / 2);
    EXPECT_EQ(ReadFile(dir + "/trace.txt"), "");
}

TEST(Preview, PlayLeavesThePresetsAloneAndStartsTheScene) {
    std::string dir = TempDir("view-play");
    GameRun run = RunFixture(dir, false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto [r, g, b] = CentrePixel(dir + "/shot.png");
    EXPECT_LT(r, b) << "the rig has followed its target and looks at the sky, not the cube";
}
