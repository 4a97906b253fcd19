// Horizontal layout group: children placed in a row inside the parent's padded rect.
#include "platform/ui/ui.h"

namespace platform {

// 0, 0.5 or 1 along x and y for each alignment (y up: Upper is 1).
static Vec2 AlignmentFraction(TextAlignment a) {
    int i = static_cast<int>(a);
    return {0.5f * float(i % 3), 1.0f - 0.5f * float(i / 3)};
}

std::vector<Rect> LayoutHorizontal(const Rect& parent, const HorizontalLayout& g,
                                   std::span<const Vec2> sizes) {
    std::vector<Rect> rects;
    const std::size_t n = sizes.size();
    if (n == 0) return rects;
    rects.reserve(n);
    Vec2 innerMin = parent.min + Vec2(g.paddingLeft, g.paddingBottom);
    Vec2 innerSize = glm::max(
        parent.Size() - Vec2(g.paddingLeft + g.paddingRight, g.paddingTop + g.paddingBottom), Vec2(0));
    Vec2 align = AlignmentFraction(g.childAlignment);
    float gaps = g.spacing * float(n - 1);
    float slot = std::max((innerSize.x - gaps) / float(n), 0.0f); // width of an expanded slot

    float rowWidth = gaps;
    for (Vec2 s : sizes)
        rowWidth += g.forceExpandWidth ? slot : s.x;
    // Expanded slots fill the width; otherwise the row as a whole is aligned (and may overflow).
    float x = innerMin.x + (g.forceExpandWidth ? 0.0f : (innerSize.x - rowWidth) * align.x);

    for (Vec2 s : sizes) {
        float slotWidth = g.forceExpandWidth ? slot : s.x;
        float w = g.controlChildWidth ? slotWidth : s.x;
        float h = g.controlChildHeight && g.forceExpandHeight ? innerSize.y : s.y;
        float left = x + (slotWidth - w) * align.x;
        float bottom = innerMin.y + (innerSize.y - h) * align.y;
        rects.push_back({{left, bottom}, {left + w, bottom + h}});
        x += slotWidth + g.spacing;
    }
    return rects;
}

} // namespace platform
