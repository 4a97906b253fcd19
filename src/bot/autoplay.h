#pragma once
// The --autoplay bot: plays the campaign with one finger, through the same input path as a scripted
// --input file, deciding after each frame from what is on the screen (bot_sight.h). It never calls
// the game: every effect it has is a press, a drag or a release.
//
// What it does, one log line ("autoplay: …") per decision:
//   a screen's button is up     -> tap it: start, continue after a completed level, replay after a
//                                  failed one
//   walking (MoveMode)          -> hold the cockpit's move button; lift and press again when the
//                                  mech does not walk
//   aiming (Aim)                -> let go, wait until the mech has turned to the enemy, tap the
//                                  battle-start button
//   in battle (Battle)          -> press on the view and hold (the guns fire while held), dragging
//                                  so the sight closes on the nearest live unit; lift and press again
//                                  when the stick is at full deflection
//   once, a few seconds into the first battle -> tap pause; the pause panel up -> wait a second
//                                  of frames, tap resume
//   anything else               -> let go
#include "bot/bot_sight.h"
#include "platform/input/input.h"

#include <string>
#include <vector>

namespace game::bot {

// One touch for the next frame, in pixels from the bottom-left.
struct BotTouch {
    platform::PointerPhase phase = platform::PointerPhase::Down;
    platform::Vec2 point{0};
};

class Autoplay {
  public:
    // What the finger is doing.
    enum class Hold {
        None,
        Tap,  // down on a button this frame, up the next
        Move, // on the cockpit's move button
        Fire  // on the view, steering and firing
    };

    // The view turns slower than this (degrees a second) once the mech faces the enemy.
    static constexpr float StillDegreesPerSecond = 2;
    // Seconds of a still view before the battle is started.
    static constexpr float StillFor = 0.3f;
    // Seconds of aiming after which the battle is started anyway (a point straight behind takes 6).
    static constexpr float LongestAim = 8;
    // Seconds from holding the move button to the mech walking; longer means the press missed.
    static constexpr float WalkWithin = 1;
    // Seconds into the first battle at which the bot pauses the game, and frames it stays paused
    // (game time stands still then, so the wait is counted in frames).
    static constexpr float PauseAfter = 3;
    static constexpr int PauseFrames = 60;

    // Looks at `scene` after its frame and queues the decided touches on its input's scripted finger.
    void AfterFrame(platform::Scene& scene);

    // The touches for the next frame, decided from `sight` after a frame of `dt` seconds.
    const std::vector<BotTouch>& Decide(const Sight& sight, float dt);

    Hold hold() const { return _hold; }
    const std::string& target() const { return _target; } // the unit aimed at last
    const std::string& lastDecision() const { return _lastDecision; }

  private:
    void Walk(const Sight& sight);
    void StartBattle(const Sight& sight);
    void Fight(const Sight& sight);
    void WatchView(const Sight& sight, float dt);

    void Tap(platform::Vec2 point, const char* decision);
    void Press(platform::Vec2 point, Hold hold, const std::string& decision);
    void Lift(const std::string& decision);
    void Decided(const std::string& decision);

    std::vector<BotTouch> _touches;
    Hold _hold = Hold::None;
    platform::Vec2 _finger{0};
    std::string _target;
    std::string _lastDecision;
    MechStatus _status = MechStatus::None;
    float _inStatus = 0; // seconds in the current status
    float _still = 0;    // seconds the view has kept still
    float _held = 0;     // seconds the finger has been down
    bool _pausedOnce = false;
    int _pausedFrames = 0; // frames the pause panel has been up
    platform::Vec3 _lastForward{0, 0, 1};
};

} // namespace game::bot
