// The bot's decisions from what it sees: which touch it makes for each screen and status, that a tap
// is one frame down and one up, that one finger is lifted before it goes elsewhere, and when the
// battle is started and the finger re-gripped.
#include "bot/autoplay.h"

#include "platform/app/log.h"

#include <gtest/gtest.h>

using namespace game::bot;
using game::MechStatus;
using platform::PointerPhase;
using platform::Vec2;

namespace {

constexpr float Dt = 1.0f / 60;

struct Bot : ::testing::Test {
    Autoplay bot;
    std::vector<std::string> log;

    void SetUp() override {
        platform::log::SetSink(
            [](std::string_view line, bool, void* user) { static_cast<Bot*>(user)->log.emplace_back(line); },
            this);
    }
    void TearDown() override { platform::log::SetSink(nullptr, nullptr); }

    static Sight Seen(MechStatus status = MechStatus::None) {
        Sight s;
        s.screen = {1280, 720};
        s.status = status;
        s.aim = {640, 400};
        s.freeView = Vec2{640, 400};
        return s;
    }
    static SeenUnit Unit(const char* name, Vec2 point, float depth = 40) {
        SeenUnit u;
        u.name = name;
        u.point = point;
        u.depth = depth;
        u.onScreen = true;
        return u;
    }
    std::vector<BotTouch> Decide(const Sight& s) { return bot.Decide(s, Dt); }
    static bool Is(const std::vector<BotTouch>& touches, PointerPhase phase, Vec2 point) {
        return touches.size() == 1 && touches[0].phase == phase && touches[0].point == point;
    }
};

} // namespace

TEST_F(Bot, TapsEachScreensButtonDownOneFrameAndUpTheNext) {
    struct Case {
        std::optional<Vec2> Sight::*button;
        const char* decision;
    };
    const Case cases[] = {{&Sight::start, "autoplay: press start"},
                          {&Sight::continueLevel, "autoplay: press continue"},
                          {&Sight::replay, "autoplay: press replay"}};
    for (const Case& c : cases) {
        Sight s = Seen(MechStatus::MoveMode);
        s.*c.button = Vec2{300, 200};
        s.move = Vec2{640, 80}; // a screen's button goes first
        log.clear();
        EXPECT_TRUE(Is(Decide(s), PointerPhase::Down, {300, 200})) << c.decision;
        EXPECT_EQ(bot.hold(), Autoplay::Hold::Tap);
        EXPECT_TRUE(Is(Decide(s), PointerPhase::Up, {300, 200})) << c.decision;
        EXPECT_EQ(log, std::vector<std::string>{c.decision});
        EXPECT_EQ(bot.hold(), Autoplay::Hold::None);
    }
}

TEST_F(Bot, HoldsTheMoveButtonWhileWalkingAndLetsGoWhenEnemiesAreDetected) {
    Sight walking = Seen(MechStatus::MoveMode);
    EXPECT_TRUE(Decide(walking).empty()); // the touch layer is not up yet: no move button to press
    walking.move = Vec2{640, 80};
    EXPECT_TRUE(Is(Decide(walking), PointerPhase::Down, {640, 80}));
    EXPECT_EQ(bot.hold(), Autoplay::Hold::Move);
    walking.walking = true;
    for (int i = 0; i < 300; ++i)
        EXPECT_TRUE(Decide(walking).empty()); // held, not pressed again
    Sight detected = Seen(MechStatus::DetectEnemy);
    EXPECT_TRUE(Is(Decide(detected), PointerPhase::Up, {640, 80}));
    EXPECT_EQ(log, (std::vector<std::string>{"autoplay: hold move", "autoplay: let go"}));
}

TEST_F(Bot, PressesTheMoveButtonAgainWhenTheMechDoesNotWalk) {
    Sight walking = Seen(MechStatus::MoveMode);
    walking.move = Vec2{640, 80};
    EXPECT_TRUE(Is(Decide(walking), PointerPhase::Down, {640, 80}));
    int frames = 0;
    std::vector<BotTouch> touches;
    while (touches.empty() && frames < 200) { // the press did not make the mech walk
        touches = Decide(walking);
        ++frames;
    }
    EXPECT_NEAR(frames * Dt, Autoplay::WalkWithin, 2 * Dt);
    EXPECT_TRUE(Is(touches, PointerPhase::Up, {640, 80}));
    EXPECT_TRUE(Is(Decide(walking), PointerPhase::Down, {640, 80}));
}

