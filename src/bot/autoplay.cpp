/*
 * Turns what is seen after each frame into at most one touch for the next. Decide first updates
 * the timers in WatchView, then finishes a pending tap, and only then picks a branch: screens with
 * a button come before the mech's status. The branches act through Tap, Press and Lift, which keep
 * _hold and _finger in step with the queued touches. Switching from one hold to another therefore
 * takes several frames, with the release first.
 */
#include "bot/autoplay.h"

#include "bot/bot_steer.h"
#include "platform/app/log.h"
#include "platform/input/input_module.h"

#include <algorithm>
#include <cmath>

namespace game::bot {

using platform::PointerPhase;
using platform::Vec2;

void Autoplay::AfterFrame(platform::Scene& scene) {
    auto& input = scene.Module<platform::InputModule>();
    Sight sight = Look(scene, input.screenSize());
    for (const BotTouch& touch : Decide(sight, scene.time().deltaTime))
        input.input().PushPointerPixels(touch.phase, touch.point);
}

const std::vector<BotTouch>& Autoplay::Decide(const Sight& sight, float dt) {
    _touches.clear();
    WatchView(sight, dt);
    // Comes before the branches so that a tap is down for one decision only, whatever the screen
    // shows by now.
    if (_hold == Hold::Tap) {
        Lift(""); // the release half of a tap is not a decision of its own
        return _touches;
    }
    // Counts consecutive frames, so a panel that closes starts the wait afresh; if it is still up
    // after the tap's release, the count is already past PauseFrames and resume is tapped again.
    _pausedFrames = sight.resume ? _pausedFrames + 1 : 0;
    if (sight.resume) {
        if (_pausedFrames >= PauseFrames)
            Tap(*sight.resume, "press resume");
        else if (_hold != Hold::None)
            Lift("let go while paused");
    } else if (sight.start) {
        Tap(*sight.start, "press start");
    } else if (sight.continueLevel) {
        Tap(*sight.continueLevel, "press continue");
    } else if (sight.replay) {
        Tap(*sight.replay, "press replay");
    } else if (sight.status == MechStatus::MoveMode) {
        Walk(sight);
    } else if (sight.status == MechStatus::Aim) {
        StartBattle(sight);
    } else if (sight.status == MechStatus::Battle) {
        Fight(sight);
    } else if (_hold != Hold::None) {
        Lift("let go");
    }
    return _touches;
}

void Autoplay::Walk(const Sight& sight) {
    if (_hold == Hold::Fire) {
        Lift("stop firing");
    } else if (_hold == Hold::None && sight.move) {
        Press(*sight.move, Hold::Move, "hold move");
    } else if (_hold == Hold::Move && !sight.walking && _held >= WalkWithin) {
        Lift("the mech does not walk: lift to press again"); // the press missed the button
    }
}

void Autoplay::StartBattle(const Sight& sight) {
    if (_hold != Hold::None) {
        Lift("let go of move");
        return;
    }
    // The second condition ends the wait when the view never settles.
    bool facing = _still >= StillFor || _inStatus >= LongestAim;
    if (facing && sight.battleStart) Tap(*sight.battleStart, "start battle");
}

void Autoplay::Fight(const Sight& sight) {
    if (_hold == Hold::Move) {
        Lift("let go of move");
        return;
    }
    if (!_pausedOnce && _inStatus >= PauseAfter && sight.pause) {
        // Set only when the finger is free, because with a finger down Tap merely lifts it;
        // marking the pause as done then would skip the press due next frame.
        if (_hold == Hold::None) _pausedOnce = true;
        Tap(*sight.pause, "press pause"); // lifts the firing finger first
        return;
    }
    const SeenUnit* target = ChooseTarget(sight.targets, _target);
    if (!target) {
        if (_hold != Hold::None) Lift("no live unit left: stop firing");
        return;
    }
    // Logs on a change of target only, not on every frame of steering.
    if (target->name != _target) {
        _target = target->name;
        Decided("aim at " + _target);
    }
    if (_hold == Hold::None) {
        if (sight.freeView) Press(*sight.freeView, Hold::Fire, "hold fire");
        return;
    }
    // Checked before the step: at full deflection a longer drag adds no turn, so the finger is
    // released here and pressed again on a later frame.
    if (NeedsRegrip(sight.deflection, sight.aim, target->point, sight.screen)) {
        Lift("re-grip: the stick is at full deflection");
        return;
    }
    // A quarter of the gap per frame: with the sight at x 400 and the unit at 500, a finger at 300
    // moves to 325.
    _finger = SteerStep(_finger, sight.aim, target->point, sight.screen);
    _touches.push_back({PointerPhase::Move, _finger});
}

// Time in the current status, and how long the view has kept still: the mech turns to the battle
// point at 30 degrees a second and the cockpit eases to its battle pose, and the battle starts once
// both are done.
void Autoplay::WatchView(const Sight& sight, float dt) {
    if (sight.status != _status) {
        _status = sight.status;
        _inStatus = 0;
        if (_status == MechStatus::Battle) _target.clear(); // a new battle names its first target
        _still = 0;
    } else {
        _inStatus += dt;
    }
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    float cosine = std::clamp(platform::Dot(sight.viewForward, _lastForward), -1.0f, 1.0f);
    float degrees = std::acos(cosine) * 57.2957795f;
    // The limit scales with the frame: at 0.02 seconds the view may turn less than 0.04 degrees. A
    // faster turn, or a frame with no elapsed time, resets the count.
    _still = dt > 0 && degrees < StillDegreesPerSecond * dt ? _still + dt : 0;
    _lastForward = sight.viewForward;
    _held = _hold == Hold::None ? 0 : _held + dt;
}

void Autoplay::Tap(Vec2 point, const char* decision) {
    if (_hold != Hold::None) {
        Lift("let go"); // one finger: lift it first, tap next frame
        return;
    }
    Press(point, Hold::Tap, decision);
}

void Autoplay::Press(Vec2 point, Hold hold, const std::string& decision) {
    _hold = hold;
    _held = 0;
    _finger = point;
    _touches.push_back({PointerPhase::Down, point});
    Decided(decision);
}

void Autoplay::Lift(const std::string& decision) {
    _hold = Hold::None;
    // Releases at _finger, which steering keeps current, so the touch ends where it was last moved
    // to.
    _touches.push_back({PointerPhase::Up, _finger});
    if (!decision.empty()) Decided(decision);
}

void Autoplay::Decided(const std::string& decision) {
    _lastDecision = decision;
    platform::log::Info("autoplay: " + decision);
}

} // namespace game::bot
