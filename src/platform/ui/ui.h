#pragma once
// The UI's layout and hit-testing core: anchored rectangles, canvas scaling, the UI raycast and
// pointer-event routing, as plain functions and values. The scene components build on these.
//
// Screen space is pixels with y up, (0, 0) at the bottom-left, as platform/input reports pointers.
// Canvas units are screen pixels divided by the canvas scale factor.
#include "platform/math/math.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct Rect {
    Vec2 min{0};
    Vec2 max{0};

    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    // Half-open, so two buttons sharing an edge never both take a touch on it.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The anchored-rect model. Anchors are fractions of the parent's rect ((0, 0) bottom-left, (1, 1)
// top-right); the rect's corners are the anchor corners plus the offsets, in parent units. The pivot
// (a fraction of the rect itself) is the point the rect scales about and the origin of its own space;
// the rect does not move when the pivot changes.
struct RectLayout {
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 offsetMin{-50.0f};
    Vec2 offsetMax{50.0f};
    Vec2 pivot{0.5f};

    // The derived view: size beyond the anchors' span, and the pivot's distance from the point the
    // anchors give it.
    Vec2 SizeDelta() const { return offsetMax - offsetMin; }
    Vec2 AnchoredPosition() const { return offsetMin + SizeDelta() * pivot; }
    void SetSizeDelta(Vec2 size);            // keeps AnchoredPosition
    void SetAnchoredPosition(Vec2 position); // keeps SizeDelta

    // Anchors (0, 0)-(1, 1) and zero offsets: covers the parent exactly.
    static RectLayout Stretch();
    friend bool operator==(const RectLayout&, const RectLayout&) = default;
};

// The rect `layout` gives inside `parent`, in the parent's units.
Rect LayoutRect(const Rect& parent, const RectLayout& layout);

// Where a laid-out element sits: its rect in its own space (pivot at the origin) and the mapping from
// that space to the screen (a translation and a per-axis scale; UI elements are not rotated).
struct PlacedRect {
    Rect local;
    Vec2 origin{0}; // screen position of the local origin (the pivot)
    Vec2 scale{1};  // screen pixels per local unit
    Rect screen;    // local mapped to the screen, min <= max even under a negative scale

    Vec2 ToScreen(Vec2 localPoint) const { return origin + localPoint * scale; }
};

// A canvas covering the screen: its local rect is (0, 0)-(screen / scaleFactor).
PlacedRect PlaceCanvas(Vec2 screenSize, float scaleFactor);
// A child inside `parent`; localScale (the element's transform scale) applies about its pivot and to
// everything under it.
PlacedRect PlaceChild(const PlacedRect& parent, const RectLayout& layout, Vec2 localScale = Vec2(1));

struct CanvasScaling {
    enum class Mode { ConstantPixelSize, ScaleWithScreenSize };
    Mode mode = Mode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;             // ConstantPixelSize: pixels per canvas unit
    Vec2 referenceResolution{1080, 1920}; // ScaleWithScreenSize: the resolution the UI was authored at
    float matchWidthOrHeight = 0.0f;      // 0 follows the width, 1 the height, between blends
};
// Pixels per canvas unit. Blending is in log space, so a screen twice as wide and half as high at
// match 0.5 keeps a scale of 1. Non-positive sizes or factors give 1 rather than an unusable canvas.
float CanvasScaleFactor(const CanvasScaling& scaling, Vec2 screenSize);

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// --- horizontal layout group ----------------------------------------------------------------------
struct HorizontalLayout {
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;
    // Where the row sits in the padded area (and each child in its slot when slots are expanded).
    TextAlignment childAlignment = TextAlignment::UpperLeft;
    bool controlChildWidth = false; // true: the group sets widths; false: children keep theirs
    bool controlChildHeight = false;
    bool forceExpandWidth = true;  // slots share the padded width equally
    bool forceExpandHeight = true; // with controlChildHeight: children take the padded height
};
// Rects of the children, left to right, in the parent's units. `childSizes` are the children's own
// sizes (used where the group does not control them). Cost: O(children).
std::vector<Rect> LayoutHorizontal(const Rect& parent, const HorizontalLayout& group,
                                   std::span<const Vec2> childSizes);

// --- raycast ---------------------------------------------------------------------------------
using UIElementId = std::uint64_t; // 0 is no element

// One drawn element as the raycast sees it. Lists are in draw order: later entries draw on top.
struct UIHitTarget {
    UIElementId element = 0;
    Rect screen;
    bool raycastTarget = true; // false: drawn, but touches pass through it
};

// Elements under `point`, topmost first; those with raycastTarget off are skipped. Cost: one pass over
// the list plus a reverse, so a few hundred elements cost microseconds.
void UIRaycast(std::span<const UIHitTarget> drawOrder, Vec2 point, std::vector<UIElementId>& hits);
// Whether any raycast target lies under `point`.
bool IsOverUI(std::span<const UIHitTarget> drawOrder, Vec2 point);

// --- pointer-event routing ---------------------------------------------------------------------
enum class UIPointerEvent { Down, Up, Click };

// Decides who hears a press, its release and the click, from the topmost raycast target at each.
// A press goes to the first element, from the hit up through its ancestors, that handles Down (or, if
// none does, Click); the release goes to that same element wherever the pointer is then; the click
// goes to it only if the release's hit resolves to the same Click handler.
class UIPointerRouter {
  public:
    // Returns the element at or above `hit` that handles `event`, or 0.
    using HandlerLookup = std::function<UIElementId(UIElementId hit, UIPointerEvent event)>;

    struct Dispatch {
        UIElementId down = 0;  // hears OnPointerDown
        UIElementId up = 0;    // hears OnPointerUp: the pressed element
        UIElementId click = 0; // hears OnClick, after up
    };

    // Call once a frame with the primary pointer's press and release flags and the topmost raycast
    // target under it (0 when none).
    Dispatch Update(bool pressed, bool released, UIElementId topmostHit, const HandlerLookup& handlerOf);
    UIElementId Pressed() const { return _pressed; }
    // Forget the press, e.g. when the pressed element goes away.
    void Cancel() { _pressed = 0; }

  private:
    UIElementId _pressed = 0;
};

// --- drawing ---------------------------------------------------------------------------------

// What the renderer draws for the UI, in draw order, in screen pixels.
struct UIDrawItem {
    enum class Kind { Rect, Text };
    Kind kind = Kind::Rect;
    UIElementId element = 0;
    Rect screen;
    Color color{1};
    std::string sprite; // asset path of the image; empty for a plain colour rect
    std::string text;
    float fontSize = 14; // pixels (already multiplied by the canvas scale)
    TextAlignment alignment = TextAlignment::UpperLeft;
};

} // namespace platform
