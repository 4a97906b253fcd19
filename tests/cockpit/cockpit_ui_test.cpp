// The cockpit's touch layer in a small world: the mech, its level and walking, a pilot camera and a
// cockpit interior with a move button and two weapon panels, a screen canvas with the touch layer
// built from the shipped template, and presses scripted through the input service. Rays, UI routing
// and physics are the engine's own. Frames last 1/30 s on a 1280 x 720 screen.
#include "cockpit/cockpit_records.h"
#include "cockpit/cockpit_ui_logic.h"
#include "cockpit/pilot_cockpit.h"
#include "combat/combat_records.h"
#include "mech/spine_world.h"
#include "platform/input/input_module.h"
#include "platform/physics/physics_components.h"
#include "view/camera_feature.h"

#include <gtest/gtest.h>

using namespace spine_test;
using platform::Object;
using platform::PointerPhase;
using platform::Vec2;
using platform::Vec3;

namespace {

// Screen points (fractions from the bottom-left) of the interior's controls. The template's touch
// surface covers the lowest 0.3 of the screen, its battle-start area the middle of the band above.
constexpr Vec2 MoveButtonAt{0.5f, 0.2f};
constexpr Vec2 LeftPanelAt{0.18f, 0.15f};
constexpr Vec2 RightPanelAt{0.82f, 0.15f};
constexpr Vec2 EmptyDashAt{0.65f, 0.27f}; // on the touch surface, no collider behind it
constexpr Vec2 FarWallAt{0.3f, 0.25f};    // a weapon panel behind it, 150 units away
constexpr Vec2 BattleStartAt{0.5f, 0.42f};
constexpr Vec2 WindshieldAt{0.5f, 0.9f}; // outside every part of the layer

struct CockpitTouch : ::testing::Test {
    CockpitTouch() : world(WithoutGameLogic(2, {{0, 0, 0}, {0, 0, 200}})) {
        platform::Scene& scene = world.scene;
        scene.Module<platform::InputModule>().SetScreenSize(1280, 720);
        scene.Module<platform::RenderModule>().SetScreenSize(1280, 720);
        assets.AddRoot(std::string(IRONSTRIDE_SOURCE_DIR) + "/assets");
        std::string error;
        auto settings = assets.Load<CockpitUISettings>("ui/cockpit_ui_settings.json", &error);
        EXPECT_TRUE(settings) << error;
        weaponPreset = std::make_shared<WeaponPreset>();

        scene.BeginBatch();
        Object* model = &world.mech->object();
        // The pilot's eye in the cockpit, looking down the mech's forward axis.
        cockpit_test::PilotCockpit seat = cockpit_test::AddPilotCockpit(scene, *model);
        camera = seat.camera;
        cockpitRef = seat.ref;
        Object* inner = seat.inner;
        cockpitRef->ButtonMove =
            Box("Button Move", inner, MoveButtonAt, 1.5f)->GetComponent<platform::BoxCollider>();
        for (Vec2 at : {LeftPanelAt, RightPanelAt}) {
            Object* panel = Box(at.x < 0.5f ? "Panel Weapon L" : "Panel Weapon R", inner, at, 1.4f);
            auto* ref = panel->AddComponent<CockpitWeaponRef>();
            Object* gun = scene.CreateObject(panel->name() + " Gun", inner);
            auto* weapon = gun->AddComponent<WeaponObject>();
            weapon->Preset = weaponPreset;
            weapon->CurrentAmmo = 100;
            ref->Weapon = weapon;
            ref->ProgressFill = scene.CreateObject("Fill", panel);
            ref->PanelSelect = scene.CreateObject("Select", panel);
            ref->PanelReload = scene.CreateObject("Reload", panel);
            cockpitRef->WeaponRefs.push_back(ref);
            panels.push_back(ref);
            weapons.push_back(weapon);
        }
        // Something that would act if hit, beyond the touch ray's reach.
        Box("Far Panel", inner, FarWallAt, 150, {20, 20, 1})->AddComponent<CockpitWeaponRef>();

        Object* canvas = scene.CreateObject("Screen Canvas");
        canvas->AddComponent<platform::Canvas>();
        canvas->AddComponent<platform::UIEventSystem>();
        canvas->AddComponent<CockpitUISystem>()->settings = settings;
        host = scene.CreateObject("Cockpit UI", canvas);
        scene.CreateObject("Placeholder", host);
        logic = host->AddComponent<CockpitUILogic>();
        std::vector<Object*> created = seat.created;
        created.push_back(canvas);
        scene.EndBatch(created);

        LevelSystem::Data().levelNumber = 1;
        MechSystem::Raise().StartMechLogic(); // the level is placed and MoveMode requested
        world.Step();
    }

