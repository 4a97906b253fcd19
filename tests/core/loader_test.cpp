// The loading bar follows the clock.
#include "core/loader_feature.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <future>

using game::LoaderLogic;
using game::LoaderSettings;

TEST(Loader, BarFillsOverSpeedLoadingSeconds) {
    struct Case {
        float now, value;
    };
    // speedLoading 5, started at t = 10.
    for (Case c : {Case{10, 0}, Case{12.5f, 0.5f}, Case{15, 1}, Case{20, 2}})
        EXPECT_FLOAT_EQ(LoaderLogic::Progress(10, 15, c.now), c.value) << c.now;
    EXPECT_FLOAT_EQ(LoaderLogic::Progress(10, 10, 10), 1); // an empty window reads full, not NaN
}

TEST(Loader, LoadingTimesOfZeroOrLessAreRejected) {
    LoaderSettings s;
    EXPECT_EQ(s.Problem(), "");
    for (float bad : {0.0f, -1.0f}) {
        s.speedLoading = bad;
        EXPECT_NE(s.Problem().find("/speedLoading"), std::string::npos) << bad;
    }
}

// The routine writes the bar from the clock in every frame of a load that takes its time. The load
// is held on its worker thread inside the scene's parse (the scene refers to an asset of a kind only
// this test loads, whose loader waits for the test), so the frames in between are the test's.
TEST(Loader, TheBarFollowsTheClockWhileTheGameSceneIsStillLoading) {
    support::TempFolder folder("loader");
    folder.Write("scenes/Game.json", R"({"$type": "Scene", "objects": [{"name": "Held", "components": [
        {"$type": "LoaderFeature", "Settings": "held.json"}]}]})");
    folder.Write("held.json", R"({"$type": "LoaderSettings", "iconLoader": "held.gate"})");
    folder.Write("held.gate", "");
    ASSERT_TRUE(platform::AssetDatabase::Default().AddRoot(folder.path()));
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    platform::AssetDatabase::RegisterLoader<platform::Asset>(
        ".gate", [gate](const platform::LoadRequest&, std::string&) {
            gate.wait();
            return std::make_shared<platform::Asset>();
        });

    platform::Scene scene;
    scene.time().fixedFrameDuration = 0.25f;
    platform::Object* loader = scene.CreateObject("Loader");
    platform::Object* screen = scene.CreateObject("Screen", loader);
    auto* view = screen->AddComponent<game::LoaderView>();
    view->progressBar = screen->AddComponent<platform::UISlider>();
    auto settings = std::make_shared<LoaderSettings>(); // speedLoading 5
    auto* feature = loader->AddComponent<game::LoaderFeature>();
    feature->Settings = settings;
    feature->View = view;
    loader->AddComponent<LoaderLogic>();
    // Opened before the scene goes, whatever fails below: the scene's end waits for the worker.
    struct Release {
        std::promise<void>& open;
        ~Release() { open.set_value(); }
    } release{open};

    // Frame k runs k quarter-seconds after the first: 0, 0.5 after 2.5 s, full from 5 s on.
    std::vector<float> bar;
    for (int frame = 0; frame <= 24; ++frame) {
        scene.Step(0);
        bar.push_back(view->progressBar->value);
    }
    EXPECT_FLOAT_EQ(bar[0], 0);
    EXPECT_FLOAT_EQ(bar[1], 0.05f);
    EXPECT_FLOAT_EQ(bar[10], 0.5f);
    EXPECT_GE(bar[20], 1.0f);
    EXPECT_GE(bar[24], 1.0f);
    EXPECT_TRUE(screen->activeSelf());
}
