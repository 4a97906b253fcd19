#pragma once
// The --autoplay bot of the top-down mode: plays with taps only, through the same input path as a
// scripted --input file, deciding after each frame from what the screen shows (topdown_sight.h).
//
// One log line ("autoplay: …") per decision:
//   a screen's button is up -> tap it: start, continue after a won level, replay after a lost one
//   playing                 -> go for the nearest guard: walk to a point behind it that no drawn
//                              cone covers (and whose way there crosses none), and once close behind
//                              it, tap the guard to strike; re-aim as the guard walks on
#include "bot/autoplay.h"
#include "bot/topdown_sight.h"

#include <string>
#include <vector>

namespace game::bot {

class TopDownAutoplay {
  public:
    static constexpr float Behind = 1.6f;      // units behind a guard where the hero waits its chance
    static constexpr float StrikeFrom = 2.8f;  // units: close enough behind to tap the guard itself
    static constexpr float Retarget = 0.9f;    // units the chosen point must move before a new tap
    static constexpr float TapEvery = 0.35f;   // seconds between taps on the map

    void AfterFrame(platform::Scene& scene);
    const std::vector<BotTouch>& Decide(const TopDownSight& sight, float dt);

    const std::string& lastDecision() const { return _lastDecision; }

    // The point behind `guard` the hero should make for: straight behind when no cone covers it or
    // the way there, else the nearest such point turned round the guard; none when all are covered.
    static std::optional<platform::Vec2> ApproachPoint(const TopDownSight& sight, const SeenGuard& guard);
    // Whether the straight way from `a` to `b` keeps out of every drawn cone.
    static bool ClearWay(const TopDownSight& sight, platform::Vec2 a, platform::Vec2 b);

  private:
    void Play(const TopDownSight& sight);
    void TapFloor(const TopDownSight& sight, platform::Vec2 floor, const std::string& decision);
    void Tap(platform::Vec2 point, const std::string& decision);
    void Decided(const std::string& decision);

    std::vector<BotTouch> _touches;
    bool _lifting = false;  // a tap's release goes out next frame
    platform::Vec2 _finger{0};
    float _sinceTap = 1e9f; // seconds since the last tap on the map
    std::optional<platform::Vec2> _goal; // the floor point tapped last
    std::string _target;
    std::string _lastDecision;
};

} // namespace game::bot
