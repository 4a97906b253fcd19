/*
 * Checks the UI rectangle arithmetic against hand-worked numbers: one rect inside its parent,
 * nested elements with scale, the canvas scale factor and a horizontal row of children. Layout
 * builds the inputs and ExpectRect compares the resulting corners, with a case name or label as
 * the failure message. Y grows upwards, so min is the bottom-left corner and an upper alignment
 * sits against max.y. The tests share no state and can run in any order.
 */
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The pivot may be left out where anchors and offsets alone decide the expected rect. It matters
// once a test reads the anchored position, resizes through the size delta or scales an element.
RectLayout Layout(Vec2 aMin, Vec2 aMax, Vec2 oMin, Vec2 oMax, Vec2 pivot = Vec2(0.5f)) {
    RectLayout l;
    l.anchorMin = aMin;
    l.anchorMax = aMax;
    l.offsetMin = oMin;
    l.offsetMax = oMax;
    l.pivot = pivot;
    return l;
}

// Non-fatal checks, so one failing case reports each wrong edge and the remaining cases still run.
void ExpectRect(const Rect& r, Vec2 min, Vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-4f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-4f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-4f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-4f) << what;
}

} // namespace

TEST(UILayout, AnchorsAndOffsetsInsideAParent) {
    // Each edge is parent min + anchor * parent size + offset. "stretch with margins" gives x from
    // 100 + 0 * 400 + 10 = 110 to 100 + 1 * 400 - 30 = 470. The offset origin and unequal sides
    // expose a dropped parent min or swapped axes.
    const Rect parent{{100, 50}, {500, 250}}; // 400 x 200, not at the origin
    struct Case {
        const char* name;
        RectLayout layout;
        Vec2 min, max;
    };
    // Equal anchors pin a fixed-size rect to one point, with the offsets giving its size; anchors
    // apart make it stretch with the parent. The default layout is centred on (300, 150) and
    // reaches 50 each way.
    const Case cases[] = {
        {"stretch", RectLayout::Stretch(), {100, 50}, {500, 250}},
        {"stretch with margins", Layout({0, 0}, {1, 1}, {10, 20}, {-30, -40}), {110, 70}, {470, 210}},
        {"centred 100x100 default", RectLayout{}, {250, 100}, {350, 200}},
        {"bottom-left corner", Layout({0, 0}, {0, 0}, {0, 0}, {80, 40}), {100, 50}, {180, 90}},
        {"top-right corner", Layout({1, 1}, {1, 1}, {-80, -40}, {0, 0}), {420, 210}, {500, 250}},
        {"top strip", Layout({0, 1}, {1, 1}, {0, -30}, {0, 0}), {100, 220}, {500, 250}},
        {"right half", Layout({0.5f, 0}, {1, 1}, {0, 0}, {0, 0}), {300, 50}, {500, 250}},
        {"fill bar at 25%", Layout({0, 0}, {0.25f, 1}, {0, 0}, {0, 0}), {100, 50}, {200, 250}},
    };
    for (const Case& c : cases)
        ExpectRect(LayoutRect(parent, c.layout), c.min, c.max, c.name);
}

TEST(UILayout, SizeDeltaAndAnchoredPositionAreTheDerivedView) {
    // Anchors apart on both axes and an off-centre pivot, so size delta and real size differ. The
    // size delta is offsetMax - offsetMin: 30 + 10 = 40 and 40 + 20 = 60.
    RectLayout l = Layout({0.2f, 0.2f}, {0.6f, 0.4f}, {-10, -20}, {30, 40}, {0.25f, 1.0f});
    EXPECT_EQ(l.SizeDelta(), Vec2(40, 60));
    EXPECT_EQ(l.AnchoredPosition(), Vec2(0, 40)); // offsetMin + size * pivot

    const Rect parent{{0, 0}, {1000, 1000}};
    Rect before = LayoutRect(parent, l);
    // The pivot as a point in the parent: the rect runs from (190, 180) to (630, 440), so it lies
    // at 190 + 440 * 0.25 = 300 and 180 + 260 * 1 = 440.
    Vec2 pivotBefore = before.min + before.Size() * l.pivot;

    l.SetSizeDelta({0, 0}); // the pivot stays put, the rect shrinks onto the anchors' span
    EXPECT_EQ(l.AnchoredPosition(), Vec2(0, 40));
    Rect shrunk = LayoutRect(parent, l);
    // With no size delta only the anchor span is left: (0.6 - 0.2) * 1000 = 400 wide and (0.4 -
    // 0.2) * 1000 = 200 high.
    EXPECT_NEAR(shrunk.Size().x, 400, 1e-3f);
    EXPECT_NEAR(shrunk.Size().y, 200, 1e-3f);
    EXPECT_NEAR((shrunk.min + shrunk.Size() * l.pivot).y, pivotBefore.y, 1e-3f);

    l.SetAnchoredPosition({5, -5}); // moves without resizing
    EXPECT_EQ(l.SizeDelta(), Vec2(0, 0));
    EXPECT_EQ(l.AnchoredPosition(), Vec2(5, -5));
}

