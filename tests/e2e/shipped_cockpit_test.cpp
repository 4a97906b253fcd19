// The shipped cockpit from the pilot's seat: what a touch ray from the camera meets anywhere on the
// screen, and what the aim ray from the pilot's head meets. Only the move button and the weapon
// panels may catch a ray; the rest of the interior and the mech let every ray through.
#include "e2e/shipped_game.h"

#include "cockpit/cockpit_records.h"
#include "cockpit/cockpit_ui_feature.h"
#include "combat/aim_feature.h"
#include "combat/combat_records.h"
#include "view/camera_feature.h"
#include "core/game_feature.h"
#include "core/tools.h"
#include "platform/input/input_module.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui_components.h"

#include <gtest/gtest.h>

using namespace game;
using shipped::ShippedGame;

namespace {

constexpr float TouchDistance = 100; // the touch layer's ray length

struct Seat {
    ShippedGame& game = ShippedGame::Get();
    CockpitRef* inner = nullptr;
    platform::Camera* camera = nullptr;

    Seat() {
        if (CockpitObject* cockpit = CockpitSystem::Data().CurrentCockpit.Get()) inner = cockpit->RefInner.Get();
        if (CameraObject* rig = CameraSystem::Data().CameraObject.Get())
            if (CameraRef* ref = rig->Ref.Get()) camera = ref->camera.Get();
    }

    // What a touch at pixel (x, y) from the bottom-left meets: null for nothing within reach.
    platform::Collider* Touch(float x, float y) {
        platform::CameraRay ray = camera->ScreenPointToRay({x, y, 0});
        platform::PhysicsHit hit;
        if (!game.scene.Module<platform::PhysicsModule>().Raycast(ray.origin, ray.direction, hit, TouchDistance,
                                                                   platform::DefaultRaycastLayers))
            return nullptr;
        return hit.collider;
    }
    platform::Collider* TouchAt(const platform::Object& target) {
        platform::Vec3 p = camera->WorldToScreenPoint(target.transform().position());
        return Touch(p.x, p.y);
    }
    bool InMech(const platform::Collider* c) const {
        return c && c->object().IsChildOf(&game.mech()->object());
    }
    bool IsControl(const platform::Collider* c) const {
        return c && (c == inner->ButtonMove.Get() || c->object().GetComponent<CockpitWeaponRef>());
    }

    // Over a grid across the whole screen, every ray that stops on the mech stops on a control.
    void ExpectOnlyControlsCatchTouches() {
        const int w = camera->pixelWidth(), h = camera->pixelHeight();
        for (int j = 0; j <= 18; ++j)
            for (int i = 0; i <= 32; ++i) {
                float x = w * i / 32.0f, y = h * j / 18.0f;
                platform::Collider* c = Touch(x, y);
                if (InMech(c)) {
                    EXPECT_TRUE(IsControl(c)) << c->object().name() << " at " << x << ", " << y;
                }
            }
    }
};

} // namespace

TEST(ShippedCockpit, WalkingOnlyTheMoveButtonCatchesATouch) {
    Seat seat;
    ASSERT_EQ(seat.game.error, "");
    ASSERT_TRUE(seat.inner && seat.camera && seat.inner->ButtonMove);
    EXPECT_EQ(seat.game.mech()->MechStatus, MechStatus::MoveMode);
    EXPECT_EQ(seat.TouchAt(seat.inner->ButtonMove->object()), seat.inner->ButtonMove.Get());
    seat.ExpectOnlyControlsCatchTouches();
    // Put away, the weapon panels cannot be touched through the dashboard.
    for (auto& panel : seat.inner->WeaponRefs) {
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->object().activeInHierarchy());
    }
}

TEST(ShippedCockpit, InBattleEachWeaponPanelCatchesItsTouch) {
    Seat seat;
    ASSERT_TRUE(seat.inner && seat.inner->AnimController);
    seat.inner->AnimController->SetTrigger("Battle");
    seat.game.Step(60); // the panels' rise takes 0.7 s
    ASSERT_EQ(seat.inner->WeaponRefs.size(), 2u);
    for (auto& panel : seat.inner->WeaponRefs) {
        ASSERT_TRUE(panel && panel->Weapon && panel->ProgressFill && panel->PanelSelect && panel->PanelReload);
        platform::Collider* c = seat.TouchAt(panel->object());
        ASSERT_TRUE(c) << panel->object().name();
        EXPECT_EQ(c->object().GetComponent<CockpitWeaponRef>(), panel.Get()) << panel->object().name();
    }
    seat.ExpectOnlyControlsCatchTouches();
    seat.inner->AnimController->SetTrigger("Move");
    seat.game.Step(60);
}

TEST(ShippedCockpit, TheAimRayFromThePilotsHeadLeavesTheMech) {
    Seat seat;
    ASSERT_TRUE(seat.inner && seat.inner->PlayerHead);
    AimObject* aim = AimSystem::Data().AimObject.Get();
    ASSERT_TRUE(aim && aim->Preset);
    const platform::Transform& head = seat.inner->PlayerHead->transform();
    platform::Quat pitched = head.rotation() * platform::Euler(aim->Preset->AngleOffsetY, 0, 0);
    platform::PhysicsHit hit;
    if (seat.game.scene.Module<platform::PhysicsModule>().Raycast(
            head.position(), platform::Rotate(pitched, platform::axis::Forward), hit, 300,
            platform::DefaultRaycastLayers)) {
        EXPECT_FALSE(seat.InMech(hit.collider)) << hit.collider->object().name();
    }
}

