/*
 * Moves a rectangle's anchored position at constant velocity towards one of two end points.
 * Creation works out the velocity once; PlayForward and PlayBack only set a direction, and the
 * late-frame update does the moving until it lands on the target and clears the direction.
 */
#include "screens/ui_animator.h"

#include "platform/app/log.h"

#include <cmath>
#include <limits>

namespace game {

void Describe(platform::EnumBuilder<TypeUIAnimation>& e) {
    e.Value("None", TypeUIAnimation::None).Value("Move", TypeUIAnimation::Move);
}

void UIAnimator::Describe(platform::TypeBuilder<UIAnimator>& t) {
    t.Field("Type", &UIAnimator::Type);
    t.Field("Duration", &UIAnimator::Duration);
    t.Field("MoveStart", &UIAnimator::MoveStart);
    t.Field("MoveEnd", &UIAnimator::MoveEnd);
    t.RuntimeField("_rt", &UIAnimator::_rt);
    t.RuntimeField("_step", &UIAnimator::_step);
    t.RuntimeField("_direct", &UIAnimator::_direct);
    t.Operation("PlayForward", &UIAnimator::PlayForward);
    t.Operation("PlayBack", &UIAnimator::PlayBack);
}

void UIAnimator::OnCreate() {
    _rt = GetComponent<platform::UIRect>();
    if (!_rt) platform::log::Error("UIAnimator on " + object().name() + ": the object has no UIRect");
    if (Duration > 0) {
        // A slide from (0, 0) to (300, 0) in 0.5 seconds gives (600, 0) per second. Changing
        // Duration or the points later does not alter this speed, though the target itself is read
        // each frame.
        _step = (MoveEnd - MoveStart) / Duration;
    } else {
        // A zero duration would divide by zero (a NaN step when both points coincide, which would
        // then poison the position); an instant slide is what such a value can only mean.
        platform::log::Error("UIAnimator on " + object().name() + ": Duration must be positive; the slide jumps");
        _step = platform::Vec2(std::numeric_limits<float>::infinity());
    }
}

void UIAnimator::OnLateFrame() {
    platform::UIRect* rt = _rt.Get();
    if (_direct == 0 || !rt) return;
    platform::Vec2 d = _step * float(_direct) * scene().time().deltaTime;
    platform::Vec2 target = _direct > 0 ? MoveEnd : MoveStart;
    platform::Vec2 position = rt->anchoredPosition();
    // An infinite step times a zero frame time is NaN, and a comparison with NaN is false;
    // treating any non-finite step as infinitely long makes the jump happen all the same.
    float stepLength = std::isfinite(d.x) && std::isfinite(d.y) ? glm::length(d)
                                                                 : std::numeric_limits<float>::infinity();
    // With 5 units left and a step of 10 the element is put exactly on the target instead of past
    // it. A step equal to the distance lands there by the addition, and the next frame ends the
    // slide.
    if (glm::length(target - position) < stepLength) {
        rt->SetAnchoredPosition(target);
        _direct = 0;
    } else {
        rt->SetAnchoredPosition(position + d);
    }
}

} // namespace game
