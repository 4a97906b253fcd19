// The in-level screen's tutorial hints over the real status machine: which hint is up after each
// status of the first two levels, and none from level 3 on.
#include "screens_world.h"

#include <gtest/gtest.h>

using namespace screens_test;

namespace {

struct Hints {
    bool move, battle, fire;
    bool operator==(const Hints&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Hints& h) {
    return os << "{move " << h.move << ", battle " << h.battle << ", fire " << h.fire << "}";
}

struct TutorialHints : ::testing::Test {
    std::unique_ptr<ScreensWorld> w;
    void Play(int level) {
        w = std::make_unique<ScreensWorld>(StraightRoute(), level);
        ASSERT_TRUE(w->canvas) << w->loadError;
        w->StartUp();
        ScreensWorld::Press(w->View<LevelStartUISystem>()->ButtonStart);
        w->world.Step();
        ASSERT_TRUE(w->View<LevelProgressUISystem>());
    }
    Hints hints() {
        LevelProgressUIView* v = w->View<LevelProgressUISystem>();
        if (!v) return {false, false, false};
        return {Shown(v->PanelTutorMove), Shown(v->PanelTutorBattleMode), Shown(v->PanelTutorFire)};
    }
    static void Status(MechStatus s) { MechSystem::Raise().SetMechStatus(s); }
    static void Fire() { WeaponsSystem::Raise().FireStart(nullptr); }
    // A tap on the move button: pressed and let go, so the mech stays short of the route's end.
    static void TapMove() {
        MechSystem::Raise().WalkStart();
        MechSystem::Raise().WalkStop();
    }
};

TEST_F(TutorialHints, ABattleOnLevelsOneAndTwoWalksThroughTheHintsAndLevelThreeShowsNone) {
    struct Step {
        const char* what;
        std::function<void(TutorialHints&)> act;
        Hints tutorial; // levels 1 and 2
    };
    const std::vector<Step> steps = {
        {"shown", [](TutorialHints&) {}, {true, false, false}},
        {"walk pressed", [](TutorialHints&) { TapMove(); }, {false, false, false}},
        {"enemies detected", [](TutorialHints&) { Status(MechStatus::DetectEnemy); }, {false, true, false}},
        {"aiming", [](TutorialHints&) { Status(MechStatus::Aim); }, {false, true, false}},
        {"battle", [](TutorialHints&) { Status(MechStatus::Battle); }, {false, false, true}},
        {"first shot", [](TutorialHints&) { Fire(); }, {false, false, false}},
        {"won, walking again",
         [](TutorialHints& t) {
             Status(MechStatus::BattleComplete);
             Status(MechStatus::MoveMode);
             t.w->Seconds(1.9f);
         },
         {false, false, false}},
        {"two seconds without walking", [](TutorialHints& t) { t.w->Seconds(0.2f); }, {true, false, false}},
        {"next battle point", [](TutorialHints&) { Status(MechStatus::DetectEnemy); }, {true, false, false}},
        {"next battle", [](TutorialHints&) { Status(MechStatus::Battle); }, {true, false, false}},
    };
    for (int level : {1, 2, 3}) {
        Play(level);
        for (const Step& step : steps) {
            step.act(*this);
            Hints expected = level <= 2 ? step.tutorial : Hints{false, false, false};
            EXPECT_EQ(hints(), expected) << "level " << level << ", " << step.what;
        }
        w.reset();
    }
}

TEST_F(TutorialHints, TheWalkHintStaysAwayWhenThePlayerWalksWithinTwoSecondsOrTheScreenIsGone) {
    Play(1);
    TapMove();
    Status(MechStatus::DetectEnemy);
    Status(MechStatus::Battle);
    Status(MechStatus::BattleComplete);
    Status(MechStatus::MoveMode);
    w->Seconds(1.5f);
    TapMove();
    w->Seconds(1.0f);
    EXPECT_FALSE(hints().move);

    // A routine still waiting when the screen goes finds nothing to show, and the next screen is
    // left as its template made it.
    Status(MechStatus::MoveMode);
    w->world.Step();
    ScreensWorld::Press(w->View<LevelProgressUISystem>()->ButtonRestart);
    w->Seconds(2.5f);
    EXPECT_FALSE(w->View<LevelProgressUISystem>());
    ScreensWorld::Press(w->View<LevelStartUISystem>()->ButtonStart);
    w->world.Step();
    // The battle and fire hints were given once in this scene; the walk hint is the template's.
    EXPECT_EQ(hints(), (Hints{true, false, false}));
    Status(MechStatus::DetectEnemy);
    EXPECT_EQ(hints(), (Hints{true, false, false}));
}

} // namespace
