// The shipped cockpit's touch controls as a thumb finds them: a press at any moment of the panels'
// animations ends in the right layout, and every control that can be touched lies wholly on screen,
// clear of the edges, at each screen shape and on every frame of every panel animation.
#include "e2e/shipped_game.h"

#include "cockpit/cockpit_records.h"
#include "cockpit/cockpit_ui_feature.h"
#include "core/game_feature.h"
#include "platform/app/screen_shape.h"
#include "platform/input/input_module.h"
#include "platform/math/math.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "screens/level_progress_ui.h"
#include "screens/pause_panel.h"
#include "view/camera_feature.h"
#include "view/fps_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace game;
using shipped::ShippedGame;

namespace {

struct Control {
    std::string name;
    platform::Vec2 lo, hi; // pixels from the bottom-left
};

struct Layout {
    ShippedGame& game = ShippedGame::Get();
    CockpitRef* inner = CockpitSystem::Data().CurrentCockpit->RefInner.Get();
    platform::Camera* camera = CameraSystem::Data().CameraObject->Ref->camera.Get();
    platform::Vec2 screen{1280, 720};

    // The game's screen in a window of w x h, as the app fits it (a portrait window is letterboxed).
    void SetWindow(int w, int h) {
        platform::ScreenViewport game = platform::LandscapeViewport(w, h);
        screen = platform::Vec2(game.width, game.height);
        this->game.scene.Module<platform::RenderModule>().SetScreenSize(game.width, game.height);
        this->game.scene.Module<platform::InputModule>().SetScreenSize(game.width, game.height);
    }
    void Restart() {
        MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
        MechSystem::Raise().SetMechStatus(MechStatus::None);
        MechSystem::Raise().StartMechLogic();
        GameSystem::Raise().GameLevelStart(); // the in-level screen and the cockpit's touch layer
        game.Step(90);                                // the panels settle in the walking layout
    }
    struct Pose {
        platform::Vec3 moveScale, battleScale;
        bool moveShown, battleShown;
    };
    Pose Panels() const {
        return {inner->PanelMove->transform().localScale(), inner->PanelBattle->transform().localScale(),
                inner->PanelMove->activeSelf(), inner->PanelBattle->activeSelf()};
    }

    // The screen rectangle of a box collider's eight corners.
    Control OnScreen(const platform::BoxCollider& box) const {
        platform::Vec2 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < 8; ++i) {
            platform::Vec3 corner = box.center + 0.5f * box.size * platform::Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1,
                                                                                  i & 4 ? 1 : -1);
            platform::Vec3 p = camera->WorldToScreenPoint(box.transform().TransformPoint(corner));
            lo = glm::min(lo, platform::Vec2(p));
            hi = glm::max(hi, platform::Vec2(p));
        }
        return {box.object().name(), lo, hi};
    }

    // Every control a touch can reach now, found in the scene rather than listed: the interior's
    // active colliders (the move button, the weapon panels) and every active button of the screen
    // layer but the areas (a button wider or taller than half the screen is a surface to drag or
    // press anywhere on, not a control to aim a thumb at).
    std::vector<Control> Controls() {
        std::vector<Control> found;
        std::vector<platform::BoxCollider*> boxes;
        inner->object().GetComponentsInChildren(boxes);
        for (platform::BoxCollider* box : boxes)
            if (box->object().activeInHierarchy()) found.push_back(OnScreen(*box));
        platform::UIFrame frame;
        platform::BuildUIFrame(game.scene, screen, frame);
        for (platform::UIButton* button : game.scene.FindAll<platform::UIButton>()) {
            if (!button->isActiveAndEnabled() || !button->interactable) continue;
            const platform::UIRect* rect = button->object().GetComponent<platform::UIRect>();
            if (!rect) continue;
            platform::Rect r = rect->screenRect();
            if (r.Size().x > screen.x / 2 || r.Size().y > screen.y / 2) continue;
            found.push_back({button->object().name(), r.min, r.max});
        }
        return found;
    }
};

} // namespace

