/*
 * Works out which button a press would reach by raycasting the laid-out UI and climbing from the
 * topmost graphic; the caller fills `frame` before asking.
 */
#include "bot/bot_ui.h"

namespace game::bot {

platform::UIButton* LaidOutUI::ButtonAt(platform::Vec2 point) {
    platform::UIRaycast(frame.hitTargets, point, hits);
    platform::UIGraphic* top = hits.empty() ? nullptr : platform::UIGraphicOf(hits.front());
    // A press on a label inside a button belongs to that button, so the climb starts at the
    // graphic's own object.
    for (platform::Object* o = top ? &top->object() : nullptr; o; o = o->parent()) {
        std::vector<platform::UIButton*> buttons;
        o->GetComponents(buttons);
        for (platform::UIButton* b : buttons)
            if (b->isActiveAndEnabled()) return b;
    }
    return nullptr;
}

std::optional<platform::Vec2> LaidOutUI::PressPoint(const platform::Ref<platform::UIButton>& ref) {
    platform::UIButton* button = ref.Get();
    if (!button || !button->isActiveAndEnabled() || !button->interactable) return {};
    platform::UIRect* rect = button->object().GetComponentInParent<platform::UIRect>();
    if (!rect) return {};
    platform::Rect r = rect->screenRect();
    if (r.Size().x <= 0 || r.Size().y <= 0) return {};
    platform::Vec2 centre = r.Center();
    // A button covered at its centre gives no point, even if its edges show.
    if (ButtonAt(centre) != button) return {};
    return centre;
}

bool LaidOutUI::OverUI(platform::Vec2 point) const {
    return platform::IsOverUI(frame.hitTargets, point);
}

} // namespace game::bot
