// Aiming by hand: which unit the bot shoots, which way and how far a held finger moves, when it has
// to lift and press again, and where a unit behind the camera is shown.
#include "bot/bot_steer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace game::bot;
using platform::Vec2;
using platform::Vec3;

namespace {

const Vec2 Screen{1280, 720};

SeenUnit Unit(const char* name, float depth, bool onScreen, Vec2 point = {640, 360}) {
    SeenUnit u;
    u.name = name;
    u.depth = depth;
    u.onScreen = onScreen;
    u.point = point;
    return u;
}

} // namespace

TEST(ChooseTarget, NearestOnScreenThenInFrontThenBehindAndKeepsTheCurrentOneUntilAnotherIsClearlyNearer) {
    struct Case {
        const char* what;
        std::vector<SeenUnit> units;
        std::string current;
        const char* chosen; // null: none
    };
    const Case cases[] = {
        {"no live unit", {}, "", nullptr},
        {"the nearest of those on the screen",
         {Unit("far", 60, true), Unit("near", 25, true), Unit("middle", 40, true)},
         "",
         "near"},
        {"one on the screen beats a nearer one beside it",
         {Unit("beside", 10, false), Unit("in view", 50, true)},
         "",
         "in view"},
        {"without any on the screen, in front beats behind even when nearer",
         {Unit("behind", -5, false), Unit("in front", 30, false)},
         "",
         "in front"},
        {"only behind: the nearest",
         {Unit("behind far", -40, false), Unit("behind near", -8, false)},
         "",
         "behind near"},
        {"the current one stays while it is on the screen and another is only a little nearer",
         {Unit("current", 45, true), Unit("a little nearer", 40, true)},
         "current",
         "current"},
        {"a unit clearly nearer than the current one takes over",
         {Unit("current", 45, true), Unit("much nearer", 30, true)},
         "current",
         "much nearer"},
        {"the current one out of view gives way to the nearest on the screen",
         {Unit("current", 45, false), Unit("nearer", 20, true)},
         "current",
         "nearer"},
        {"a current one that died (gone from the list) gives way",
         {Unit("other", 30, true)},
         "dead",
         "other"},
    };
    for (const Case& c : cases) {
        const SeenUnit* chosen = ChooseTarget(c.units, c.current);
        if (!c.chosen) {
            EXPECT_EQ(chosen, nullptr) << c.what;
        } else {
            ASSERT_NE(chosen, nullptr) << c.what;
            EXPECT_EQ(chosen->name, c.chosen) << c.what;
        }
    }
}

TEST(SteerStep, TheFingerMovesTheWayTheUnitLiesFromTheSightByAFractionOfTheGap) {
    const Vec2 aim{640, 360}, finger{600, 400};
    struct Case {
        Vec2 target;
        Vec2 direction; // signs of the finger's move
    };
    const Case cases[] = {
        {{740, 360}, {1, 0}},  // right of the sight: drag right (the cockpit turns right)
        {{540, 360}, {-1, 0}}, // left
        {{640, 460}, {0, 1}},  // above: drag up (the view tilts up)
        {{640, 260}, {0, -1}}, // below
        {{700, 300}, {1, -1}}, // right and below
    };
    for (const Case& c : cases) {
        Vec2 next = SteerStep(finger, aim, c.target, Screen);
        Vec2 moved = next - finger;
        EXPECT_NEAR(moved.x, (c.target.x - aim.x) * SteerGain, 1e-3f);
        EXPECT_NEAR(moved.y, (c.target.y - aim.y) * SteerGain, 1e-3f);
        EXPECT_EQ(moved.x > 0, c.direction.x > 0);
        EXPECT_EQ(moved.x < 0, c.direction.x < 0);
        EXPECT_EQ(moved.y > 0, c.direction.y > 0);
        EXPECT_EQ(moved.y < 0, c.direction.y < 0);
    }
    // On the unit: the finger rests, so the deflection (and the cockpit's turn) holds.
    EXPECT_EQ(SteerStep(finger, aim, aim, Screen), finger);
}

TEST(SteerStep, TheFingerStaysOnTheScreen) {
    Vec2 next = SteerStep({1275, 5}, {640, 360}, {1280 + 4000, -4000}, Screen);
    EXPECT_EQ(next, Vec2(1279, 1));
}

TEST(SteerStep, RepeatedStepsCloseTheGapWhenTheSightFollowsTheFinger) {
    // The sight moves by what the finger moved, one frame late (the cockpit answers the stick the
    // frame after): the gap shrinks from one handful of frames to the next and ends within pixels.
    Vec2 finger{640, 360}, aim{640, 360}, pendingMove{0};
    const Vec2 target{900, 200};
    float lastGap = 1e9f;
    for (int frame = 0; frame < 60; ++frame) {
        aim += pendingMove * (2.0f / 3); // about 1.5 pixels of drag turn the sight by one pixel
        Vec2 next = SteerStep(finger, aim, target, Screen);
        pendingMove = next - finger;
        finger = next;
        if (frame % 5 == 4) {
            float gap = std::hypot(target.x - aim.x, target.y - aim.y);
            EXPECT_LT(gap, lastGap + 1) << "frame " << frame;
            lastGap = gap;
        }
    }
    EXPECT_LT(lastGap, 5);
}

TEST(NeedsRegrip, OnlyAtFullDeflectionWithTheSightStillOffTheUnit) {
    const Vec2 aim{640, 360};
    const float tolerance = OnTargetFraction * 720;
    EXPECT_TRUE(NeedsRegrip(1.0f, aim, aim + Vec2(tolerance + 2, 0), Screen));
    EXPECT_FALSE(NeedsRegrip(1.0f, aim, aim + Vec2(tolerance - 2, 0), Screen)); // on the unit: keep firing
    EXPECT_FALSE(NeedsRegrip(0.8f, aim, aim + Vec2(300, 0), Screen));           // dragging still turns
}

TEST(EdgePoint, AUnitBehindIsShownOnTheEdgeOnItsSide) {
    const Vec3 right{1, 0, 0}, up{0, 1, 0};
    Vec2 behindRight = EdgePoint({5, 0, -20}, right, up, Screen);
    EXPECT_NEAR(behindRight.x, 1280, 2);
    EXPECT_NEAR(behindRight.y, 360, 1e-3f);
    Vec2 behindLeftLow = EdgePoint({-5, -5, -20}, right, up, Screen);
    EXPECT_NEAR(behindLeftLow.y, 0, 2); // the shorter half-height is reached first
    EXPECT_LT(behindLeftLow.x, 640);
    Vec2 straightBehind = EdgePoint({0, 0, -20}, right, up, Screen);
    EXPECT_GT(straightBehind.x, 640); // either way would do; the bot turns right
}