TEST(UILayout, NestedRectsWithScaleAboutThePivot) {
    // A 1000x500 screen at scale 2: the canvas is 500x250 units.
    PlacedRect canvas = PlaceCanvas({1000, 500}, 2.0f);
    // The local rect is in canvas units and the screen rect in pixels. Each placed rect is passed
    // on as the parent of the next, which is how scale accumulates down the tree.
    ExpectRect(canvas.local, {0, 0}, {500, 250}, "canvas units");
    ExpectRect(canvas.screen, {0, 0}, {1000, 500}, "canvas on screen");

    // Panel: right half of the canvas, inset 10 units.
    PlacedRect panel = PlaceChild(canvas, Layout({0.5f, 0}, {1, 1}, {10, 10}, {-10, -10}));
    // In units the panel spans x 250 + 10 to 500 - 10 and y 10 to 240; doubling gives the pixels.
    ExpectRect(panel.screen, {520, 20}, {980, 480}, "panel");

    // Button: 40x20 units at the panel's bottom-left, pivot at its own bottom-left.
    PlacedRect button = PlaceChild(panel, Layout({0, 0}, {0, 0}, {5, 5}, {45, 25}, {0, 0}));
    // Offsets are in units, so they double before being added to the panel's corner: 520 + 5 * 2 =
    // 530 and 520 + 45 * 2 = 610.
    ExpectRect(button.screen, {530, 30}, {610, 70}, "button in panel");

    // The panel scaled by half about its centre takes its children with it.
    PlacedRect halfPanel = PlaceChild(canvas, Layout({0.5f, 0}, {1, 1}, {10, 10}, {-10, -10}), Vec2(0.5f));
    // The panel's centre (750, 250) stays put while its 460 pixel sides halve, leaving 115 on
    // either side.
    ExpectRect(halfPanel.screen, {635, 135}, {865, 365}, "half panel");
    PlacedRect halfButton = PlaceChild(halfPanel, Layout({0, 0}, {0, 0}, {5, 5}, {45, 25}, {0, 0}));
    // The combined scale is 2 * 0.5 = 1, so here one unit is one pixel: 635 + 5 = 640 and 635 + 45
    // = 680.
    ExpectRect(halfButton.screen, {640, 140}, {680, 160}, "button in half panel");

    // A progress fill scaled to 0.25 in x about a left pivot keeps its left edge.
    PlacedRect fill = PlaceChild(panel, Layout({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0.5f}), {0.25f, 1});
    // The width becomes 460 * 0.25 = 115, measured from the fixed left edge at 520.
    ExpectRect(fill.screen, {520, 20}, {635, 480}, "fill");

    // A mirrored element still reports min <= max.
    PlacedRect mirrored = PlaceChild(canvas, Layout({0, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 0}), {-1, 1});
    ExpectRect(mirrored.screen, {-20, 0}, {0, 20}, "mirrored");
}

