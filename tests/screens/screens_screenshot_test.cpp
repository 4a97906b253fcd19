// Each screen drawn by the real renderer offscreen, saved as a PNG for a person to look at
// (build/screenshots/screens/), and its primary button found in the pixels.
#include "screens_phases.h"

#include "platform/assets/asset_database.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_draw.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace screens_test;

namespace {

// The primary buttons' amber, as the views paint it.
bool Amber(platform::Color c) {
    return c.x > 0.9f && c.y > 0.6f && c.y < 0.78f && c.z < 0.25f;
}

struct Shot {
    int width, height;
};

TEST(ScreensScreenshots, EveryScreenIsDrawnAndSaved) {
    // The UI draws sprites from the default database: the painted icons live in the build's assets.
    platform::AssetDatabase::Default().AddRoot(IRONSTRIDE_BINARY_DIR "/assets");
    spine_test::Capture capture;
    for (Shot size : {Shot{1280, 720}, Shot{1560, 720}, Shot{2340, 1080}, Shot{2048, 1536}}) {
        std::string error;
        auto window = platform::Window::Create({size.width, size.height, true, "screens"}, &error);
        ASSERT_TRUE(window) << "headless GL context could not be made: " << error;
        auto renderer = platform::Renderer::Create(*window, {}, &error);
        ASSERT_TRUE(renderer) << error;
        ScreensWorld w;
        ASSERT_TRUE(w.canvas) << w.loadError;
        auto& render = w.world.scene.Module<platform::RenderModule>();
        render.Attach(renderer.get(), window.get());
        render.SetScreenSize(size.width, size.height);
        w.world.scene.Module<platform::UIRenderModule>();
        platform::Object* camera = w.world.scene.CreateObject("Camera");
        camera->AddComponent<platform::Camera>();
        camera->transform().SetPosition({0, 4, -10});

        std::filesystem::path folder =
            std::filesystem::path(IRONSTRIDE_BINARY_DIR) / "screenshots" / "screens";
        std::filesystem::create_directories(folder);
        for (const Phase& phase : PlayerPhases()) {
            phase.enter(w);
            w.world.Step(2); // a hidden view goes at the end of its frame, which still draws it
            std::string name =
                phase.name + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
            ASSERT_TRUE(window->SaveScreenshot((folder / (name + ".png")).string(), &error)) << error;

            platform::UIButton* primary = nullptr;
            if (auto* v = w.View<LevelStartUISystem>()) primary = v->ButtonStart.Get();
            if (auto* v = w.View<LevelCompleteUISystem>()) primary = v->ButtonContinue.Get();
            if (auto* v = w.View<LevelFailUISystem>()) primary = v->ButtonReplay.Get();
            if (!primary) continue;
            // A point of the button's face away from its icon and label.
            platform::Rect r = primary->GetComponent<platform::UIRect>()->screenRect();
            platform::PixelImage image = window->ReadPixels();
            platform::Color c = image.PixelBottomUp(int(r.min.x + 6), int(r.min.y + 6));
            EXPECT_TRUE(Amber(c)) << name << ": " << c.x << " " << c.y << " " << c.z;
            window->SwapBuffers();
        }
    }
    EXPECT_TRUE(capture.errors.empty()) << capture.errors.front();
}

} // namespace
