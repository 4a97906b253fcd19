// Anchored-rect layout and canvas scaling.
#include "platform/ui/ui.h"

namespace platform {

// Moves both offsets around the pivot, so the anchored position stays put while the size changes.
// With pivot 0.5, position 10 and size 100 on one axis, the offsets become -40 and 60.
void RectLayout::SetSizeDelta(Vec2 size) {
    Vec2 position = AnchoredPosition();
    offsetMin = position - size * pivot;
    offsetMax = position + size * (Vec2(1) - pivot);
}

// Here the size is kept and the pivot moves: size is read before the offsets are overwritten.
void RectLayout::SetAnchoredPosition(Vec2 position) {
    Vec2 size = SizeDelta();
    offsetMin = position - size * pivot;
    offsetMax = position + size * (Vec2(1) - pivot);
}

RectLayout RectLayout::Stretch() {
    RectLayout layout;
    layout.anchorMin = Vec2(0);
    layout.anchorMax = Vec2(1);
    layout.offsetMin = Vec2(0);
    layout.offsetMax = Vec2(0);
    return layout;
}

// Anchors are fractions of the parent's size and offsets are added in its units: a parent from 0
// to 200 with anchors 0 and 1 and offsets 10 and -10 gives 10 to 190.
Rect LayoutRect(const Rect& parent, const RectLayout& layout) {
    Vec2 size = parent.Size();
    return {parent.min + size * layout.anchorMin + layout.offsetMin,
            parent.min + size * layout.anchorMax + layout.offsetMax};
}

static Rect MapToScreen(const PlacedRect& p) {
    // A negative scale can swap the two corners, so they are sorted per axis.
    Vec2 a = p.ToScreen(p.local.min), b = p.ToScreen(p.local.max);
    return {glm::min(a, b), glm::max(a, b)};
}

PlacedRect PlaceCanvas(Vec2 screenSize, float scaleFactor) {
    PlacedRect canvas;
    // A factor of zero or below becomes 1, which keeps the division below defined.
    canvas.scale = Vec2(scaleFactor > 0 ? scaleFactor : 1.0f);
    canvas.local = {Vec2(0), screenSize / canvas.scale};
    canvas.screen = MapToScreen(canvas);
    return canvas;
}

PlacedRect PlaceChild(const PlacedRect& parent, const RectLayout& layout, Vec2 localScale) {
    Rect r = LayoutRect(parent.local, layout);
    Vec2 pivot = r.min + r.Size() * layout.pivot;
    PlacedRect child;
    // The child's rect is stored relative to its pivot, so its scale acts around that point.
    child.local = {r.min - pivot, r.max - pivot};
    child.origin = parent.ToScreen(pivot);
    child.scale = parent.scale * localScale;
    // Comes last, because the mapping works from the child's other fields.
    child.screen = MapToScreen(child);
    return child;
}

float CanvasScaleFactor(const CanvasScaling& s, Vec2 screen) {
    if (s.mode == CanvasScaling::Mode::ConstantPixelSize) return s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
    Vec2 ref = s.referenceResolution;
    // The logarithms below need positive ratios.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float logW = std::log2(screen.x / ref.x);
    float logH = std::log2(screen.y / ref.y);
    float t = Clamp01(s.matchWidthOrHeight);
    // Blending the logarithms balances opposite ratios: a width ratio of 2 and a height ratio of
    // 0.5 at t = 0.5 give 1, where a plain mean gives 1.25.
    return std::exp2(logW + (logH - logW) * t);
}

} // namespace platform
