// The screens as laid out on a typical phone (2340 x 1080 pixels at 420 pixels per inch, landscape):
// every button is at least 9 mm on each side and takes the touch at its centre, and every text is
// at least 12 density-independent points (31.5 pixels at that density).
#include "screens_phases.h"

#include "platform/ui/ui_components.h"

#include <gtest/gtest.h>

using namespace screens_test;

namespace {

constexpr float PhoneWidth = 2340, PhoneHeight = 1080, PhoneDpi = 420;
constexpr float MinTargetMm = 9;
constexpr float MinTextPixels = 12 * PhoneDpi / 160;

float Millimetres(float pixels) {
    return pixels / PhoneDpi * 25.4f;
}

bool UnderScreenCanvas(platform::Object& o, platform::Object* canvas) {
    return o.IsChildOf(canvas) && o.activeInHierarchy() && !o.destroyMarked();
}

TEST(ScreensOnAPhone, ButtonsAreNineMillimetresAndTakeTheirTouchesAndTextsAreReadable) {
    ScreensWorld w;
    ASSERT_TRUE(w.canvas) << w.loadError;
    platform::UIFrame frame;
    std::vector<platform::UIElementId> hits;
    int buttonsSeen = 0, textsSeen = 0;
    for (const Phase& phase : PlayerPhases()) {
        phase.enter(w);
        w.world.Step();
        if (phase.name == "playing") ShowAllHints(w); // the hints must never cover the restart button
        platform::BuildUIFrame(w.world.scene, {PhoneWidth, PhoneHeight}, frame);
        for (platform::UIButton* button : w.world.scene.FindAll<platform::UIButton>()) {
            if (!UnderScreenCanvas(button->object(), w.canvas)) continue;
            // The cockpit's own layer is checked by the cockpit; here only the screens' buttons.
            if (button->object().IsChildOf(&CockpitUISystem::Instance->object())) continue;
            ++buttonsSeen;
            const std::string where = phase.name + ": " + button->object().name();
            auto* rect = button->GetComponent<platform::UIRect>();
            ASSERT_TRUE(rect) << where;
            platform::Rect r = rect->screenRect();
            EXPECT_GE(Millimetres(r.Size().x), MinTargetMm) << where;
            EXPECT_GE(Millimetres(r.Size().y), MinTargetMm) << where;
            platform::UIRaycast(frame.hitTargets, r.Center(), hits);
            ASSERT_FALSE(hits.empty()) << where;
            platform::UIGraphic* top = platform::UIGraphicOf(hits[0]);
            ASSERT_TRUE(top) << where;
            EXPECT_TRUE(&top->object() == &button->object() || top->object().IsChildOf(&button->object()))
                << where << " is covered by " << top->object().name();
        }
        for (platform::UIText* text : w.world.scene.FindAll<platform::UIText>()) {
            if (!UnderScreenCanvas(text->object(), w.canvas)) continue;
            ++textsSeen;
            float scale = w.canvas->GetComponent<platform::Canvas>()->appliedScale();
            EXPECT_GE(text->fontSize * scale, MinTextPixels) << phase.name << ": " << text->object().name();
            EXPECT_FALSE(text->raycastTarget) << phase.name << ": " << text->object().name();
        }
    }
    EXPECT_GE(buttonsSeen, 10);
    EXPECT_GE(textsSeen, 20);
}

} // namespace