TEST_F(Bot, StartsTheBattleOnceTheViewHasKeptStill) {
    Sight aiming = Seen(MechStatus::Aim);
    aiming.battleStart = Vec2{640, 300};
    // The mech turns at 30 degrees a second: the view moves half a degree a frame.
    float yaw = 0;
    for (int i = 0; i < 60; ++i) {
        yaw += 0.5f * 3.14159265f / 180;
        aiming.viewForward = {std::sin(yaw), 0, std::cos(yaw)};
        EXPECT_TRUE(Decide(aiming).empty()) << "frame " << i;
    }
    // Turned: still for StillFor seconds, then the tap.
    int framesStill = 0;
    while (Decide(aiming).empty() && framesStill < 120)
        ++framesStill;
    EXPECT_NEAR(framesStill * Dt, Autoplay::StillFor, 2 * Dt);
    EXPECT_EQ(bot.hold(), Autoplay::Hold::Tap);
    EXPECT_EQ(bot.lastDecision(), "start battle");
}

TEST_F(Bot, StartsTheBattleAnywayAfterTheLongestAim) {
    Sight aiming = Seen(MechStatus::Aim);
    aiming.battleStart = Vec2{640, 300};
    float yaw = 0;
    int frames = 0;
    std::vector<BotTouch> touches;
    while (touches.empty() && frames < 1000) {
        yaw += 0.5f * 3.14159265f / 180; // a view that never stops turning
        aiming.viewForward = {std::sin(yaw), 0, std::cos(yaw)};
        touches = Decide(aiming);
        ++frames;
    }
    EXPECT_NEAR(frames * Dt, Autoplay::LongestAim, 2 * Dt);
    EXPECT_TRUE(Is(touches, PointerPhase::Down, {640, 300}));
}

TEST_F(Bot, InBattleHoldsOnTheFreeViewAndDragsTowardTheNearestUnit) {
    Sight battle = Seen(MechStatus::Battle);
    battle.targets = {Unit("Tank (Unit 2)", {900, 420}, 60), Unit("Soldier (Unit 1)", {400, 380}, 30)};
    EXPECT_TRUE(Is(Decide(battle), PointerPhase::Down, {640, 400}));
    EXPECT_EQ(bot.hold(), Autoplay::Hold::Fire);
    EXPECT_EQ(bot.target(), "Soldier (Unit 1)");

    std::vector<BotTouch> drag = Decide(battle);
    ASSERT_EQ(drag.size(), 1u);
    EXPECT_EQ(drag[0].phase, PointerPhase::Move);
    EXPECT_LT(drag[0].point.x, 640); // the soldier is left of the sight and a little below
    EXPECT_LT(drag[0].point.y, 400);
    EXPECT_EQ(log, (std::vector<std::string>{"autoplay: aim at Soldier (Unit 1)", "autoplay: hold fire"}));

    // The soldier dies: the tank is next, named once, and the finger keeps firing.
    battle.targets = {Unit("Tank (Unit 2)", {900, 420}, 60)};
    drag = Decide(battle);
    ASSERT_EQ(drag.size(), 1u);
    EXPECT_EQ(drag[0].phase, PointerPhase::Move);
    Decide(battle);
    EXPECT_EQ(log.back(), "autoplay: aim at Tank (Unit 2)");

    // At full deflection with the tank still off the sight: lift, then press again on the view.
    battle.deflection = 1;
    EXPECT_EQ(Decide(battle).at(0).phase, PointerPhase::Up);
    battle.deflection = 0;
    EXPECT_TRUE(Is(Decide(battle), PointerPhase::Down, {640, 400}));

    // The last one dies: stop firing.
    battle.targets.clear();
    EXPECT_EQ(Decide(battle).at(0).phase, PointerPhase::Up);
    EXPECT_EQ(bot.hold(), Autoplay::Hold::None);
}

TEST_F(Bot, NoFreeViewNoPress) {
    // Every point of the view under some UI: a press there would not reach the stick.
    Sight battle = Seen(MechStatus::Battle);
    battle.freeView.reset();
    battle.targets = {Unit("Soldier (Unit 1)", {400, 380})};
    EXPECT_TRUE(Decide(battle).empty());
    EXPECT_EQ(bot.hold(), Autoplay::Hold::None);
}

TEST_F(Bot, LiftsTheFiringFingerBeforeTappingTheFailScreensReplay) {
    Sight battle = Seen(MechStatus::Battle);
    battle.targets = {Unit("Soldier (Unit 1)", {400, 380})};
    Decide(battle); // holding fire
    Sight failed = Seen(MechStatus::BattleFail);
    failed.replay = Vec2{640, 200};
    EXPECT_EQ(Decide(failed).at(0).phase, PointerPhase::Up);
    EXPECT_TRUE(Is(Decide(failed), PointerPhase::Down, {640, 200}));
    EXPECT_TRUE(Is(Decide(failed), PointerPhase::Up, {640, 200}));
    EXPECT_EQ(log.back(), "autoplay: press replay");
}
