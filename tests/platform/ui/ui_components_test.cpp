// The UI components in a small scene, driven through the input module as a finger would.
#include "platform/input/input_module.h"
#include "platform/reflect/json.h"
#include "platform/ui/ui_components.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Anchors are fractions of the parent, offsets are canvas units added to them. With both anchors
// at (0, 0) the offsets are simply the rect's corners measured from the parent's lower-left
// corner.
RectLayout Anchored(Vec2 aMin, Vec2 aMax, Vec2 oMin, Vec2 oMax, Vec2 pivot = Vec2(0.5f)) {
    return {aMin, aMax, oMin, oMax, pivot};
}

// A 1000x500 screen; the canvas is authored at 500x250, so one canvas unit is two pixels.
struct UIScene {
    Scene scene;
    Object* canvasObj;
    Canvas* canvas;

    UIScene() {
        scene.time().fixedFrameDuration = 0.1f;
        // 1000 / 500 and 500 / 250 both give 2, so the canvas scale is the same whichever axis it
        // is taken from.
        scene.Module<InputModule>().SetScreenSize(1000, 500);
        canvasObj = scene.CreateObject("Canvas");
        canvas = canvasObj->AddComponent<Canvas>();
        canvas->referenceResolution = {500, 250};
        // Without this component no button in the scene would hear the pointer, and
        // UIEventSystem::Current() would have nothing to return.
        scene.CreateObject("EventSystem")->AddComponent<UIEventSystem>();
    }
    Input& input() { return scene.Module<InputModule>().input(); }

    // The layout is set before the element is handed back, so callers can add graphics or children
    // to it straight away.
    Object* Element(const char* name, Object* parent, const RectLayout& layout) {
        Object* o = scene.CreateObject(name, parent);
        o->AddComponent<UIRect>()->SetLayout(layout);
        return o;
    }
    // A 100x50-unit button centred at (cx, cy) canvas units, drawn by an image.
    UIButton* Button(const char* name, Vec2 centre, Object* parent = nullptr) {
        // Anchoring to the lower-left corner makes the centre absolute: a button at (100, 100)
        // spans (50, 75) to (150, 125) units.
        Object* o = Element(name, parent ? parent : canvasObj,
                            Anchored({0, 0}, {0, 0}, centre - Vec2(50, 25), centre + Vec2(50, 25)));
        // The image is the graphic a raycast finds; the button itself only receives what lands on
        // it or on its children.
        o->AddComponent<UIImage>();
        return o->AddComponent<UIButton>();
    }
    // One frame with a press or release at a canvas-unit position.
    void Frame(PointerPhase phase, Vec2 canvasUnits) {
        // The factor 2 has to match the canvas scale set up in the constructor: units (100, 100)
        // become pixel (200, 200). The event is pushed before the step so that this very frame
        // handles it.
        input().PushPointerPixels(phase, canvasUnits * 2.0f);
        scene.Step(0.1f);
    }
    void Frame() { scene.Step(0.1f); }
};

struct Counts {
    int down = 0, up = 0, click = 0;
    // The listeners capture this, so a Counts object must stay at its address, neither copied
    // elsewhere nor destroyed, while the button can still fire.
    void Listen(UIButton* b) {
        b->onPointerDown.AddListener([this] { ++down; });
        b->onPointerUp.AddListener([this] { ++up; });
        b->onClick.AddListener([this] { ++click; });
    }
    // Lets a whole triple be compared in one EXPECT_EQ, with the stream operator below printing
    // both sides when they differ.
    bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << "{down " << c.down << ", up " << c.up << ", click " << c.click << "}";
}

// Checks the four edges separately and without stopping, so one run shows every edge that is off,
// each labelled with the rect's name.
void ExpectRect(const Rect& r, Rect expected, const char* what) {
    EXPECT_NEAR(r.min.x, expected.min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, expected.min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, expected.max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, expected.max.y, 1e-3f) << what;
}

} // namespace