    // A box under `parent` placed `distance` along the ray through the screen point.
    Object* Box(const std::string& name, Object* parent, Vec2 at, float distance,
                Vec3 size = {0.3f, 0.3f, 0.1f}) {
        platform::CameraRay ray = camera->ScreenPointToRay(Vec3(at.x * 1280, at.y * 720, 0));
        Object* o = world.scene.CreateObject(name, parent);
        o->transform().SetPosition(ray.GetPoint(distance));
        o->AddComponent<platform::BoxCollider>()->size = size;
        return o;
    }

    void Press(Vec2 at) { Pointer(PointerPhase::Down, at); }
    void Release(Vec2 at) { Pointer(PointerPhase::Up, at); }
    void Pointer(PointerPhase phase, Vec2 at) {
        world.scene.Module<platform::InputModule>().input().PushPointer(phase, at);
        world.Step();
    }
    std::size_t Raised(std::string_view event) const { return capture.Events(event).size(); }
    // Requests of Battle itself (BattleComplete and BattleFail share the prefix).
    std::size_t BattleRequests() const {
        std::size_t n = 0;
        for (const std::string& line : capture.Events("MechEvents.SetMechStatus"))
            n += line.ends_with(" Battle");
        return n;
    }
    CockpitUIView& view() { return *CockpitUISystem::Data().uiObj->View; }

    Capture capture;
    World world;
    platform::AssetDatabase assets;
    std::shared_ptr<WeaponPreset> weaponPreset;
    platform::Camera* camera = nullptr;
    CockpitRef* cockpitRef = nullptr;
    std::vector<CockpitWeaponRef*> panels;
    std::vector<WeaponObject*> weapons;
    Object* host = nullptr;
    CockpitUILogic* logic = nullptr;
};

TEST_F(CockpitTouch, TheLayerIsBuiltOnceFromTheTemplateOverThePlaceholders) {
    EXPECT_TRUE(host->children().empty()); // the placeholder went at creation
    EXPECT_FALSE(CockpitUISystem::Data().uiObj);
    CockpitUISystem::Raise().Show();
    ASSERT_TRUE(CockpitUISystem::Data().uiObj);
    CockpitUIObject& layer = *CockpitUISystem::Data().uiObj;
    EXPECT_EQ(layer.object().parent(), host);
    EXPECT_EQ(layer.Preset, CockpitUISystem::Settings().Preset);
    ASSERT_TRUE(layer.View);
    EXPECT_TRUE(view().ButtonSelectMode);
    EXPECT_TRUE(view().ButtonBattleStart);
    EXPECT_EQ(view().ButtonSelectMode->onPointerDown.listenerCount(), 1u);

    CockpitUISystem::Raise().Show();
    CockpitUISystem::Raise().Hide(); // declared, heard by nobody
    world.Step();
    EXPECT_EQ(host->children().size(), 1u);
    EXPECT_EQ(CockpitUISystem::Data().uiObj.Get(), &layer);
    EXPECT_EQ(view().ButtonSelectMode->onPointerDown.listenerCount(), 1u);
    EXPECT_EQ(view().ButtonSelectMode->onPointerUp.listenerCount(), 1u);
    EXPECT_EQ(view().ButtonBattleStart->onPointerDown.listenerCount(), 1u);
    Press(MoveButtonAt); // one press, one walk: no listener was added twice
    EXPECT_EQ(Raised("MechEvents.WalkStart"), 1u);
}

TEST_F(CockpitTouch, HoldingTheMoveButtonWalksAndReleasingAnywhereStops) {
    CockpitUISystem::Raise().Show();
    ASSERT_EQ(world.mech->MechStatus, MechStatus::MoveMode);
    Press(MoveButtonAt);
    EXPECT_EQ(Raised("MechEvents.WalkStart"), 1u);
    EXPECT_FLOAT_EQ(world.mech->CurrentSpeed, 10);
    float before = world.mech->transform().position().z;
    world.Step(30);
    EXPECT_NEAR(world.mech->transform().position().z - before, 30, 0.01f);
    EXPECT_EQ(Raised("MechEvents.WalkStop"), 0u);

    Release(WindshieldAt); // the finger slid off the dashboard: still the press's release
    EXPECT_EQ(Raised("MechEvents.WalkStop"), 1u);
    float stopped = world.mech->transform().position().z;
    world.Step(10);
    EXPECT_FLOAT_EQ(world.mech->transform().position().z, stopped);
    EXPECT_FALSE(capture.Events("CockpitEvents.SetWeapon").size());
}

TEST_F(CockpitTouch, PressingAWeaponPanelSelectsItsWeaponThenTheReleaseStopsWalking) {
    CockpitUISystem::Raise().Show();
    std::vector<CockpitWeaponRef*> selected;
    CockpitSystem::Events().SetWeapon.Subscribe([&](CockpitWeaponRef* p) { selected.push_back(p); });
    Press(RightPanelAt);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], panels[1]);
    EXPECT_EQ(Raised("MechEvents.WalkStart"), 0u);
    Release(RightPanelAt);
    int setWeapon = capture.Find("CockpitEvents.SetWeapon");
    int walkStop = capture.Find("MechEvents.WalkStop");
    ASSERT_GE(setWeapon, 0);
    EXPECT_GT(walkStop, setWeapon);
    Press(LeftPanelAt);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[1], panels[0]);
}

