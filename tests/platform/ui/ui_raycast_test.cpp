#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <map>

using namespace platform;

TEST(UIRaycast, TopmostFirstHonouringRaycastTarget) {
    // Draw order: background (1), button (2) with its label (3, not a target), a popup (4) over the
    // right half, and a disabled overlay (5) that draws on top of everything but lets touches through.
    const std::vector<UIHitTarget> drawn = {
        {1, {{0, 0}, {100, 100}}, true},  {2, {{10, 10}, {60, 40}}, true},  {3, {{12, 12}, {58, 38}}, false},
        {4, {{50, 0}, {100, 100}}, true}, {5, {{0, 0}, {100, 100}}, false},
    };
    struct Case {
        Vec2 point;
        std::vector<UIElementId> hits;
    };
    const Case cases[] = {
        {{30, 20}, {2, 1}},                                        // label skipped, button over background
        {{55, 20}, {4, 2, 1}},                                     // the popup covers the button's right end
        {{80, 80}, {4, 1}},    {{5, 95}, {1}}, {{60, 40}, {4, 1}}, // the button's max edge is outside it
        {{10, 10}, {2, 1}},                                        // its min edge is inside
        {{100, 50}, {}},                                           // right of everything
        {{-1, 50}, {}},
    };
    std::vector<UIElementId> hits{99}; // stale content must be cleared
    for (const Case& c : cases) {
        UIRaycast(drawn, c.point, hits);
        EXPECT_EQ(hits, c.hits) << c.point.x << "," << c.point.y;
        EXPECT_EQ(IsOverUI(drawn, c.point), !c.hits.empty()) << c.point.x << "," << c.point.y;
    }
}

namespace {

// A small element tree: a panel (10) holding a button (20) whose image (21) and label (22) are children.
// A separate image (30) has no handlers at all; 40 handles only Click.
struct Tree {
    std::map<UIElementId, UIElementId> parent{{20, 10}, {21, 20}, {22, 20}};
    std::map<UIElementId, std::vector<UIPointerEvent>> handles{
        {20, {UIPointerEvent::Down, UIPointerEvent::Up, UIPointerEvent::Click}},
        {10, {UIPointerEvent::Down}},
        {40, {UIPointerEvent::Click}}};

    UIElementId operator()(UIElementId id, UIPointerEvent e) const {
        for (; id != 0; id = parent.contains(id) ? parent.at(id) : 0) {
            auto it = handles.find(id);
            if (it != handles.end() && std::find(it->second.begin(), it->second.end(), e) != it->second.end())
                return id;
        }
        return 0;
    }
};

} // namespace

TEST(UIPointerRouter, PressReleaseAndClick) {
    const Tree tree;
    const UIPointerRouter::HandlerLookup lookup = std::cref(tree);
    struct Step {
        bool pressed, released;
        UIElementId hit;
        UIPointerRouter::Dispatch expected;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"tap on the button's image bubbles to the button",
         {{true, false, 21, {20, 0, 0}}, {false, true, 22, {0, 20, 20}}}},
        {"release elsewhere: up but no click",
         {{true, false, 21, {20, 0, 0}}, {false, true, 30, {0, 20, 0}}}},
        {"release over nothing: up but no click",
         {{true, false, 21, {20, 0, 0}}, {false, true, 0, {0, 20, 0}}}},
        {"press elsewhere, release on the button: nothing",
         {{true, false, 30, {0, 0, 0}}, {false, true, 20, {0, 0, 0}}}},
        {"the panel hears down only", {{true, false, 10, {10, 0, 0}}, {false, true, 10, {0, 10, 0}}}},
        {"click-only element is pressed without a down",
         {{true, false, 40, {0, 0, 0}}, {false, true, 40, {0, 40, 40}}}},
        {"press on empty space",
         {{true, false, 0, {0, 0, 0}}, {false, false, 20, {0, 0, 0}}, {false, true, 20, {0, 0, 0}}}},
        {"press and release in one frame", {{true, true, 20, {20, 20, 20}}}},
    };
    for (const Case& c : cases) {
        UIPointerRouter router;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            UIPointerRouter::Dispatch d = router.Update(s.pressed, s.released, s.hit, lookup);
            EXPECT_EQ(d.down, s.expected.down) << c.name << " step " << i;
            EXPECT_EQ(d.up, s.expected.up) << c.name << " step " << i;
            EXPECT_EQ(d.click, s.expected.click) << c.name << " step " << i;
        }
        EXPECT_EQ(router.Pressed(), 0u) << c.name;
    }
}

TEST(UIPointerRouter, CancelledPressHearsNoRelease) {
    const Tree tree;
    UIPointerRouter router;
    router.Update(true, false, 20, std::cref(tree));
    EXPECT_EQ(router.Pressed(), 20u);
    router.Cancel(); // the button was destroyed mid-press
    UIPointerRouter::Dispatch d = router.Update(false, true, 20, std::cref(tree));
    EXPECT_EQ(d.up, 0u);
    EXPECT_EQ(d.click, 0u);
}