TEST(UIComponents, LayoutPassPlacesAndOrdersTheTree) {
    UIScene s;
    // In units the panel runs from 500 * 0.5 + 10 = 260 to 500 - 10 = 490 across and from 10 to
    // 240 up; doubled, that is the expected (520, 20) to (980, 480).
    Object* panel = s.Element("Panel", s.canvasObj, Anchored({0.5f, 0}, {1, 1}, {10, 10}, {-10, -10}));
    panel->AddComponent<UIImage>()->sprite = "images/panel.png";
    Object* plain = s.scene.CreateObject("Plain", panel); // no UIRect: covers its parent
    // The panel is 460 x 460 pixels around (750, 250). Scaled by half about its centre it is 230
    // wide, hence 635 to 865 and 135 to 365.
    plain->transform().SetLocalScale({0.5f, 0.5f, 1});
    auto* label = plain->AddComponent<UIText>();
    label->text = "Hello";
    label->fontSize = 20;
    Object* hidden = s.Element("Hidden", panel, RectLayout::Stretch());
    hidden->AddComponent<UIImage>();
    hidden->SetActive(false);

    Object* top = s.scene.CreateObject("Top");
    auto* topCanvas = top->AddComponent<Canvas>();
    // This canvas has no UIRect and no reference size, so its own image covers the full 1000 x 500
    // pixels; the higher sortOrder puts it after the first canvas.
    topCanvas->scaleMode = CanvasScaling::Mode::ConstantPixelSize;
    topCanvas->sortOrder = 1;
    top->AddComponent<UIImage>();
    s.canvas->sortOrder = 0;
    // Created after Top but sorted before it.
    UIFrame frame;
    // Lays out and collects directly, without stepping the scene, so the screen size is passed by
    // hand.
    BuildUIFrame(s.scene, {1000, 500}, frame);

    EXPECT_FLOAT_EQ(s.canvas->appliedScale(), 2.0f);
    ExpectRect(panel->GetComponent<UIRect>()->screenRect(), {{520, 20}, {980, 480}}, "panel");
    // Asserted rather than expected, because the lines below index the list up to 2.
    ASSERT_EQ(frame.drawItems.size(), 3u) << "the inactive child draws nothing";
    EXPECT_EQ(frame.drawItems[0].sprite, "images/panel.png");
    EXPECT_EQ(frame.drawItems[1].kind, UIDrawItem::Kind::Text);
    EXPECT_EQ(frame.drawItems[1].text, "Hello");
    ExpectRect(frame.drawItems[1].screen, {{635, 135}, {865, 365}}, "half-scale label");
    EXPECT_FLOAT_EQ(frame.drawItems[1].fontSize, 20.0f); // 20 units x canvas 2 x own scale 0.5
    ExpectRect(frame.drawItems[2].screen, {{0, 0}, {1000, 500}}, "the top canvas draws last");
    EXPECT_EQ(frame.hitTargets.size(), frame.drawItems.size());
    EXPECT_EQ(UIGraphicOf(frame.drawItems[1].element), label);
}

TEST(UIComponents, SliderFillAndHorizontalGroupDriveTheirRects) {
    UIScene s;
    // 200 x 20 units are 400 x 40 pixels, so a value of 0.25 leaves a fill 100 pixels wide, still
    // at the full height of 40.
    Object* bar = s.Element("Bar", s.canvasObj, Anchored({0, 0}, {0, 0}, {0, 0}, {200, 20}, {0, 0}));
    Object* fill = s.Element("Fill", bar, RectLayout::Stretch());
    auto* slider = bar->AddComponent<UISlider>();
    slider->fillRect = fill->GetComponent<UIRect>();
    slider->value = 0.25f;

    Object* row = s.Element("Row", s.canvasObj, Anchored({0, 0}, {0, 0}, {0, 100}, {300, 150}, {0, 0}));
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    // With the group controlling both sizes, the cells' default layouts don't matter. The row is
    // 300 units wide; less one gap of 10 and split in two, each active cell gets 145, or 290
    // pixels, and the second starts at 155 units, pixel 310.
    group->childControlWidth = group->childControlHeight = true;
    UIRect* cells[3];
    for (int i = 0; i < 3; ++i)
        cells[i] = s.Element("Cell", row, RectLayout{})->GetComponent<UIRect>();
    cells[1]->object().SetActive(false); // skipped: the other two share the row

    UIFrame frame;
    BuildUIFrame(s.scene, {1000, 500}, frame);
    ExpectRect(fill->GetComponent<UIRect>()->screenRect(), {{0, 0}, {100, 40}}, "fill at 25%");
    ExpectRect(cells[0]->screenRect(), {{0, 200}, {290, 300}}, "first cell");
    ExpectRect(cells[2]->screenRect(), {{310, 200}, {600, 300}}, "last cell");

    slider->value = 7; // shown clamped
    // Setting the value moves nothing by itself; the fill's rect changes when the next frame is
    // built.
    BuildUIFrame(s.scene, {1000, 500}, frame);
    ExpectRect(fill->GetComponent<UIRect>()->screenRect(), {{0, 0}, {400, 40}}, "fill clamped to 100%");
}

