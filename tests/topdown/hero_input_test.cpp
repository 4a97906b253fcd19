// Taps on the map: a 1000 x 1000 screen, a camera looking straight down at (3, 0, 4) from 10 units up,
// a button in the lower-left 200 x 200 pixels, and the scripted finger.
#include "platform/input/input_module.h"
#include "platform/ui/ui_components.h"
#include "topdown/hero_input_logic.h"
#include "topdown_world.h"
#include "view/camera_feature.h"

namespace topdown_test {
namespace {

using platform::PointerPhase;
using platform::Vec2;

// A scripted press goes through the input module, the button and the camera to HeroInputLogic, and
// what comes out as TouchPointOnMap is collected in touches. No hero exists here, so the tests see
// the raised point itself, before any snapping to cells.
struct TapWorld {
    platform::Scene scene;
    HeroFeature* feature = nullptr;
    std::vector<Vec3> touches;

    TapWorld() {
        scene.time().fixedFrameDuration = 1.0f / 30;
        // Both modules get the same size, so a pointer pixel and the camera's view of that pixel
        // agree.
        scene.Module<platform::InputModule>().SetScreenSize(1000, 1000);
        scene.Module<platform::RenderModule>().SetScreenSize(1000, 1000);
        platform::Object* rigObject = scene.CreateObject("Camera Rig");
        rigObject->transform().SetPositionAndRotation({3, 10, 4}, platform::Euler(90, 0, 0));
        auto* rig = rigObject->AddComponent<CameraObject>();
        auto* ref = rigObject->AddComponent<CameraRef>();
        rig->Ref = ref;
        ref->camera = rigObject->AddComponent<platform::Camera>();
        // The camera is wired as a chain: the system's data names the rig, the rig its CameraRef,
        // and that the Camera.
        scene.CreateObject("CameraSystem")->AddComponent<CameraSystem>()->data.CameraObject = rig;
        platform::Object* canvas = scene.CreateObject("Canvas");
        // One layout unit is one pixel in this mode, so the button's 200 units cover 200 pixels.
        canvas->AddComponent<platform::Canvas>()->scaleMode = platform::CanvasScaling::Mode::ConstantPixelSize;
        platform::Object* button = scene.CreateObject("Button", canvas);
        button->AddComponent<platform::UIRect>()->SetLayout({Vec2(0), Vec2(0), Vec2(0), Vec2(200), Vec2(0.5f)});
        button->AddComponent<platform::UIImage>();
        button->AddComponent<platform::UIButton>();
        scene.CreateObject("EventSystem")->AddComponent<platform::UIEventSystem>();
        platform::Object* heroes = scene.CreateObject("Heroes");
        feature = heroes->AddComponent<HeroFeature>();
        heroes->AddComponent<HeroInputLogic>();
        // The handler captures this, so a TapWorld must stay where it was built: a copy or a move
        // would leave it writing to the old object.
        feature->Events().TouchPointOnMap.Subscribe([this](Vec3 p) { touches.push_back(p); });
    }
    // Gives each phase a frame of its own, so a press and its release are not handled in the same
    // step.
    void Frame(PointerPhase phase, Vec2 pixels) {
        scene.Module<platform::InputModule>().input().PushPointerPixels(phase, pixels);
        scene.Step(0);
    }
};

TEST(HeroInput, ATapOnTheMapGivesTheFloorPointUnderTheFinger) {
    // The wobble's x comes from the projection: pixel 750 is halfway from the centre to the right
    // edge, so 0.5 * 10 * tan(30°) = 2.89 to the right of x = 3. With the factor 1.004 the
    // expected x is 5.90, and both the press (5.89) and the release at 752 (5.91) lie within the
    // 0.05 allowed. A wobble of 5 pixels on each axis is still a tap, a move of 100 is a drag.
    struct Case {
        const char* what;
        std::vector<std::pair<PointerPhase, Vec2>> presses;
        bool raised;
        Vec3 point;
    } cases[] = {
        {"a tap at the centre", {{PointerPhase::Down, {500, 500}}, {PointerPhase::Up, {500, 500}}}, true, {3, 0, 4}},
        {"a tap that wobbles a little",
         {{PointerPhase::Down, {750, 500}}, {PointerPhase::Move, {755, 505}}, {PointerPhase::Up, {752, 500}}},
         true,
         {3 + 0.5f * 10 * std::tan(glm::radians(30.0f)) * 1.004f, 0, 4}},
        {"a drag", {{PointerPhase::Down, {500, 500}}, {PointerPhase::Move, {600, 500}}, {PointerPhase::Up, {600, 500}}},
         false, {}},
        {"a tap on a button", {{PointerPhase::Down, {100, 100}}, {PointerPhase::Up, {100, 100}}}, false, {}},
        {"a press held", {{PointerPhase::Down, {500, 500}}}, false, {}},
    };
    for (const Case& c : cases) {
        TapWorld w;
        for (auto [phase, at] : c.presses)
            w.Frame(phase, at);
        // A further frame with no new input: it gives the held press a chance to raise wrongly,
        // and would expose a second touch from a tap.
        w.scene.Step(0);
        ASSERT_EQ(w.touches.size(), c.raised ? 1u : 0u) << c.what;
        if (c.raised) {
            EXPECT_NEAR(w.touches[0].y, 0, 1e-3f) << c.what;
            EXPECT_NEAR(w.touches[0].x, c.point.x, 0.05f) << c.what;
            EXPECT_NEAR(w.touches[0].z, c.point.z, 0.05f) << c.what;
        }
    }
}

} // namespace
} // namespace topdown_test
