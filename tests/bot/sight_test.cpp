// What the bot sees in small worlds and what its touches do there, through the engine's own input,
// UI routing, camera projection and physics rays:
//  - the shipped start page: the start button where its view lays it out, not when something is
//    drawn over it, and a tap on it starts the level;
//  - a mech with a pilot camera, a cockpit move button and the shipped touch layer: the move button
//    where the camera shows it, whose hold walks the mech; the battle's live units where the camera
//    shows them.
#include "bot/autoplay.h"
#include "bot/bot_steer.h"
#include "cockpit/cockpit_records.h"
#include "cockpit/cockpit_ui_logic.h"
#include "cockpit/pilot_cockpit.h"
#include "combat/combat_records.h"
#include "platform/input/input_module.h"
#include "platform/physics/physics_components.h"
#include "platform/render/mesh.h"
#include "platform/render/render_components.h"
#include "screens/screens_world.h"
#include "view/camera_feature.h"

#include <gtest/gtest.h>

using namespace game;
using game::bot::Autoplay;
using game::bot::Look;
using game::bot::Sight;
using platform::Object;
using platform::Vec2;
using platform::Vec3;
using spine_test::Capture;

namespace {

const Vec2 ScreenSize{1280, 720};

void UseScreen(platform::Scene& scene) {
    scene.Module<platform::InputModule>().SetScreenSize(int(ScreenSize.x), int(ScreenSize.y));
    scene.Module<platform::RenderModule>().SetScreenSize(int(ScreenSize.x), int(ScreenSize.y));
}

// Lets the bot decide after each of `frames` frames; stops early once `done` holds.
template <class Done> void Play(platform::Scene& scene, Autoplay& bot, int frames, Done done) {
    for (int i = 0; i < frames && !done(); ++i) {
        scene.Step(0);
        bot.AfterFrame(scene);
    }
}

struct StartPage : ::testing::Test {
    Capture capture;
    screens_test::ScreensWorld w;
    void SetUp() override {
        ASSERT_TRUE(w.canvas) << w.loadError;
        UseScreen(w.world.scene);
        w.StartUp();
        ASSERT_TRUE(w.View<LevelStartUISystem>());
    }
    // Where the latest layout pass (the bot's look, or the event system's) put the start button.
    platform::Rect StartButtonRect() {
        platform::UIButton* button = w.View<LevelStartUISystem>()->ButtonStart.Get();
        return button->object().GetComponentInParent<platform::UIRect>()->screenRect();
    }
};

TEST_F(StartPage, TheStartButtonIsSeenWhereItsViewLaysItOutAndATapOnItStartsTheLevel) {
    Sight sight = Look(w.world.scene, ScreenSize);
    ASSERT_TRUE(sight.start);
    EXPECT_EQ(*sight.start, StartButtonRect().Center());
    EXPECT_FALSE(sight.continueLevel || sight.replay || sight.battleStart);

    Autoplay bot;
    Play(w.world.scene, bot, 10, [&] { return capture.Find("GameEvents.GameLevelStart") >= 0; });
    EXPECT_GE(capture.Find("GameEvents.GameLevelStart"), 0);
    EXPECT_EQ(bot.lastDecision(), "press start");
    w.world.Step(2);
    EXPECT_FALSE(w.View<LevelStartUISystem>());
    EXPECT_TRUE(w.View<LevelProgressUISystem>());
}

TEST_F(StartPage, AButtonUnderSomethingDrawnOverItIsNotSeen) {
    ASSERT_TRUE(Look(w.world.scene, ScreenSize).start);
    Object* cover = w.world.scene.CreateObject("Cover");
    auto* canvas = cover->AddComponent<platform::Canvas>();
    canvas->sortOrder = 100;                                              // over the screens
    canvas->scaleMode = platform::CanvasScaling::Mode::ConstantPixelSize; // canvas units are pixels
    Object* panel = w.world.scene.CreateObject("Panel", cover);
    auto* rect = panel->AddComponent<platform::UIRect>();
    platform::Rect start = StartButtonRect();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->offsetMin = start.Center() - Vec2(5); // a small patch over the button's middle
    rect->offsetMax = start.Center() + Vec2(5);
    panel->AddComponent<platform::UIImage>();
    w.world.Step();
    EXPECT_FALSE(Look(w.world.scene, ScreenSize).start);
    panel->SetActive(false);
    EXPECT_TRUE(Look(w.world.scene, ScreenSize).start);
}

// A mech on a long straight route with a pilot camera 8 units up, a cockpit whose move button sits
// in front of the camera at the bottom of the view, and the shipped touch layer. Frames last 1/30 s.
struct Cockpit : ::testing::Test {
    Capture capture;
    spine_test::World world{spine_test::WithoutGameLogic(1, {{0, 0, 0}, {0, 0, 500}})};
    platform::AssetDatabase assets;
    platform::Camera* camera = nullptr;
    CockpitRef* inner = nullptr;
    std::shared_ptr<UnitPreset> tank = std::make_shared<UnitPreset>();
    std::shared_ptr<platform::Mesh> box = std::make_shared<platform::Mesh>(platform::CreateBox({2, 2, 2}));

