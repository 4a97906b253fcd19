#pragma once
// UI as scene components: rect layout, canvases, images, text, buttons, sliders, a horizontal layout
// group and the event system that routes the primary pointer to buttons. Each frame's layout pass
// (BuildUIFrame) also yields the draw list the renderer consumes.
//
// A UI tree is a Canvas object and its descendants. An object under a canvas without a UIRect covers
// its parent exactly. Objects' local scale (x, y) scales them about their pivot; rotation is ignored.
#include "platform/scene/scene.h"
#include "platform/ui/ui.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

void Describe(EnumBuilder<TextAlignment>& e);
void Describe(EnumBuilder<CanvasScaling::Mode>& e);

// Listeners of one button event. They are added, never replaced, and run in the order added; one
// bound to a component is skipped once that component is gone. Adding during a run takes effect at
// the next run.
class UIListenerList {
  public:
    void AddListener(std::function<void()> fn) { _listeners.push_back({{}, std::move(fn)}); }
    template <class C> void AddListener(C* owner, void (C::*handler)()) {
        _listeners.push_back({owner->handle(), [owner, handler] { (owner->*handler)(); }});
    }
    void Invoke() const;
    std::size_t listenerCount() const { return _listeners.size(); }

  private:
    struct Listener {
        Handle owner; // null: not bound to a component
        std::function<void()> fn;
    };
    std::deque<Listener> _listeners; // a deque keeps entries in place while listeners are added
};

class UIRect : public Component {
  public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 offsetMin{-50.0f}; // canvas units
    Vec2 offsetMax{50.0f};
    Vec2 pivot{0.5f};

    RectLayout layout() const { return {anchorMin, anchorMax, offsetMin, offsetMax, pivot}; }
    void SetLayout(const RectLayout& l);
    Vec2 sizeDelta() const { return layout().SizeDelta(); }
    void SetSizeDelta(Vec2 size);
    Vec2 anchoredPosition() const { return layout().AnchoredPosition(); }
    void SetAnchoredPosition(Vec2 position);

    // Placement from the latest layout pass (BuildUIFrame).
    const PlacedRect& placed() const { return _placed; }
    Rect screenRect() const { return _placed.screen; }

    static void Describe(TypeBuilder<UIRect>& t);

  private:
    friend struct UILayoutPass;
    PlacedRect _placed;
};

class Canvas : public Component {
  public:
    CanvasScaling::Mode scaleMode = CanvasScaling::Mode::ScaleWithScreenSize;
    float scaleFactor = 1;                // ConstantPixelSize: pixels per canvas unit
    Vec2 referenceResolution{1080, 1920}; // ScaleWithScreenSize
    float matchWidthOrHeight = 0;         // 0 width .. 1 height
    int sortOrder = 0;                    // higher draws later, on top; ties keep hierarchy order

    CanvasScaling scaling() const {
        return {scaleMode, scaleFactor, referenceResolution, matchWidthOrHeight};
    }
    // Pixels per canvas unit from the latest layout pass.
    float appliedScale() const { return _appliedScale; }

    static void Describe(TypeBuilder<Canvas>& t);

  private:
    friend struct UILayoutPass;
    float _appliedScale = 1;
};

// Something the UI draws; the raycast sees only these.
class UIGraphic : public Component {
  public:
    Color color{1};
    bool raycastTarget = true;

    static void Describe(TypeBuilder<UIGraphic>& t);
};

class UIImage : public UIGraphic {
  public:
    std::string sprite; // image asset path; empty draws a plain rect in `color`

    static void Describe(TypeBuilder<UIImage>& t);
};

class UIText : public UIGraphic {
  public:
    std::string text;
    float fontSize = 14; // canvas units
    TextAlignment alignment = TextAlignment::UpperLeft;

    static void Describe(TypeBuilder<UIText>& t);
};

class UIButton : public Component {
  public:
    // false: OnClick listeners are not run; pointer down and up still are.
    bool interactable = true;
    UIListenerList onClick;       // press and release over the button
    UIListenerList onPointerDown; // press over the button
    UIListenerList onPointerUp;   // release of a press that began over the button, wherever it ends
    // A press is announced to UIEventSystem::onButtonPress (the game's tap sound). Off for touch
    // surfaces whose presses mean something only once their listeners have looked where they landed.
    bool pressFeedback = true;

    static void Describe(TypeBuilder<UIButton>& t);
};

// Shows `value` by stretching `fillRect` over that fraction of its parent's width (from the left).
class UISlider : public Component {
  public:
    float value = 0; // 0..1; values outside are shown clamped
    Ref<UIRect> fillRect;

    static void Describe(TypeBuilder<UISlider>& t);
};

// Lays its active children with a UIRect out in a row (see HorizontalLayout); their anchors become
// (0, 0) and their offsets are overwritten on every layout pass.
class HorizontalLayoutGroup : public Component {
  public:
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;
    TextAlignment childAlignment = TextAlignment::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    HorizontalLayout group() const;
    static void Describe(TypeBuilder<HorizontalLayoutGroup>& t);
};

// One layout pass over every canvas of a scene, in draw order.
struct UIFrame {
    std::vector<UIHitTarget> hitTargets; // element = packed handle of the UIGraphic
    std::vector<UIDrawItem> drawItems;
};
// Lays out every active canvas for a screen of `screenSize` pixels (root canvases by sortOrder, then
// hierarchy order; children draw over parents, later siblings over earlier). Writes each UIRect's
// placement and the results of sliders and layout groups. Cost: O(objects under canvases).
void BuildUIFrame(Scene& scene, Vec2 screenSize, UIFrame& frame);
// The UIGraphic a hit target or draw item refers to (null once it is gone).
UIGraphic* UIGraphicOf(UIElementId element);

// Routes the primary pointer to buttons once a frame: pointer down to the button at or above the
// topmost raycast target under the press, pointer up to that same button, click when the release
// is over it too. Reads input from the scene's InputModule.
class UIEventSystem : public Component {
  public:
    // The first active event system of the current scene, or null.
    static UIEventSystem* Current();

    // Graphics under `screenPoint` (pixels, y up), topmost first, raycast targets only.
    void Raycast(Vec2 screenPoint, std::vector<UIGraphic*>& results);
    bool IsOverUI(Vec2 screenPoint);
    // True in the frame whose press began on a raycast target, even when a listener of that press has
    // since hidden what it hit (a button that hides itself when pressed): later readers of the same
    // press, such as a joystick, still know the UI took it.
    bool PressBeganOverUI() const;
    // Every press that lands on an interactable button with pressFeedback, before the button's own
    // listeners run (they may hide it).
    UIListenerList onButtonPress;

    void OnFrame() override;
    void OnDisable() override { _router.Cancel(); }
    static void Describe(TypeBuilder<UIEventSystem>& t);

  private:
    Vec2 ScreenSize() const;
    UIPointerRouter _router;
    UIFrame _frame;
    std::vector<UIElementId> _hits;
    int64_t _pressOverUIFrame = -1; // the frame number of the last press that began on the UI
};

} // namespace platform
