/*
 * Plays the top-down mode by turning what one frame shows into at most one touch event.
 * `AfterFrame` takes the sight and pushes into the input whatever `Decide` returns. A tap spans
 * two calls: `Tap` presses and remembers the finger, and the next `Decide` only lifts it. Buttons
 * of a screen come before play, and `Play` either strikes the nearest guard or walks to the point
 * `ApproachPoint` picks. The last floor goal and the time since it was tapped keep `Play` from
 * repeating itself.
 */
#include "bot/topdown_autoplay.h"

#include "platform/app/log.h"
#include "platform/input/input_module.h"

#include <cmath>

namespace game::bot {

using platform::PointerPhase;
using platform::Vec2;

namespace {
float Distance(Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y);
}
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 Turn(Vec2 v, float degrees) {
    float r = degrees * 0.017453292f, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// The hero walks to cell centres: a point is worth as much as the cell it falls in.
Vec2 Cell(Vec2 p) { return {std::trunc(p.x + 0.5f), std::trunc(p.y + 0.5f)}; }
} // namespace

void TopDownAutoplay::AfterFrame(platform::Scene& scene) {
    auto& input = scene.Module<platform::InputModule>();
    TopDownSight sight = LookTopDown(scene, input.screenSize());
    for (const BotTouch& touch : Decide(sight, scene.time().deltaTime))
        input.input().PushPointerPixels(touch.phase, touch.point);
}

const std::vector<BotTouch>& TopDownAutoplay::Decide(const TopDownSight& sight, float dt) {
    _touches.clear();
    _sinceTap += dt;
    // The release goes first, at the pressed point, so a press is completed even if the screen has
    // changed since.
    if (_lifting) {
        _lifting = false;
        _touches.push_back({PointerPhase::Up, _finger});
        return _touches;
    }
    if (sight.start) {
        // An old floor goal must not hold back the first tap of the level about to start.
        _goal.reset();
        Tap(*sight.start, "press start");
    } else if (sight.continueLevel) {
        Tap(*sight.continueLevel, "press continue");
    } else if (sight.replay) {
        Tap(*sight.replay, "press replay");
    } else if (sight.playing) {
        Play(sight);
    }
    return _touches;
}

bool TopDownAutoplay::ClearWay(const TopDownSight& sight, Vec2 a, Vec2 b) {
    float length = Distance(a, b);
    // Steps are about a quarter unit: a length of 1.6 gives 6 steps of 0.27. `a` itself is not
    // tested, so a hero already inside a cone can still find a way out; `b` is.
    int steps = std::max(1, int(length / 0.25f));
    for (int i = 1; i <= steps; ++i)
        if (sight.InAnyCone(a + (b - a) * (float(i) / float(steps)))) return false;
    return true;
}

std::optional<Vec2> TopDownAutoplay::ApproachPoint(const TopDownSight& sight, const SeenGuard& guard) {
    const Vec2 from = sight.hero.value_or(guard.position);
    std::optional<Vec2> covered; // the best point that is safe itself, its way not
    // Small turns come first, so the first point with a clear way is the closest to straight
    // behind. A guard at (5, 5) facing (0, 1) gives (5, 3.4), which rounds to cell (5, 3).
    for (float turn : {0.f, 35.f, -35.f, 70.f, -70.f, 105.f, -105.f}) {
        Vec2 p = Cell(guard.position + Turn(-guard.forward, turn) * Behind);
        // The point and the cells around it: the hero stands on the point with its body.
        bool safe = !sight.InAnyCone(p);
        for (Vec2 d : {Vec2(0.4f, 0), Vec2(-0.4f, 0), Vec2(0, 0.4f), Vec2(0, -0.4f)}) safe = safe && !sight.InAnyCone(p + d);
        if (!safe) continue;
        if (ClearWay(sight, from, p)) return p;
        if (!covered) covered = p;
    }
    return covered;
}

void TopDownAutoplay::Play(const TopDownSight& sight) {
    if (!sight.hero || sight.heroState == HeroState::Action || sight.heroState == HeroState::Die) return;
    const Vec2 hero = *sight.hero;
    const SeenGuard* guard = nullptr;
    for (const SeenGuard& g : sight.guards)
        if (!guard || Distance(hero, g.position) < Distance(hero, guard->position)) guard = &g;
    if (!guard) return;
    if (guard->name != _target) {
        _target = guard->name;
        _goal.reset();
        Decided("go for " + _target);
    }
    // Checked after the target is chosen, so the bot keeps following the nearest guard between
    // taps.
    if (_sinceTap < TapEvery) return;

    // Close behind it, with nothing in between: strike.
    Vec2 toHero = hero - guard->position;
    // Negative means the hero is on the guard's back side: guard (5, 5) facing (0, 1) and hero (5,
    // 3) give -2, at distance 2, within `StrikeFrom`.
    bool behind = Dot(toHero, guard->forward) < 0;
    if (behind && Distance(hero, guard->position) <= StrikeFrom && ClearWay(sight, hero, guard->position)) {
        // A goal still within half a unit of the guard is a strike under way and is not tapped
        // again; the return keeps a walk from replacing it.
        if (!_goal || Distance(*_goal, guard->position) > 0.5f) TapFloor(sight, guard->position, "strike " + _target);
        return;
    }
    std::optional<Vec2> approach = ApproachPoint(sight, *guard);
    if (!approach) return; // every way round is watched: wait for the guard to turn
    // A hero that stopped short is sent again even when the point has not moved; within 0.3 it
    // counts as arrived.
    bool idle = sight.heroState != HeroState::Move;
    bool moved = !_goal || Distance(*_goal, *approach) > Retarget;
    if ((moved || idle) && Distance(hero, *approach) > 0.3f) TapFloor(sight, *approach, "walk behind " + _target);
}

void TopDownAutoplay::TapFloor(const TopDownSight& sight, Vec2 floor, const std::string& decision) {
    std::optional<Vec2> point = sight.TapPoint(floor);
    if (!point) return; // off the screen or under the UI: the camera brings it closer
    // Set only once the tap can be made, so a point out of reach is tried again next frame without
    // waiting out `TapEvery`.
    _goal = floor;
    _sinceTap = 0;
    Tap(*point, decision);
}

void TopDownAutoplay::Tap(Vec2 point, const std::string& decision) {
    _finger = point;
    _lifting = true;
    _touches.push_back({PointerPhase::Down, point});
    Decided(decision);
}

void TopDownAutoplay::Decided(const std::string& decision) {
    if (decision == _lastDecision) return;
    _lastDecision = decision;
    platform::log::Info("autoplay: " + decision);
}

} // namespace game::bot
