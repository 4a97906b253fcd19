#pragma once
// What both bots read off the UI: whether a screen is up, and where a press would reach one of its
// buttons, with the UI laid out as the event system lays it out before routing a touch.
#include "platform/scene/scene.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_draw.h"

#include <optional>
#include <vector>

namespace game::bot {

// The bots look, as a player does, at what the scene shows: an unset reference or an absent feature
// is something not on the screen now, never logged here (the game logs its own content faults).
//
// A feature's records are read only when the scene has the feature: the loading scene has none of
// the game's, and asking an absent System for its records is logged as a content fault.
template <class SystemT> bool InScene(platform::Scene& scene) {
    return SystemT::Instance.Get() || scene.FindFirst<SystemT>();
}

// The shown object of a screen: present and not on its way out.
template <class ObjectT> ObjectT* Shown(const platform::Ref<ObjectT>& slot) {
    ObjectT* uiObj = slot.Get();
    return uiObj && !uiObj->object().destroyMarked() ? uiObj : nullptr;
}

// The UI as this frame lays it out, and which button a press at a point reaches: the first active
// button at or above the topmost raycast target, as the event system routes it.
struct LaidOutUI {
    platform::UIFrame frame;
    std::vector<platform::UIElementId> hits;

    platform::UIButton* ButtonAt(platform::Vec2 point);
    // The centre of a button that is up, when a press there reaches it.
    std::optional<platform::Vec2> PressPoint(const platform::Ref<platform::UIButton>& ref);
    // Whether a press at `point` would land on the UI (and so never reach the 3D view).
    bool OverUI(platform::Vec2 point) const;
};

inline bool InsideScreen(platform::Vec2 p, platform::Vec2 screen) {
    return p.x >= 0 && p.y >= 0 && p.x < screen.x && p.y < screen.y;
}

} // namespace game::bot