TEST_F(CockpitTouch, APressThatHitsNothingWithinReachDoesNothingButItsReleaseStillStops) {
    CockpitUISystem::Raise().Show();
    for (Vec2 at : {EmptyDashAt, FarWallAt}) {
        Press(at);
        Release(at);
    }
    EXPECT_EQ(Raised("MechEvents.WalkStart"), 0u);
    EXPECT_EQ(Raised("CockpitEvents.SetWeapon"), 0u);
    EXPECT_EQ(Raised("MechEvents.WalkStop"), 2u);

    // A press outside the layer is not the layer's: no ray, no release.
    Press(WindshieldAt);
    Release(WindshieldAt);
    EXPECT_EQ(Raised("MechEvents.WalkStop"), 2u);
}

TEST_F(CockpitTouch, TheBattleStartButtonActsOnlyWhileAiming) {
    CockpitUISystem::Raise().Show();
    for (MechStatus status :
         {MechStatus::None, MechStatus::MoveMode, MechStatus::DetectEnemy, MechStatus::Battle,
          MechStatus::BattleComplete, MechStatus::BattleFail, MechStatus::PathEnd}) {
        world.mech->MechStatus = status;
        Press(BattleStartAt);
        Release(BattleStartAt);
        EXPECT_EQ(BattleRequests(), 0u) << int(status);
    }
    EXPECT_EQ(Raised("MechEvents.WalkStop"), 0u); // the button is not the touch surface
    world.mech->MechStatus = MechStatus::Aim;
    Press(BattleStartAt);
    EXPECT_EQ(BattleRequests(), 1u);
}

TEST_F(CockpitTouch, TheBattleStartButtonHidesForTheBattleAndReturnsAfterIt) {
    MechSystem::Raise().SetMechStatus(MechStatus::Battle); // before the layer exists: nothing to hide
    CockpitUISystem::Raise().Show();
    Object& button = view().ButtonBattleStart->object();
    EXPECT_TRUE(button.activeSelf()); // the template shows it
    struct Case {
        MechStatus requested;
        bool shownAfter;
    };
    const Case cases[] = {
        {MechStatus::Battle, false},      {MechStatus::Aim, false},     {MechStatus::MoveMode, false},
        {MechStatus::DetectEnemy, false}, {MechStatus::PathEnd, false}, {MechStatus::BattleComplete, true},
        {MechStatus::Aim, true},          {MechStatus::Battle, false},  {MechStatus::BattleFail, true},
        {MechStatus::Battle, false},      {MechStatus::None, true},
    };
    for (const Case& c : cases) {
        MechSystem::Raise().SetMechStatus(c.requested);
        EXPECT_EQ(button.activeSelf(), c.shownAfter) << int(c.requested);
    }
}

TEST_F(CockpitTouch, WeaponPanelsShowAmmunitionSelectionAndReloadingEveryFrame) {
    // Before the layer exists too: the panels are the interior's, not the layer's.
    weapons[0]->CurrentAmmo = 0;
    weapons[0]->IsReloading = true;
    weapons[1]->IsSelected = true;
    world.Step();
    auto fill = [&](int i) { return panels[i]->ProgressFill->transform().localScale(); };
    EXPECT_EQ(fill(0), Vec3(0, 1, 1));
    EXPECT_EQ(fill(1), Vec3(1, 1, 1));
    EXPECT_FALSE(panels[0]->PanelSelect->activeSelf());
    EXPECT_TRUE(panels[0]->PanelReload->activeSelf());
    EXPECT_TRUE(panels[1]->PanelSelect->activeSelf());
    EXPECT_FALSE(panels[1]->PanelReload->activeSelf());

    weapons[0]->CurrentAmmo = 37.5f; // refills continuously: a fraction of a shot shows
    weapons[0]->IsReloading = false;
    weapons[0]->IsSelected = true;
    weapons[1]->IsSelected = false;
    world.Step();
    EXPECT_FLOAT_EQ(fill(0).x, 0.375f);
    EXPECT_TRUE(panels[0]->PanelSelect->activeSelf());
    EXPECT_FALSE(panels[0]->PanelReload->activeSelf());
    EXPECT_FALSE(panels[1]->PanelSelect->activeSelf());
}

} // namespace
