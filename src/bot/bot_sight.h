#pragma once
// What the bot sees after a frame, gathered the way a player takes in the screen: the buttons that
// are up and where (the screens' view rectangles, the cockpit's move button projected through the
// game camera), where the sight points, which units of the battle are alive and where they stand on
// the screen, and the mech's status. Looking changes nothing in the game.
#include "core/enums.h"
#include "platform/math/math.h"
#include "platform/scene/scene.h"

#include <optional>
#include <string>
#include <vector>

namespace game::bot {

// A live unit of the battle as it appears on the screen.
struct SeenUnit {
    std::string name;        // "Buggy (Unit 3)": the kind, then the object's name
    platform::Vec2 point{0}; // pixels from the bottom-left; a unit behind the camera sits on the edge
    float depth = 0;         // world units in front of the camera; negative behind it
    bool onScreen = false;   // in front of the camera and inside the screen
};

struct Sight {
    platform::Vec2 screen{0}; // pixels

    // Where a press would land on each button that is up and topmost there; empty otherwise.
    std::optional<platform::Vec2> start;         // the level start screen's start button
    std::optional<platform::Vec2> continueLevel; // the level complete screen's continue button
    std::optional<platform::Vec2> replay;        // the level fail screen's replay button
    std::optional<platform::Vec2> battleStart;   // the touch layer's battle-start button
    std::optional<platform::Vec2> move;          // the cockpit's move button, through the touch surface
    std::optional<platform::Vec2> pause;         // the in-level screen's pause button
    std::optional<platform::Vec2> resume;        // the pause panel's resume button: the game is paused

    MechStatus status = MechStatus::None;
    bool walking = false; // the mech is striding along its route

    // Where the guns point on the screen, at the distance of the nearest live unit.
    platform::Vec2 aim{0};
    // A point of the 3D view outside every UI element, where a drag can begin (the joystick ignores
    // presses that begin on the UI).
    std::optional<platform::Vec2> freeView;
    std::vector<SeenUnit> targets;       // live units of the battle point detected last
    platform::Vec3 viewForward{0, 0, 1}; // the game camera's forward axis: still once the mech has turned
    float deflection = 0;                // how far the touch stick is pushed, 0..1
};

// Takes in `scene` for a screen of `screen` pixels. Lays the UI out once (as the event system does
// before routing a touch); costs one pass over the canvases plus one projection per unit.
Sight Look(platform::Scene& scene, platform::Vec2 screen);

// Where a unit behind the camera is shown: on the screen's edge in its direction from the view's
// centre, so that steering toward it turns the view the right way. `toUnit` is the direction from
// the camera, `right` and `up` the camera's axes.
platform::Vec2 EdgePoint(platform::Vec3 toUnit, platform::Vec3 right, platform::Vec3 up,
                         platform::Vec2 screen);

} // namespace game::bot
