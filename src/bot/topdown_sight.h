#pragma once
// What the top-down bot sees after a frame, as a player takes in the screen: which buttons are up
// and where, where the hero stands and whether it walks, each living guard where it stands and
// faces, and each guard's vision cone as drawn on the floor (the cut fan, in world x and z). Points
// on the floor are turned into screen points through the game camera, the way a finger reaches them.
// Looking changes nothing in the game.
#include "core/enums.h"
#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui.h"

#include <optional>
#include <string>
#include <vector>

namespace game::bot {

// A cone as drawn: the fan's centre, then its arc, on the floor (x, z).
struct SeenCone {
    std::vector<platform::Vec2> fan;
    bool Contains(platform::Vec2 point) const;
};

struct SeenGuard {
    std::string name;
    platform::Vec2 position{0}; // floor (x, z)
    platform::Vec2 forward{0, 1};
    bool alarmed = false; // in Alarm or Attack: it has seen the hero
};

struct TopDownSight {
    platform::Vec2 screen{0}; // pixels

    // Where a press would land on each button that is up and topmost there.
    std::optional<platform::Vec2> start;
    std::optional<platform::Vec2> continueLevel;
    std::optional<platform::Vec2> replay;

    bool playing = false; // the in-level screen is up
    std::optional<platform::Vec2> hero; // floor (x, z)
    HeroState heroState = HeroState::None;
    std::vector<SeenGuard> guards;
    std::vector<SeenCone> cones;

    platform::RenderCamera camera; // the game camera as it drew this frame
    std::vector<platform::Rect> uiRects; // where a press would land on the UI, not the floor

    bool InAnyCone(platform::Vec2 point) const;
    // The screen point of a floor point, when it is on the screen and off the UI.
    std::optional<platform::Vec2> TapPoint(platform::Vec2 floor) const;
};

// Whether the scene is the top-down mode's.
bool IsTopDown(platform::Scene& scene);

TopDownSight LookTopDown(platform::Scene& scene, platform::Vec2 screen);

} // namespace game::bot