    void SetUp() override {
        platform::Scene& scene = world.scene;
        UseScreen(scene);
        assets.AddRoot(std::string(IRONSTRIDE_SOURCE_DIR) + "/assets");
        std::string error;
        auto settings = assets.Load<CockpitUISettings>("ui/cockpit_ui_settings.json", &error);
        ASSERT_TRUE(settings) << error;
        tank->Name = "Tank";

        scene.BeginBatch();
        Object* model = &world.mech->object();
        cockpit_test::PilotCockpit seat = cockpit_test::AddPilotCockpit(scene, *model);
        camera = seat.camera;
        inner = seat.ref;
        Object* cockpitObject = seat.inner;
        // The move button 2 units ahead, low in the view: on the touch surface (the lowest 0.3).
        platform::CameraRay ray = camera->ScreenPointToRay({0.45f * ScreenSize.x, 0.15f * ScreenSize.y, 0});
        Object* button = scene.CreateObject("Button Move", cockpitObject);
        button->transform().SetPosition(ray.GetPoint(2));
        auto* collider = button->AddComponent<platform::BoxCollider>();
        collider->size = {0.3f, 0.3f, 0.1f};
        inner->ButtonMove = collider;

        Object* canvas = scene.CreateObject("Screen Canvas");
        canvas->AddComponent<platform::Canvas>();
        canvas->AddComponent<platform::UIEventSystem>();
        canvas->AddComponent<CockpitUISystem>()->settings = settings;
        Object* host = scene.CreateObject("Cockpit UI", canvas);
        host->AddComponent<CockpitUILogic>();
        std::vector<Object*> created = seat.created;
        created.push_back(canvas);
        scene.EndBatch(created);

        LevelSystem::Data().levelNumber = 1;
        MechSystem::Raise().StartMechLogic(); // the level placed, MoveMode requested
        CockpitUISystem::Raise().Show();      // as the start button does
        world.Step();
    }

    // A unit at `position` whose look is a box 1.5 units above its origin.
    UnitObject* Unit(const char* name, Vec3 position, bool dead = false) {
        platform::Scene& scene = world.scene;
        Object* o = scene.CreateObject(name);
        o->transform().SetPosition(position);
        Object* look = scene.CreateObject("Model", o);
        look->transform().SetLocalPosition({0, 1.5f, 0});
        look->AddComponent<platform::MeshFilter>()->sharedMesh = box;
        auto* ref = o->AddComponent<UnitRef>();
        ref->Model = look;
        auto* unit = o->AddComponent<UnitObject>();
        unit->Preset = tank;
        unit->Ref = ref;
        unit->IsDie = dead;
        MechSystem::Data().targetUnits.emplace_back(unit);
        return unit;
    }
};

TEST_F(Cockpit, TheMoveButtonIsSeenWhereTheCameraShowsItAndHoldingItWalks) {
    Sight sight = Look(world.scene, ScreenSize);
    ASSERT_TRUE(sight.move);
    Vec3 expected = camera->WorldToScreenPoint(inner->ButtonMove->object().transform().position());
    EXPECT_NEAR(sight.move->x, expected.x, 0.5f);
    EXPECT_NEAR(sight.move->y, expected.y, 0.5f);
    EXPECT_EQ(sight.status, MechStatus::MoveMode);

    Autoplay bot;
    float z0 = world.mech->object().transform().position().z;
    Play(world.scene, bot, 30, [] { return false; });
    EXPECT_EQ(bot.hold(), Autoplay::Hold::Move);
    EXPECT_EQ(capture.Events("MechEvents.WalkStart").size(), 1u);
    EXPECT_GT(world.mech->object().transform().position().z, z0 + 1); // walked
    EXPECT_TRUE(capture.Events("MechEvents.WalkStop").empty());

    // Enemies detected: the bot lets go, which the touch layer answers with WalkStop.
    MechSystem::Raise().SetMechStatus(MechStatus::DetectEnemy);
    Play(world.scene, bot, 2, [] { return false; });
    EXPECT_EQ(bot.hold(), Autoplay::Hold::None);
    EXPECT_EQ(capture.Events("MechEvents.WalkStop").size(), 1u);
}

TEST_F(Cockpit, TheBattlesLiveUnitsAreSeenWhereTheCameraShowsTheirLook) {
    Vec3 mech = world.mech->object().transform().position();
    UnitObject* ahead = Unit("Unit 1", mech + Vec3(4, 0, 40));
    Unit("Unit 2", mech + Vec3(-3, 0, 25), /*dead=*/true);
    Unit("Unit 3", mech + Vec3(12, 0, -30)); // behind, to the right
    world.Step();

    Sight sight = Look(world.scene, ScreenSize);
    ASSERT_EQ(sight.targets.size(), 2u);
    const game::bot::SeenUnit& seenAhead = sight.targets[0];
    EXPECT_EQ(seenAhead.name, "Tank (Unit 1)");
    EXPECT_TRUE(seenAhead.onScreen);
    Vec3 look = camera->WorldToScreenPoint(ahead->object().transform().position() + Vec3(0, 1.5f, 0));
    EXPECT_NEAR(seenAhead.point.x, look.x, 0.5f);
    EXPECT_NEAR(seenAhead.point.y, look.y, 0.5f);
    EXPECT_NEAR(seenAhead.depth, 40, 0.5f);

    const game::bot::SeenUnit& seenBehind = sight.targets[1];
    EXPECT_EQ(seenBehind.name, "Tank (Unit 3)");
    EXPECT_FALSE(seenBehind.onScreen);
    EXPECT_LT(seenBehind.depth, 0);
    EXPECT_GT(seenBehind.point.x, ScreenSize.x * 0.9f); // on the right edge: turn right to find it

    ASSERT_NE(game::bot::ChooseTarget(sight.targets), nullptr);
    EXPECT_EQ(game::bot::ChooseTarget(sight.targets)->name, "Tank (Unit 1)");
}

} // namespace