// The touch layer over the shipped cockpit: a press on the move button walks the mech down the
// road, the release stops it.
TEST(ShippedCockpit, PressingTheMoveButtonWalksAndTheReleaseStops) {
    Seat seat;
    ASSERT_TRUE(seat.inner && seat.camera);
    GameSystem::Raise().GameLevelLoad(); // back on the start point, in move mode
    CockpitUISystem::Raise().Show();
    seat.game.Step(1);
    MechObject& mech = *seat.game.mech();
    const platform::Vec3 start = mech.transform().position();
    auto& input = seat.game.scene.Module<platform::InputModule>().input();

    platform::Vec3 button = seat.camera->WorldToScreenPoint(seat.inner->ButtonMove->object().transform().position());
    input.PushPointerPixels(platform::PointerPhase::Down, {button.x, button.y});
    seat.game.Step(31);
    EXPECT_EQ(mech.CurrentSpeed, mech.Preset->SpeedMove);
    // Half a second at 3 x SpeedMove units per second, less a frame.
    EXPECT_NEAR(platform::Distance(mech.transform().position(), start), 0.5f * 3 * mech.Preset->SpeedMove, 1.0f);

    input.PushPointerPixels(platform::PointerPhase::Up, {button.x, button.y});
    seat.game.Step(1);
    EXPECT_EQ(mech.CurrentSpeed, 0);
    const platform::Vec3 stopped = mech.transform().position();
    seat.game.Step(10);
    EXPECT_EQ(mech.transform().position(), stopped);
}

// The interior's controller as the cockpit drives it: the alert dims the move button (the battle
// prompt is the bright control then), the battle raises the weapon panels, a weapon change swaps the models once at its dip, and the way
// back to the route puts the panels away.
TEST(ShippedCockpit, TheInteriorsControllerAnswersTheCockpitsParameters) {
    Seat seat;
    ASSERT_TRUE(seat.inner && seat.inner->AnimController);
    platform::Animator& anim = *seat.inner->AnimController;
    platform::Object* cap = Tools::FindChild(&seat.inner->object(), "Cap");
    platform::Object* dimCap = Tools::FindChild(&seat.inner->object(), "Cap Dim");
    platform::Object* weapons = Tools::FindChild(&seat.inner->object(), "Panel Weapons");
    ASSERT_TRUE(cap && dimCap && weapons);
    static int swaps = 0;
    CockpitSystem::Events().ChangeModelWeapon.Subscribe([] { ++swaps; });

    anim.SetBool("Battle button", true);
    seat.game.Step(2);
    EXPECT_TRUE(dimCap->activeSelf());
    EXPECT_FALSE(cap->activeSelf());
    anim.SetBool("Battle button", false);
    anim.SetTrigger("Battle");
    seat.game.Step(60);
    EXPECT_TRUE(cap->activeSelf());
    EXPECT_FALSE(dimCap->activeSelf());
    EXPECT_TRUE(weapons->activeSelf());

    anim.SetTrigger("Change weapon");
    seat.game.Step(45);
    EXPECT_EQ(swaps, 1);
    EXPECT_TRUE(weapons->activeSelf());

    anim.SetTrigger("Move");
    seat.game.Step(60);
    EXPECT_FALSE(weapons->activeSelf());
    EXPECT_EQ(swaps, 1);
}

// The battle prompt on the screen layer: up while enemies wait (DetectEnemy, then Aim), its brackets
// moving, and gone for the battle and after it; the move button is dimmed exactly while it is up.
TEST(ShippedCockpit, TheBattlePromptShowsWhileEnemiesWaitAndPulses) {
    Seat seat;
    GameSystem::Raise().GameLevelLoad();
    CockpitUISystem::Raise().Show();
    seat.game.Step(30);
    platform::Object* layer = &CockpitUISystem::Data().uiObj->object();
    platform::Object* prompt = Tools::FindChild(layer, "Prompt");
    platform::Object* brackets = Tools::FindChild(layer, "Brackets");
    platform::Object* dimCap = Tools::FindChild(&seat.inner->object(), "Cap Dim");
    ASSERT_TRUE(prompt && brackets && dimCap);
    EXPECT_FALSE(prompt->activeInHierarchy());

    MechSystem::Raise().SetMechStatus(MechStatus::DetectEnemy); // and at once Aim
    seat.game.Step(2);
    EXPECT_TRUE(prompt->activeInHierarchy());
    EXPECT_TRUE(dimCap->activeInHierarchy());
    auto width = [&] { return brackets->GetComponent<platform::UIRect>()->offsetMax.x; };
    const float first = width();
    seat.game.Step(20); // a third of a second: the pulse is half open
    EXPECT_GT(width(), first + 3);

    MechSystem::Raise().SetMechStatus(MechStatus::Battle);
    seat.game.Step(2);
    EXPECT_FALSE(prompt->activeInHierarchy());
    MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
    MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
    seat.game.Step(60);
    EXPECT_FALSE(prompt->activeInHierarchy());
    EXPECT_FALSE(dimCap->activeInHierarchy());
}
