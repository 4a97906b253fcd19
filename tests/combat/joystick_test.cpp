// The touch joystick in a small scene: a 1000 x 2000 screen, a camera rig, a button drawn in the
// lower-left 200 x 200 pixels, and the scripted finger pressing, dragging and lifting one frame at a
// time, as a person's finger would through the input service.
#include "combat/joystick_logic.h"
#include "platform/app/log.h"
#include "platform/input/input_module.h"
#include "platform/ui/ui_components.h"
#include "support/expect_near.h"
#include "view/camera_feature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;
using platform::PointerPhase;
using platform::Vec2;
using platform::Vec3;

namespace {

struct JoystickScene {
    platform::Scene scene;

    // `withCamera` false: a rig without its camera.
    explicit JoystickScene(bool withCamera = true) {
        scene.time().fixedFrameDuration = 1.0f / 30;
        scene.Module<platform::InputModule>().SetScreenSize(1000, 2000);
        scene.Module<platform::RenderModule>().SetScreenSize(1000, 2000);

        platform::Object* rigObject = scene.CreateObject("Camera Rig");
        auto* rig = rigObject->AddComponent<CameraObject>();
        auto* ref = rigObject->AddComponent<CameraRef>();
        rig->Ref = ref;
        if (withCamera)
            ref->camera = scene.CreateObject("Camera", rigObject)->AddComponent<platform::Camera>();
        scene.CreateObject("CameraSystem")->AddComponent<CameraSystem>()->data.CameraObject = rig;

        platform::Object* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<platform::Canvas>()->scaleMode =
            platform::CanvasScaling::Mode::ConstantPixelSize;
        platform::Object* button = scene.CreateObject("Button", canvas);
        button->AddComponent<platform::UIRect>()->SetLayout(
            {Vec2(0), Vec2(0), Vec2(0), Vec2(200), Vec2(0.5f)});
        button->AddComponent<platform::UIImage>();
        button->AddComponent<platform::UIButton>();
        scene.CreateObject("EventSystem")->AddComponent<platform::UIEventSystem>();

        scene.CreateObject("JoystickSystem")->AddComponent<JoystickSystem>();
        scene.CreateObject("Joystick")->AddComponent<JoystickLogic>();
    }
    void Frame(PointerPhase phase, Vec2 pixels) {
        scene.Module<platform::InputModule>().input().PushPointerPixels(phase, pixels);
        scene.Step(0);
    }
    void Frame() { scene.Step(0); } // the finger rests
};

struct Step {
    const char* what;
    enum { Down, Move, Up, Rest } action;
    Vec2 at; // pixels, y up
    Vec3 direct;
    bool mousePressed;
    bool blockInput;
};

void Play(const char* name, const std::vector<Step>& steps) {
    JoystickScene world;
    for (const Step& s : steps) {
        switch (s.action) {
        case Step::Down:
            world.Frame(PointerPhase::Down, s.at);
            break;
        case Step::Move:
            world.Frame(PointerPhase::Move, s.at);
            break;
        case Step::Up:
            world.Frame(PointerPhase::Up, s.at);
            break;
        case Step::Rest:
            world.Frame();
            break;
        }
        SCOPED_TRACE(std::string(name) + ": " + s.what);
        const JoystickData& data = JoystickSystem::Data();
        ExpectNear(data.direct, s.direct);
        EXPECT_NEAR(data.value, platform::Length(s.direct), 1e-4f);
        EXPECT_EQ(data.mousePressed, s.mousePressed);
        EXPECT_EQ(data.blockInput, s.blockInput);
        EXPECT_LE(platform::Length(data.direct), 1 + 1e-5f);
    }
}

} // namespace

