// Label collection without a window (the no-render mode).
#include "platform/overlay/overlay.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// Queues the same three labels on each frame it is enabled, of which only the first has both text
// and a positive size. The other two give the size check in the first test something to reject.
struct Labeller : Component {
    void OnFrame() override {
        Overlay::Label("1.2 (60 fps)", Vec2(0, 1920), 38, Color(0.5f, 0.5f, 0.5f, 1));
        Overlay::Label("", Vec2(0, 0), 20, Color(1));    // nothing to draw
        Overlay::Label("zero", Vec2(0, 0), 0, Color(1)); // no size
    }
};
} // namespace

TEST(OverlayLabels, EachPassTakesThisFramesLabelsAndDropsThemWithoutAWindow) {
    Scene scene;
    OverlayModule& overlay = scene.Module<OverlayModule>();
    Labeller* labeller = scene.CreateObject("FPS")->AddComponent<Labeller>();
    scene.Step(1.0f / 60);
    ASSERT_EQ(overlay.lastLabels().size(), 1u) << "empty text and non-positive sizes are skipped";
    // This refers into the module's own list, so it is read before the next Step, which replaces
    // that list's contents.
    const OverlayLabel& l = overlay.lastLabels()[0];
    EXPECT_EQ(l.text, "1.2 (60 fps)");
    EXPECT_EQ(l.min, Vec2(0, 1920));
    EXPECT_EQ(l.fontSize, 38);
    EXPECT_EQ(l.align, TextAlign::Left);
    EXPECT_EQ(l.verticalAlign, TextVerticalAlign::Top);
    EXPECT_TRUE(overlay.Errors().empty()) << "no window: nothing to set up, nothing failed";

    // Immediate mode: a label lives for the one pass after it was queued.
    labeller->SetEnabled(false);
    // A disabled component gets no OnFrame, so nothing is queued and this pass must replace the
    // earlier label with an empty list.
    scene.Step(1.0f / 60);
    EXPECT_TRUE(overlay.lastLabels().empty());
}

TEST(OverlayLabels, ASceneWithoutTheModuleDropsLabelsAndGainsNoModule) {
    Scene scene;
    scene.CreateObject("FPS")->AddComponent<Labeller>();
    scene.Step(1.0f / 60);
    // FindModule only looks, whereas Module would add the missing module and defeat the check.
    EXPECT_EQ(scene.FindModule<OverlayModule>(), nullptr);
}

TEST(OverlayLabels, TheInspectorModelRefreshesOnlyWhileOpen) {
    Scene scene;
    OverlayModule& overlay = scene.Module<OverlayModule>();
    scene.CreateObject("Mech");
    scene.Step(1.0f / 60);
    // Mech already exists and a frame has run, so an empty list shows that the closed inspector
    // did not collect it.
    EXPECT_TRUE(overlay.inspector().objects().empty());
    overlay.SetInspectorOpen(true);
    scene.Step(1.0f / 60);
    EXPECT_EQ(overlay.inspector().ObjectsText(), "Mech\n");
}