// A press on the move button at any moment from the battle's last second to the end of the way
// back ends in the walking layout; one during the battle keeps the battle layout until its end.
TEST(ShippedLayout, APressOnTheMoveButtonAtAnyMomentAfterABattleEndsInTheWalkingLayout) {
    Layout layout;
    ASSERT_EQ(layout.game.error, "");
    layout.Restart();
    const Layout::Pose walking = layout.Panels();
    EXPECT_TRUE(walking.moveShown);
    EXPECT_FALSE(walking.battleShown);
    // Negative: the press came during the battle (the bottom of the screen is the sunk button) and
    // is still held when the battle ends.
    for (int after : {-30, -1, 0, 1, 10, 20, 30, 42, 60}) {
        SCOPED_TRACE("pressed " + std::to_string(after) + " frames after the battle's end");
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
        layout.game.Step(60);
        if (after < 0) {
            layout.game.Step(-after - 1);
            MechSystem::Raise().WalkStart();
            layout.game.Step(1);
            EXPECT_TRUE(layout.Panels().battleShown);
        }
        MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
        MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
        layout.game.Step(std::max(after, 0));
        MechSystem::Raise().WalkStart();
        layout.game.Step(90);
        MechSystem::Raise().WalkStop();
        layout.game.Step(30);
        const Layout::Pose now = layout.Panels();
        EXPECT_LT(platform::Distance(now.moveScale, walking.moveScale), 1e-3f);
        EXPECT_TRUE(now.moveShown);
        EXPECT_FALSE(now.battleShown);
        layout.Restart();
    }
}

// A weapon chosen while the battle panels unfold, and a battle that ends while they do, each end in
// their own layout: the change waits for the panels to stand, the way back folds them away.
TEST(ShippedLayout, APressWhileThePanelsUnfoldEndsInTheRightLayout) {
    Layout layout;
    ASSERT_EQ(layout.game.error, "");
    for (int frame : {1, 10, 20, 30, 41}) {
        SCOPED_TRACE("at frame " + std::to_string(frame) + " of the unfolding");
        layout.Restart();
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
        layout.game.Step(frame);
        CockpitSystem::Raise().SetWeapon(layout.inner->WeaponRefs[1].Get());
        layout.game.Step(90);
        Layout::Pose battle = layout.Panels();
        EXPECT_LT(platform::Distance(battle.battleScale, platform::Vec3(1)), 1e-3f);
        EXPECT_FALSE(battle.moveShown);
        EXPECT_TRUE(layout.inner->WeaponRefs[1]->Weapon->object().activeSelf());

        layout.Restart();
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
        layout.game.Step(frame);
        MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
        MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
        layout.game.Step(60);
        Layout::Pose walking = layout.Panels();
        EXPECT_LT(platform::Distance(walking.moveScale, platform::Vec3(1)), 1e-3f);
        EXPECT_TRUE(walking.moveShown);
        EXPECT_FALSE(walking.battleShown);
    }
    CockpitSystem::Raise().SetWeapon(layout.inner->WeaponRefs[0].Get());
    layout.Restart();
}

// At every shape from a portrait window to 21:9, on every frame of the way into battle, a weapon
// change and the way back, every touchable control lies wholly on screen a thumb's margin clear of
// every edge. A portrait window shows the game letterboxed at 4:3.
TEST(ShippedLayout, EveryTouchControlIsOnScreenWithAMarginAtEachShapeAndEveryFrameOfThePanels) {
    Layout layout;
    ASSERT_EQ(layout.game.error, "");
    struct Shape {
        int w, h;
    };
    for (Shape shape : {Shape{1280, 720}, Shape{2340, 1080}, Shape{2048, 1536}, Shape{1080, 2340},
                        Shape{2520, 1080}, Shape{1920, 1200}}) {
        const std::string shapeName = std::to_string(shape.w) + "x" + std::to_string(shape.h);
        SCOPED_TRACE(shapeName);
        layout.SetWindow(shape.w, shape.h);
        const float margin = 0.04f * layout.screen.y; // about 30 px at 720 lines
        std::vector<std::string> seen;
        auto expectInside = [&](const std::string& moment) {
            for (const Control& c : layout.Controls()) {
                if (std::find(seen.begin(), seen.end(), c.name) == seen.end()) seen.push_back(c.name);
                EXPECT_GE(c.lo.x, margin) << c.name << ", " << moment;
                EXPECT_GE(c.lo.y, margin) << c.name << ", " << moment;
                EXPECT_LE(c.hi.x, layout.screen.x - margin) << c.name << ", " << moment;
                EXPECT_LE(c.hi.y, layout.screen.y - margin) << c.name << ", " << moment;
            }
        };
        auto stepChecking = [&](const std::string& stage, int frames) {
            for (int i = 0; i < frames; ++i) {
                layout.game.Step(1);
                expectInside(stage + " frame " + std::to_string(i + 1));
            }
        };
        layout.Restart();
        expectInside("walking");
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
        stepChecking("into battle", 60);
        CockpitSystem::Raise().SetWeapon(layout.inner->WeaponRefs[1].Get());
        stepChecking("weapon change", 40);
        MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
        MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
        stepChecking("back to the route", 60);
        CockpitSystem::Raise().SetWeapon(layout.inner->WeaponRefs[0].Get());
        layout.game.Step(40);
        // The layer holds the move button, both weapon panels and the battle-start button at least.
        for (const char* name : {"Button Move", "Weapon Panel 1", "Weapon Panel 2", "Battle Start"})
            EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name << " never seen";
    }
    layout.SetWindow(1280, 720);
    layout.Restart();
}