TEST(UILayout, CanvasScaleFactor) {
    using Mode = CanvasScaling::Mode;
    struct Case {
        const char* name;
        CanvasScaling scaling;
        Vec2 screen;
        float expected;
    };
    // The last scaling value is the match: 0 follows the width ratio, 1 the height ratio, and 7 is
    // clamped to 1. Between them the ratios blend as logarithms, so double width and half height
    // cancel to 1, where a plain average would give 1.25. A zero factor, reference or screen falls
    // back to 1.
    const Case cases[] = {
        {"constant", {Mode::ConstantPixelSize, 1.5f, {800, 600}, 0}, {1920, 1080}, 1.5f},
        {"constant, bad factor", {Mode::ConstantPixelSize, 0.0f, {800, 600}, 0}, {1920, 1080}, 1.0f},
        {"reference size", {Mode::ScaleWithScreenSize, 1, {1080, 1920}, 0}, {1080, 1920}, 1.0f},
        {"match width", {Mode::ScaleWithScreenSize, 1, {1080, 1920}, 0}, {540, 1920}, 0.5f},
        {"match height", {Mode::ScaleWithScreenSize, 1, {1080, 1920}, 1}, {540, 3840}, 2.0f},
        {"half way, log blend", {Mode::ScaleWithScreenSize, 1, {1000, 1000}, 0.5f}, {2000, 500}, 1.0f},
        {"half way, both doubled", {Mode::ScaleWithScreenSize, 1, {1000, 1000}, 0.5f}, {2000, 2000}, 2.0f},
        {"match clamped", {Mode::ScaleWithScreenSize, 1, {1000, 1000}, 7}, {500, 3000}, 3.0f},
        {"zero reference", {Mode::ScaleWithScreenSize, 1, {0, 1000}, 0}, {500, 3000}, 1.0f},
        {"minimised screen", {Mode::ScaleWithScreenSize, 1, {1000, 1000}, 0}, {0, 0}, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasScaleFactor(c.scaling, c.screen), c.expected, 1e-5f) << c.name;
}

TEST(UILayout, HorizontalGroup) {
    const Rect parent{{0, 0}, {300, 100}};
    const std::vector<Vec2> sizes = {{40, 20}, {60, 30}};
    // All four paddings differ, so a mixed-up side shifts the expected rects.
    auto group = [](bool controlW, bool controlH, bool expandW, bool expandH, TextAlignment a) {
        HorizontalLayout g;
        g.paddingLeft = 10;
        g.paddingRight = 20;
        g.paddingTop = 5;
        g.paddingBottom = 15;
        g.spacing = 10;
        g.childAlignment = a;
        g.controlChildWidth = controlW;
        g.controlChildHeight = controlH;
        g.forceExpandWidth = expandW;
        g.forceExpandHeight = expandH;
        return g;
    };
    using A = TextAlignment;
    struct Case {
        const char* name;
        HorizontalLayout g;
        // One rect per child, in the order of sizes. Packed children take 40 + 10 + 60 = 110, so
        // lower right starts at 280 - 110 = 170 and middle centre at 10 + (270 - 110) / 2 = 90.
        // Expanded slots are equal whatever the preferred sizes; a child keeping its own width is
        // aligned inside its slot, the first at 10 + (130 - 40) / 2 = 55.
        std::vector<Rect> rects;
    };
    // Padded area: x 10..280 (270 wide), y 15..95 (80 high); two expanded slots of 130 with a 10 gap.
    const Case cases[] = {
        {"own sizes, packed, upper left",
         group(false, false, false, false, A::UpperLeft),
         {{{10, 75}, {50, 95}}, {{60, 65}, {120, 95}}}},
        {"own sizes, packed, lower right",
         group(false, false, false, false, A::LowerRight),
         {{{170, 15}, {210, 35}}, {{220, 15}, {280, 45}}}},
        {"own sizes, packed, middle centre",
         group(false, false, false, false, A::MiddleCenter),
         {{{90, 45}, {130, 65}}, {{140, 40}, {200, 70}}}},
        {"own sizes in expanded slots, centred",
         group(false, false, true, false, A::MiddleCenter),
         {{{55, 45}, {95, 65}}, {{185, 40}, {245, 70}}}},
        {"controlled and expanded: equal cells",
         group(true, true, true, true, A::UpperLeft),
         {{{10, 15}, {140, 95}}, {{150, 15}, {280, 95}}}},
        {"controlled, not expanded: preferred sizes",
         group(true, true, false, false, A::LowerLeft),
         {{{10, 15}, {50, 35}}, {{60, 15}, {120, 45}}}},
    };
    for (const Case& c : cases) {
        std::vector<Rect> rects = LayoutHorizontal(parent, c.g, sizes);
        // Fatal, because the loop below indexes both lists by the same i.
        ASSERT_EQ(rects.size(), c.rects.size()) << c.name;
        for (std::size_t i = 0; i < rects.size(); ++i)
            ExpectRect(rects[i], c.rects[i].min, c.rects[i].max,
                       std::string(c.name) + " child " + std::to_string(i));
    }
    EXPECT_TRUE(LayoutHorizontal(parent, HorizontalLayout{}, {}).empty());
    // Padding wider than the parent leaves zero-width cells, not inverted rects.
    HorizontalLayout tight = group(true, true, true, true, A::UpperLeft);
    // Padding now takes 400 + 20 of a parent 300 wide, so the space left for cells would be
    // negative.
    tight.paddingLeft = 400;
    for (const Rect& r : LayoutHorizontal(parent, tight, sizes))
        EXPECT_GE(r.max.x, r.min.x);
}
