// The frame-rate overlay's text, size and smoothing, read from the overlay's queued labels.
#include "platform/app/application.h"
#include "platform/overlay/overlay.h"
#include "platform/reflect/json.h"
#include "platform/render/render_components.h"
#include "view/fps_display.h"

#include <gtest/gtest.h>

using game::FPSDisplay;

// The rate is the reciprocal of the frame time, rounded: 0.04 s reads 25, and 0.3 s gives 3.33 and
// reads 3. A frame time of 0 has no reciprocal and must read 0.
TEST(FPSDisplay, TextIsTheVersionAndTheRoundedRate) {
    struct Case {
        const char* version;
        float deltaTime;
        const char* text;
    } cases[] = {
        {"1.2", 1.0f / 60, "1.2 (60 fps)"},
        {"1.2", 2, "1.2 (1 fps)"}, // halves round away from zero: 0.5 reads 1
        {"0.1.0", 0.04f, "0.1.0 (25 fps)"},
        {"0.1.0", 0.3f, "0.1.0 (3 fps)"},
        {"v{1}", 0.5f, "v{1} (2 fps)"}, // the version is text, not part of the format
        {"0.1.0", 0, "0.1.0 (0 fps)"},  // before any frame time is known
    };
    for (const auto& c : cases)
        EXPECT_EQ(FPSDisplay::Text(c.version, c.deltaTime), c.text);
}

// The size is cut down to a whole pixel, not rounded: 1920 gives 38.4 and 720 gives 14.4, but 49
// gives 0.98 and still reads 0.
TEST(FPSDisplay, FontSizeIsTwoPercentOfTheScreenHeightInWholePixels) {
    EXPECT_EQ(FPSDisplay::FontSize(1920), 38);
    EXPECT_EQ(FPSDisplay::FontSize(720), 14);
    EXPECT_EQ(FPSDisplay::FontSize(49), 0);
}

namespace {
// A scene holding one FPSDisplay, set up from JSON. The steps pass 0 as their time, so the frame
// length the tests count on is the fixed 0.02 s set here.
struct OverlayScene {
    platform::Scene scene;
    FPSDisplay* display;
    explicit OverlayScene(bool show) {
        scene.time().fixedFrameDuration = 1.0f / 50;
        // The label's expected rectangle and its font size of 38 both follow from this size.
        scene.Module<platform::RenderModule>().SetScreenSize(1080, 1920);
        scene.Module<platform::OverlayModule>();
        platform::Object* o = scene.CreateObject("FPS");
        display = o->AddComponent<FPSDisplay>();
        std::string error;
        EXPECT_TRUE(platform::FromJson(std::string(R"({"show": )") + (show ? "true" : "false") +
                                           R"(, "colorFPS": [1, 0, 0, 1]})",
                                       *display, &error))
            << error;
    }
    const std::vector<platform::OverlayLabel>& labels() {
        return scene.Module<platform::OverlayModule>().lastLabels();
    }
    // Reads the component's private-to-the-test state through its reflected offset, so it relies
    // on a registered float field named deltaTime.
    float smoothed() const {
        const platform::FieldInfo* f = platform::TypeOf<FPSDisplay>().FindField("deltaTime");
        return *reinterpret_cast<const float*>(reinterpret_cast<const char*>(display) + f->offset);
    }
};
} // namespace

TEST(FPSDisplay, DrawsTheTopStripOfTheScreenInItsColour) {
    OverlayScene world(true);
    world.scene.Step(0);
    ASSERT_EQ(world.labels().size(), 1u);
    const platform::OverlayLabel& label = world.labels()[0];
    EXPECT_EQ(label.text, platform::Application::Version() + " (500 fps)"); // 0.1 x 0.02 s after one frame
    EXPECT_EQ(label.fontSize, 38);
    // y grows upwards: the strip is one font size high and ends at the screen's top edge.
    EXPECT_EQ(label.min, platform::Vec2(0, 1920 - 38));
    EXPECT_EQ(label.max, platform::Vec2(1080, 1920));
    EXPECT_EQ(label.color, platform::Color(1, 0, 0, 1));
    EXPECT_EQ(label.align, platform::TextAlign::Left);
    EXPECT_EQ(label.verticalAlign, platform::TextVerticalAlign::Top);
    // Each frame leaves 0.9 of the gap to 0.02 s, so after 101 frames about 0.00002 of it remains
    // and the text has settled at 50.
    for (int i = 0; i < 100; ++i)
        world.scene.Step(0);
    EXPECT_EQ(world.labels()[0].text, platform::Application::Version() + " (50 fps)");
}

TEST(FPSDisplay, HiddenDrawsNothingButStillSmooths) {
    OverlayScene world(false);
    for (int i = 0; i < 3; ++i)
        world.scene.Step(0);
    EXPECT_TRUE(world.labels().empty());
    // Smoothing starts from 0, so three frames give 0.02 x (1 - 0.729) = 0.00542.
    EXPECT_NEAR(world.smoothed(), 0.02f * (1 - 0.9f * 0.9f * 0.9f), 1e-6f);
}