// A thumb on the move button's place at any frame of the way back, as the bot pressed after each
// battle, at each screen shape: it never picks a weapon on the way out, it walks once the button
// stands, and the cockpit ends in the walking layout either way.
TEST(ShippedLayout, ATouchOnTheMoveButtonsPlaceDuringTheWayBackWalksOrWaitsButNeverSticks) {
    Layout layout;
    ASSERT_EQ(layout.game.error, "");
    auto& input = layout.game.scene.Module<platform::InputModule>().input();
    static int weaponPicks = 0;
    CockpitSystem::Events().SetWeapon.Subscribe([](CockpitWeaponRef*) { ++weaponPicks; });
    for (auto [w, h] : {std::pair{1280, 720}, {2340, 1080}, {2048, 1536}, {1080, 2340}, {2520, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        layout.SetWindow(w, h);
        layout.Restart();
        platform::Vec3 place = layout.camera->WorldToScreenPoint(layout.inner->ButtonMove->transform().position());
        bool walkedAfterUnfold = false;
        // From the frame after the end: in the frame itself the weapon panels still stand, and a
        // touch there picks one as it would during the battle.
        for (int after = 1; after <= 49; after += 4) {
            SCOPED_TRACE("touched " + std::to_string(after) + " frames after the battle's end");
            MechSystem::Raise().SetMechStatus(MechStatus::Battle);
            layout.game.Step(60);
            MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
            MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
            layout.game.Step(after);
            const int picks = weaponPicks;
            input.PushPointerPixels(platform::PointerPhase::Down, {place.x, place.y});
            layout.game.Step(20);
            if (after >= 43) walkedAfterUnfold = layout.game.mech()->CurrentSpeed > 0; // the button stands at 0.7 s
            input.PushPointerPixels(platform::PointerPhase::Up, {place.x, place.y});
            layout.game.Step(60);
            EXPECT_EQ(weaponPicks, picks);
            const Layout::Pose now = layout.Panels();
            EXPECT_TRUE(now.moveShown);
            EXPECT_FALSE(now.battleShown);
            layout.Restart();
        }
        EXPECT_TRUE(walkedAfterUnfold);
    }
    layout.SetWindow(1280, 720);
    layout.Restart();
}

// The in-level screen's cards at every shape: each tutorial card lies on screen within the margin
// and clear of the pause button, and the frame-rate line above the button.
TEST(ShippedLayout, TheTutorialCardsAndTheFrameRateTextFitAndOverlapNothingAtEachShape) {
    Layout layout;
    ASSERT_EQ(layout.game.error, "");
    for (auto [w, h] : {std::pair{1280, 720}, {2340, 1080}, {2048, 1536}, {1080, 2340}, {2520, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        layout.SetWindow(w, h);
        layout.Restart();
        LevelProgressUIView* view = layout.game.scene.FindFirst<LevelProgressUIView>();
        PausePanel* pause = layout.game.scene.FindFirst<PausePanel>();
        ASSERT_TRUE(view && pause && pause->ButtonPause);
        const float margin = 0.04f * layout.screen.y;
        for (platform::Object* card : {view->PanelTutorMove.Get(), view->PanelTutorBattleMode.Get(),
                                       view->PanelTutorFire.Get()}) {
            ASSERT_TRUE(card);
            const bool wasShown = card->activeSelf();
            card->SetActive(true);
            platform::UIFrame frame;
            platform::BuildUIFrame(layout.game.scene, layout.screen, frame);
            platform::Rect r = card->GetComponent<platform::UIRect>()->screenRect();
            platform::Rect button = pause->ButtonPause->object().GetComponent<platform::UIRect>()->screenRect();
            ASSERT_GT(button.Size().x, 0);
            ASSERT_GT(r.Size().x, 0);
            EXPECT_GE(r.min.x, margin) << card->name();
            EXPECT_LE(r.max.x, layout.screen.x - margin) << card->name();
            EXPECT_LE(r.max.y, layout.screen.y - margin) << card->name();
            EXPECT_GT(r.min.x, button.max.x) << card->name() << " covers the pause button";
            EXPECT_LT(button.max.y, layout.screen.y - FPSDisplay::FontSize(int(layout.screen.y)))
                << "the frame-rate line runs over the pause button";
            card->SetActive(wasShown);
        }
    }
    layout.SetWindow(1280, 720);
    layout.Restart();
}