TEST(UIComponents, EventSystemRoutesPressReleaseAndClick) {
    struct Case {
        const char* name;
        Vec2 press, release;
        Counts expected;
    };
    // The release always reaches the button that took the press, but a click also needs the
    // release to land on it. A press that began elsewhere gives the button nothing, even when it
    // ends there.
    const Case cases[] = {
        {"tap on the button", {100, 100}, {120, 110}, {1, 1, 1}},
        {"press on it, release elsewhere", {100, 100}, {400, 200}, {1, 1, 0}},
        {"press elsewhere, release on it", {400, 200}, {100, 100}, {0, 0, 0}},
        {"press on its label (a raycast target child)", {60, 100}, {60, 100}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case keeps a press or a count from one case out of the next.
        UIScene s;
        UIButton* button = s.Button("Button", {100, 100});
        // The label covers the button's left half, x 50 to 100, so the press at x 60 hits the
        // label first and has to find its way up to the button.
        Object* label = s.Element("Label", &button->object(), Anchored({0, 0}, {0.5f, 1}, {0, 0}, {0, 0}));
        label->AddComponent<UIText>();
        Counts counts;
        counts.Listen(button);
        s.Frame(PointerPhase::Down, c.press);
        s.Frame(PointerPhase::Up, c.release);
        // A frame without input, so an event delivered late or twice would show in the counts.
        s.Frame();
        EXPECT_EQ(counts, c.expected) << c.name;
    }
}

TEST(UIComponents, TopmostTargetDecidesAndRaycastTargetOffPassesThrough) {
    UIScene s;
    UIButton* below = s.Button("Below", {100, 100});
    // Below spans x 50 to 150 and Above x 90 to 190, so x 120 lies in both and x 60 only in Below.
    UIButton* above = s.Button("Above", {140, 100}); // a later sibling overlapping its right half
    Object* glass = s.Element("Glass", s.canvasObj, RectLayout::Stretch());
    glass->AddComponent<UIImage>()->raycastTarget = false; // drawn over everything, never hit
    Counts belowCounts, aboveCounts;
    belowCounts.Listen(below);
    aboveCounts.Listen(above);

    s.Frame(PointerPhase::Down, {120, 100}); // under both buttons: the later one is on top
    s.Frame(PointerPhase::Up, {120, 100});
    s.Frame(PointerPhase::Down, {60, 100}); // only the lower one
    s.Frame(PointerPhase::Up, {60, 100});
    EXPECT_EQ(aboveCounts, (Counts{1, 1, 1}));
    EXPECT_EQ(belowCounts, (Counts{1, 1, 1}));

    // The glass has no button of its own, yet it takes the press as the topmost target, so the
    // counts of the button beneath stay as they were.
    glass->GetComponent<UIImage>()->raycastTarget = true; // now it blocks
    s.Frame(PointerPhase::Down, {60, 100});
    s.Frame(PointerPhase::Up, {60, 100});
    EXPECT_EQ(belowCounts, (Counts{1, 1, 1}));

    auto* es = UIEventSystem::Current();
    ASSERT_NE(es, nullptr);
    std::vector<UIGraphic*> hits;
    // Hits are listed from the top down: the glass, the later button, then the earlier one.
    // Raycast takes pixels, unlike the scene's Frame helper.
    es->Raycast({240, 200}, hits); // pixels: (120, 100) units
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], glass->GetComponent<UIImage>());
    EXPECT_EQ(hits[1], above->GetComponent<UIImage>());
    EXPECT_TRUE(es->IsOverUI({240, 200}));
}

