// Input sampled by the scene's frame loop.
#include "platform/input/input_module.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// Notes the scene's own frame number whenever a press is visible from inside OnFrame, which shows
// that input is sampled before components run.
struct PointerWatcher : Component {
    std::vector<int> downFrames;
    void OnFrame() override {
        if (scene().Module<InputModule>().input().GetPointerDown())
            downFrames.push_back(scene().time().frameCount);
    }
};
} // namespace

TEST(InputModule, ScriptFramesAreSceneFramesAndTheAttachedInputOutlivesTheScene) {
    Input input; // the application's: script and recording survive scene loads
    input.SetScript({{1, PointerPhase::Down, {0.5f, 0.5f}},
                     {2, PointerPhase::Up, {0.5f, 0.5f}},
                     {4, PointerPhase::Down, {0.25f, 0.75f}}});
    std::vector<int> firstScene;
    {
        Scene scene;
        scene.time().fixedFrameDuration = 0.1f;
        scene.Module<InputModule>().Attach(&input);
        scene.Module<InputModule>().SetScreenSize(200, 100);
        auto* watcher = scene.CreateObject("w")->AddComponent<PointerWatcher>();
        for (int i = 0; i < 3; ++i)
            scene.Step(0.1f);
        // Copied out because the watcher belongs to the scene, which is destroyed at the end of
        // this block.
        firstScene = watcher->downFrames;
    }
    EXPECT_EQ(firstScene, (std::vector<int>{1})) << "the line for frame 1 acts in the first frame";
    // Three steps reached frame 3, so the Down for frame 4 is still waiting.
    EXPECT_TRUE(input.ScriptPending());

    Scene next; // frame numbers start again; the script's frame 4 has already passed by then
    next.Module<InputModule>().Attach(&input);
    next.Module<InputModule>().SetScreenSize(200, 100);
    next.Step(0.1f);
    EXPECT_FALSE(input.GetPointerDown());
    // Three more steps bring the new scene to its own frame 4, where the remaining Down fires.
    for (int i = 0; i < 3; ++i)
        next.Step(0.1f);
    EXPECT_TRUE(input.GetPointerDown());
    // The fractions are scaled by the 200 by 100 screen: 0.25 * 200 = 50 and 0.75 * 100 = 75.
    EXPECT_EQ(input.PointerPosition(), Vec2(50, 75));
}
