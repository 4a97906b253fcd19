// UI raycast over the drawn rects and the routing of pointer events to handlers.
#include "platform/ui/ui.h"

#include <algorithm>

namespace platform {

void UIRaycast(std::span<const UIHitTarget> drawOrder, Vec2 point, std::vector<UIElementId>& hits) {
    hits.clear();
    // Later entries are drawn on top, so walking backwards puts the topmost hit first.
    for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it)
        if (it->raycastTarget && it->screen.Contains(point)) hits.push_back(it->element);
}

bool IsOverUI(std::span<const UIHitTarget> drawOrder, Vec2 point) {
    // Order does not matter for a yes or no, so this stops at the first match.
    return std::any_of(drawOrder.begin(), drawOrder.end(),
                       [&](const UIHitTarget& t) { return t.raycastTarget && t.screen.Contains(point); });
}

UIPointerRouter::Dispatch UIPointerRouter::Update(bool pressed, bool released, UIElementId topmostHit,
                                                  const HandlerLookup& handlerOf) {
    Dispatch d;
    // The press is handled before the release, so a tap that starts and ends in one update still
    // gives down, up and click.
    if (pressed) {
        _pressed = 0;
        if (topmostHit != 0) {
            d.down = handlerOf(topmostHit, UIPointerEvent::Down);
            // Without a Down handler the Click handler is remembered instead, while d.down stays
            // 0.
            _pressed = d.down != 0 ? d.down : handlerOf(topmostHit, UIPointerEvent::Click);
        }
    }
    if (released && _pressed != 0) {
        d.up = _pressed;
        UIElementId clickHandler = topmostHit != 0 ? handlerOf(topmostHit, UIPointerEvent::Click) : 0;
        // Releasing over another handler, or over nothing, gives an up without a click.
        if (clickHandler == _pressed) d.click = _pressed;
        _pressed = 0;
    }
    return d;
}

} // namespace platform