TEST(UIComponents, ListenersAreAddedNeverReplacedAndSkipDestroyedOwners) {
    UIScene s;
    UIButton* button = s.Button("Button", {100, 100});
    struct Owner : Component {
        int clicks = 0;
        void Clicked() { ++clicks; }
    };
    Object* ownerObj = s.scene.CreateObject("Owner");
    Owner* owner = ownerObj->AddComponent<Owner>();
    std::vector<std::string> order;
    // Three listeners are registered on one event: a plain lambda, a member function tied to its
    // owner, and a lambda that registers another one while the event is running.
    button->onClick.AddListener([&] { order.push_back("first"); });
    button->onClick.AddListener(owner, &Owner::Clicked);
    button->onClick.AddListener([&] {
        order.push_back("second");
        button->onClick.AddListener([&] { order.push_back("added during a click"); });
    });

    s.Frame(PointerPhase::Down, {100, 100});
    s.Frame(PointerPhase::Up, {100, 100});
    // The listener added during this click is not called by it; it waits for the next one.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(owner->clicks, 1);

    s.scene.Destroy(ownerObj);
    s.Frame(); // destruction takes effect at the end of this frame
    order.clear();
    s.Frame(PointerPhase::Down, {100, 100});
    s.Frame(PointerPhase::Up, {100, 100});
    // The owner's listener is skipped while its neighbours still run in order. "second" registers
    // yet another listener here, but that again waits, so the added entry appears once.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "added during a click"}));
}

TEST(UIComponents, DisabledOrDestroyedButtonsHearNothingMore) {
    UIScene s;
    UIButton* button = s.Button("Button", {100, 100});
    Counts counts;
    counts.Listen(button);

    // Switching interactable off suppresses only the click; the press and the release are still
    // reported.
    button->interactable = false; // still pressed and released, never clicked
    s.Frame(PointerPhase::Down, {100, 100});
    s.Frame(PointerPhase::Up, {100, 100});
    EXPECT_EQ(counts, (Counts{1, 1, 0}));

    button->interactable = true;
    // Registered after the counting listener and so run after it: the press is counted, raising
    // down to 2, before the button disappears. From then on the button pointer must not be used.
    button->onPointerDown.AddListener([&] { s.scene.DestroyImmediate(&button->object()); });
    s.Frame(PointerPhase::Down, {100, 100});
    s.Frame(PointerPhase::Up, {100, 100}); // its pressed button is gone: no up, no click, no crash
    EXPECT_EQ(counts, (Counts{2, 1, 0}));
}

TEST(UIComponents, NoEventSystemMeansNoUI) {
    Scene scene;
    // Current() takes no scene, so this would also fail if an event system from an earlier test's
    // scene were still registered.
    EXPECT_EQ(UIEventSystem::Current(), nullptr);
}

TEST(UIComponents, FieldsReadFromSceneFiles) {
    // Authored UI arrives through reflection; a field left out of a description would be dropped.
    Scene scene;
    Object* o = scene.CreateObject("Label");
    auto* text = o->AddComponent<UIText>();
    std::string error;
    // Enums are read by enumerator name and colours as hex RRGGBBAA, so the alpha byte 80 is 128 /
    // 255, about 0.5.
    ASSERT_TRUE(FromJson(R"({"text":"Go","fontSize":32,"alignment":"MiddleCenter","color":"#FF000080",)"
                         R"("raycastTarget":false})",
                         *text, &error))
        << error;
    EXPECT_EQ(text->text, "Go");
    EXPECT_EQ(text->fontSize, 32);
    EXPECT_EQ(text->alignment, TextAlignment::MiddleCenter);
    EXPECT_FALSE(text->raycastTarget);
    EXPECT_NEAR(text->color.w, 128.0f / 255.0f, 1e-3f);

    auto* canvas = o->AddComponent<Canvas>();
    ASSERT_TRUE(
        FromJson(R"({"scaleMode":"ConstantPixelSize","scaleFactor":3,"sortOrder":2})", *canvas, &error))
        << error;
    EXPECT_EQ(canvas->scaleMode, CanvasScaling::Mode::ConstantPixelSize);
    EXPECT_EQ(canvas->sortOrder, 2);
    // An unknown enumerator name must make the read fail and leave the earlier value in place.
    EXPECT_FALSE(FromJson(R"({"scaleMode":"Stretchy"})", *canvas, &error));
    EXPECT_EQ(canvas->scaleMode, CanvasScaling::Mode::ConstantPixelSize) << "a bad file changes nothing";

    // Looks the type up by its registered name, as a file would; renaming one of these fields
    // breaks existing scenes as well as this check.
    const TypeInfo* rect = TypeRegistry::Get().Find("UIRect");
    ASSERT_NE(rect, nullptr);
    for (const char* field : {"anchorMin", "anchorMax", "offsetMin", "offsetMax", "pivot"})
        EXPECT_NE(rect->FindField(field), nullptr) << field;
}
