#pragma once
// Aiming by hand: which unit to shoot, and how to move a held finger so that the sight closes on it.
//
// During a press the cockpit's turn is a function of how far the finger has moved since the press
// (up to full deflection of the touch stick), and the sight moves across the screen the way the
// finger does. So moving the finger each frame by a fraction of the remaining gap between the sight
// and the unit closes the gap without overshoot; the cockpit answers a frame or two late, which a
// fraction well below one absorbs.
#include "bot/bot_sight.h"

namespace game::bot {

// Of the screen gap, the part the finger moves per frame. With the shipped tuning (a fifth of the
// screen's width for full deflection, 30 degrees of turn for it, a 62-degree view) a pixel of drag
// moves the sight by about 1.2 pixels, so the gap closes by about 30% a frame; a lag of a frame or
// two in the cockpit's answer keeps that stable.
constexpr float SteerGain = 0.25f;
// How close the sight must come to a unit to count as on it, as a fraction of the screen's shorter
// side.
constexpr float OnTargetFraction = 0.02f;

// The unit to shoot: the nearest of those on the screen (the one that reaches the mech first, and a
// moving unit too close fails the battle); without any on the screen, the nearest one in front, then
// any. `current`, the one aimed at so far, stays while it is on the screen unless another has come
// clearly nearer (SwitchNearer of its distance), so that two units at much the same distance do not
// pull the sight to and fro. Null when none lives.
constexpr float SwitchNearer = 0.8f;
const SeenUnit* ChooseTarget(const std::vector<SeenUnit>& units, const std::string& current = {});

// The held finger's next position: a step of SteerGain of the gap from `aim` to `target`, kept on
// the screen.
platform::Vec2 SteerStep(platform::Vec2 finger, platform::Vec2 aim, platform::Vec2 target,
                         platform::Vec2 screen);

// The stick is at full deflection and the sight is still off the unit: dragging further turns
// nothing, so the finger has to be lifted and put down again (the cockpit keeps its turn).
bool NeedsRegrip(float deflection, platform::Vec2 aim, platform::Vec2 target, platform::Vec2 screen);

} // namespace game::bot