// Sensitivity 5 on a camera 1000 pixels wide: 200 pixels of drag are one full deflection.
TEST(Joystick, DragAccumulatesSaturatesAndResets) {
    Play("worked example",
         {
             {"the press frame gains nothing", Step::Down, {300, 1000}, {0, 0, 0}, true, false},
             {"half way", Step::Move, {400, 1000}, {0.5f, 0, 0}, true, false},
             {"200 px right is full deflection", Step::Move, {500, 1000}, {1, 0, 0}, true, false},
             {"further right changes nothing", Step::Move, {650, 1000}, {1, 0, 0}, true, false},
             {"100 px back, from the saturated value", Step::Move, {550, 1000}, {0.5f, 0, 0}, true, false},
             {"a resting finger keeps the deflection", Step::Rest, {}, {0.5f, 0, 0}, true, false},
             {"release zeroes it in the same frame", Step::Up, {550, 1000}, {0, 0, 0}, false, false},
         });
    Play("diagonal past full deflection",
         {
             {"press", Step::Down, {400, 600}, {0, 0, 0}, true, false},
             {"(300, 400) px is (1.5, 2) deflections", Step::Move, {700, 1000}, {0.6f, 0.8f, 0}, true, false},
             {"down 100 px from there", Step::Move, {700, 900}, {0.6f, 0.3f, 0}, true, false},
         });
    Play("a press on a button never steers",
         {
             {"press on the button", Step::Down, {100, 100}, {0, 0, 0}, false, true},
             {"drag far off it", Step::Move, {900, 1900}, {0, 0, 0}, false, true},
             {"and back", Step::Move, {300, 100}, {0, 0, 0}, false, true},
             {"release unblocks", Step::Up, {300, 100}, {0, 0, 0}, false, false},
             {"the next press elsewhere steers", Step::Down, {500, 1000}, {0, 0, 0}, true, false},
             {"up 100 px", Step::Move, {500, 1100}, {0, 0.5f, 0}, true, false},
         });
    Play("a press elsewhere keeps steering over a button",
         {
             {"press beside the button", Step::Down, {300, 100}, {0, 0, 0}, true, false},
             {"drag onto it", Step::Move, {150, 100}, {-0.75f, 0, 0}, true, false},
             {"release on it", Step::Up, {150, 100}, {0, 0, 0}, false, false},
         });
}

TEST(Joystick, IsOverUIReadsTheCurrentTouches) {
    JoystickScene world;
    EXPECT_FALSE(JoystickLogic::IsOverUI()) << "no touches";
    world.Frame(PointerPhase::Down, {100, 100});
    EXPECT_TRUE(JoystickLogic::IsOverUI());
    world.Frame(PointerPhase::Move, {500, 500});
    EXPECT_FALSE(JoystickLogic::IsOverUI());
}

// Without a camera the drag cannot be scaled: the joystick says so once and reads presses without
// ever deflecting, rather than filling the deflection with NaN. (A screen of no pixels takes the same
// path; the render module never reports one without a window, so it is not staged here.)
TEST(Joystick, AnUnusableCameraIsReportedAndNeverSteers) {
    std::vector<std::string> errors;
    platform::log::SetSink(
        [](std::string_view line, bool isError, void* user) {
            if (isError) static_cast<std::vector<std::string>*>(user)->emplace_back(line);
        },
        &errors);
    JoystickScene world(/*withCamera=*/false);
    platform::log::SetSink(nullptr, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no camera"), std::string::npos) << errors[0];
    world.Frame(PointerPhase::Down, {500, 1000});
    world.Frame(PointerPhase::Move, {900, 1000});
    const JoystickData& data = JoystickSystem::Data();
    EXPECT_TRUE(data.mousePressed);
    ExpectNear(data.direct, {0, 0, 0});
    EXPECT_EQ(data.value, 0);
}

// A press the joystick did not see begin (held across a scene load, say) has no start point: it must
// not be measured from the screen's corner and throw the deflection to full.
TEST(Joystick, APressThatBeganUnseenDoesNotSteer) {
    JoystickScene world;
    auto* joystick = world.scene.FindFirst<JoystickLogic>();
    joystick->SetEnabled(false);
    world.Frame(PointerPhase::Down, {500, 1000});
    joystick->SetEnabled(true);
    world.Frame(PointerPhase::Move, {520, 1000});
    const JoystickData& data = JoystickSystem::Data();
    EXPECT_FALSE(data.mousePressed);
    ExpectNear(data.direct, {0, 0, 0});
    world.Frame(PointerPhase::Up, {520, 1000});
    world.Frame(PointerPhase::Down, {500, 1000});
    world.Frame(PointerPhase::Move, {540, 1000});
    ExpectNear(data.direct, {0.2f, 0, 0});
}

// The event system runs first in this scene and the button hides itself when pressed, as the
// battle-start button does: when the joystick looks, nothing is under the finger any more, but the
// press was the button's and must neither steer nor hold the trigger.
TEST(Joystick, APressTakenByAButtonThatHidesItselfNeverSteers) {
    JoystickScene world;
    auto* button = world.scene.FindFirst<platform::UIButton>();
    button->onPointerDown.AddListener([button] { button->object().SetActive(false); });
    world.Frame(PointerPhase::Down, {100, 100});
    world.Frame(PointerPhase::Move, {200, 100});
    const JoystickData& data = JoystickSystem::Data();
    EXPECT_FALSE(data.mousePressed);
    EXPECT_TRUE(data.blockInput);
    ExpectNear(data.direct, {0, 0, 0});
}
