// The two-point slide of a UI element, stepped at 1/10 s frames.
#include "screens/ui_animator.h"
#include "screens_fixture.h"

#include <gtest/gtest.h>

using namespace game;
using platform::Vec2;

namespace {

struct Slide : ::testing::Test {
    UIAnimator& Make(float duration, Vec2 start, Vec2 end, Vec2 at) {
        scene.time().fixedFrameDuration = 0.1f;
        scene.BeginBatch();
        platform::Object* o = scene.CreateObject("Panel");
        rt = o->AddComponent<platform::UIRect>();
        rt->SetAnchoredPosition(at);
        animator = o->AddComponent<UIAnimator>();
        animator->Duration = duration;
        animator->MoveStart = start;
        animator->MoveEnd = end;
        scene.EndBatch({o});
        return *animator;
    }
    Vec2 at() const { return rt->anchoredPosition(); }
    platform::Scene scene;
    platform::UIRect* rt = nullptr;
    UIAnimator* animator = nullptr;
};

TEST_F(Slide, MovesAtTheFullSlideRateAndLandsExactlyOnTheTarget) {
    // (0,0) -> (100,-50) in 1 s: a step of (10,-5) per 0.1 s frame, 11.2 long. From x = 72 the third
    // frame finds 8.9 left, less than a step, and lands.
    UIAnimator& a = Make(1, {0, 0}, {100, -50}, {72, -36});
    scene.Step(0);
    EXPECT_EQ(at(), Vec2(72, -36)); // idle until played
    a.PlayForward();
    scene.Step(0);
    EXPECT_NEAR(at().x, 82, 1e-4f);
    EXPECT_NEAR(at().y, -41, 1e-4f);
    scene.Step(0);
    EXPECT_NEAR(at().x, 92, 1e-4f);
    EXPECT_EQ(a.direction(), 1);
    scene.Step(0);
    EXPECT_EQ(at(), Vec2(100, -50));
    EXPECT_EQ(a.direction(), 0);
    scene.Step(0);
    EXPECT_EQ(at(), Vec2(100, -50));
}

TEST_F(Slide, PlayBackStartsFromWhereTheElementStands) {
    UIAnimator& a = Make(2, {0, 0}, {40, 0}, {30, 12}); // 2 units per frame
    a.PlayBack();
    scene.Step(0);
    EXPECT_NEAR(at().x, 28, 1e-4f);
    EXPECT_NEAR(at().y, 12, 1e-4f); // only the slide's own direction moves it
    a.PlayForward();
    scene.Step(0);
    EXPECT_NEAR(at().x, 30, 1e-4f);
}

TEST_F(Slide, ANonPositiveDurationIsReportedAndJumpsToTheTarget) {
    for (Vec2 end : {Vec2(0, 0), Vec2(40, 10)}) { // equal points would give a 0/0 step
        screens_test::LogCapture log;
        UIAnimator& a = Make(0, {0, 0}, end, {20, 20});
        EXPECT_EQ(log.errors.size(), 1u);
        a.PlayForward();
        scene.Step(0);
        EXPECT_EQ(at(), end);
        EXPECT_EQ(a.direction(), 0);
    }
}

} // namespace
