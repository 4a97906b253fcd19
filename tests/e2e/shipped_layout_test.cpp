// The shipped cockpit's touch controls as a thumb finds them: a press on the move button at any
// moment of the panels' animations ends in the walking layout, and every control that can be
// touched lies wholly on screen, clear of the edges, at each screen shape.
#include "e2e/shipped_game.h"

#include "cockpit/cockpit_records.h"
#include "platform/math/math.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "view/camera_feature.h"

#include <gtest/gtest.h>

using namespace game;
using shipped::ShippedGame;

namespace {

struct Layout {
    ShippedGame& game = ShippedGame::Get();
    CockpitRef* inner = CockpitSystem::Data().CurrentCockpit->RefInner.Get();
    platform::Camera* camera = CameraSystem::Data().CameraObject->Ref->camera.Get();

    void Restart() {
        MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
        MechSystem::Raise().SetMechStatus(MechStatus::None);
        MechSystem::Raise().StartMechLogic();
        game.Step(90); // the panels settle in the walking layout
    }
    platform::Vec3 MovePanel() const { return inner->PanelMove->transform().localPosition(); }
    platform::Vec3 BattlePanel() const { return inner->PanelBattle->transform().localPosition(); }

    // The screen rectangle (pixels from the bottom-left) of a box collider's eight corners.
    std::pair<platform::Vec2, platform::Vec2> OnScreen(const platform::BoxCollider& box) const {
        platform::Vec2 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < 8; ++i) {
            platform::Vec3 corner = box.center + 0.5f * box.size * platform::Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1,
                                                                                  i & 4 ? 1 : -1);
            platform::Vec3 p = camera->WorldToScreenPoint(box.transform().TransformPoint(corner));
            lo = glm::min(lo, platform::Vec2(p));
            hi = glm::max(hi, platform::Vec2(p));
        }
        return {lo, hi};
    }
};

} // namespace

TEST(ShippedLayout, APressOnTheMoveButtonAtAnyMomentAfterABattleEndsInTheWalkingLayout) {
    Layout layout;
    ASSERT_EQ(layout.game.error, "");
    layout.Restart();
    const platform::Vec3 moveRest = layout.MovePanel(), battleRest = layout.BattlePanel();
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
        }
        MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
        MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
        layout.game.Step(std::max(after, 0));
        MechSystem::Raise().WalkStart();
        layout.game.Step(90);
        MechSystem::Raise().WalkStop();
        layout.game.Step(30);
        EXPECT_LT(platform::Distance(layout.MovePanel(), moveRest), 1e-3f);
        EXPECT_LT(platform::Distance(layout.BattlePanel(), battleRest), 1e-3f);
        layout.Restart();
    }
}

// Landscape shapes from 4:3 to 21:9 (a phone runs landscape only): the move button in the walking
// layout and both weapon panels in the battle layout lie wholly on screen, a thumb's margin clear
// of every edge. The camera keeps its vertical field of view, so the shape changes only the width.
TEST(ShippedLayout, EveryTouchControlIsOnScreenWithAMarginAtEachScreenShape) {
    Layout layout;
    ASSERT_EQ(layout.game.error, "");
    auto& render = layout.game.scene.Module<platform::RenderModule>();
    struct Shape {
        int w, h;
    };
    for (Shape shape : {Shape{1280, 720}, Shape{2340, 1080}, Shape{2048, 1536}, Shape{2520, 1080},
                        Shape{1920, 1200}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        render.SetScreenSize(shape.w, shape.h);
        const float margin = 0.04f * shape.h; // about 30 px at 720 lines
        auto expectInside = [&](const platform::BoxCollider& box) {
            auto [lo, hi] = layout.OnScreen(box);
            EXPECT_GE(lo.x, margin) << box.object().name();
            EXPECT_GE(lo.y, margin) << box.object().name();
            EXPECT_LE(hi.x, shape.w - margin) << box.object().name();
            EXPECT_LE(hi.y, shape.h - margin) << box.object().name();
        };
        layout.Restart();
        expectInside(*static_cast<platform::BoxCollider*>(layout.inner->ButtonMove.Get()));
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
        layout.game.Step(60);
        for (auto& panel : layout.inner->WeaponRefs)
            expectInside(*panel->object().GetComponent<platform::BoxCollider>());
    }
    render.SetScreenSize(1280, 720);
    layout.Restart();
}
