// The camera rig following its target, and the previews that lay the rig and the light out from
// their presets outside play.
#include "support/expect_near.h"
#include "view/camera_logic.h"
#include "view/light_feature.h"
#include "view/preview.h"

#include <gtest/gtest.h>

#include <memory>

using namespace game;
using platform::Vec3;

namespace {

// A rig built by hand: the camera sits under the pivot and the pivot under the rig, so following
// moves the rig while the preview lays out the two below it. The eye is outside that tree, so
// moving the rig does not move its target. The scene owns every object; the pointers are just for
// access.
struct CameraScene {
    platform::Scene scene;
    CameraObject* rig;
    CameraRef* ref;
    platform::Object* pivot;
    platform::Camera* camera;
    platform::Object* eye; // the pilot's eye point

    // The fixed frame time makes each step close a known share of the gap: a third at the default
    // 1/60 s, half at 0.025 s.
    explicit CameraScene(float frameTime = 1.0f / 60) {
        scene.time().fixedFrameDuration = frameTime;
        platform::Object* root = scene.CreateObject("Camera Rig");
        rig = root->AddComponent<CameraObject>();
        ref = root->AddComponent<CameraRef>();
        rig->Ref = ref;
        pivot = scene.CreateObject("Pivot", root);
        camera = scene.CreateObject("Camera", pivot)->AddComponent<platform::Camera>();
        ref->camera = camera;
        ref->cameraPivot = pivot;
        eye = scene.CreateObject("PlayerHead");
        // The rig is left at the origin, so the gap to the target starts at 30 along z and the
        // other two axes stay 0.
        eye->transform().SetPosition({0, 0, 30});
        eye->transform().SetEulerAngles({20, 90, 0});
        platform::Object* system = scene.CreateObject("CameraSystem");
        system->AddComponent<CameraSystem>()->data.CameraObject = rig;
        system->AddComponent<CameraFollowLogic>();
    }
    Vec3 rigPosition() const { return rig->transform().position(); }
};

} // namespace

TEST(CameraFollow, ClosesAFractionOfTheGapSetByTheFrameTime) {
    struct Case {
        // The expected values fit a share of 20 times the frame time, held at 1. For 0.025 s that
        // is 0.5, so 15 of 30; 0.2 s would give 4 and overshoot, but stops at the target; a frame
        // of no length moves nothing.
        float frameTime, expectedZ; // rig at z 0, target at z 30
    } cases[] = {{1.0f / 60, 10}, {0.025f, 15}, {0.05f, 30}, {0.2f, 30}, {0, 0}};
    for (Case c : cases) {
        SCOPED_TRACE(c.frameTime);
        ExpectNear(CameraFollowLogic::FollowStep({0, 0, 0}, {0, 0, 30}, c.frameTime), {0, 0, c.expectedZ});
    }
}

TEST(CameraFollow, FollowsTheTargetAndTakesItsRotation) {
    CameraScene world;
    CameraSystem::Raise().SetTargetObject(&world.eye->transform());
    world.scene.Step(0);
    ExpectNear(world.rigPosition(), {0, 0, 10});
    // The rotation is taken over whole in the first frame, while the position is still a third of
    // the way.
    ExpectNear(world.rig->transform().eulerAngles(), {20, 90, 0}, 1e-3f);
    world.scene.Step(0);
    ExpectNear(world.rigPosition(), {0, 0, 10 + 20.0f / 3}); // a third of the remaining 20
    for (int i = 0; i < 60; ++i)
        world.scene.Step(0);
    // Each frame leaves two thirds of the gap, so after 62 frames what remains of the 30 is far
    // below the tolerance.
    ExpectNear(world.rigPosition(), {0, 0, 30}, 1e-3f);
}

TEST(CameraFollow, WithoutATargetSettlesOnTheLastPointAndKeepsItsRotation) {
    CameraScene world(0.025f); // closes half the gap each frame
    world.rig->TargetObject = world.eye;
    world.scene.Step(0);
    ExpectNear(world.rigPosition(), {0, 0, 15});
    // The last followed point, z 30, is remembered. From 15 the rig closes half of the remaining
    // 15 and reaches 22.5, whereas the eye's new place would have pulled it along x.
    world.rig->TargetObject = nullptr;
    world.eye->transform().SetPosition({100, 0, 0}); // no longer followed
    world.eye->transform().SetEulerAngles({0, 0, 0});
    world.scene.Step(0);
    ExpectNear(world.rigPosition(), {0, 0, 22.5f});
    ExpectNear(world.rig->transform().eulerAngles(), {20, 90, 0}, 1e-3f);
}

TEST(CameraPreview, LaysTheRigOutFromItsPresetOnlyWhenCalledOutsidePlay) {
    CameraScene world;
    world.scene.CreateObject("Preview")->AddComponent<CameraPreviewLogic>();
    auto preset = std::make_shared<CameraPreset>();
    world.rig->Preset = preset;
    const Vec3 cameraBefore = world.camera->transform().localPosition();

    // Ordinary frames must leave the layout alone even with a preset and the preview component
    // present; RunPreviews is what applies it.
    for (int i = 0; i < 3; ++i)
        world.scene.Step(0);
    ExpectNear(world.camera->transform().localPosition(), cameraBefore);
    ExpectNear(world.pivot->transform().localEulerAngles(), {0, 0, 0});

    RunPreviews(world.scene); // defaults: distance 20, pitch 40, yaw 45
    // The distance becomes a negative local z, so the camera backs away from the pivot along its
    // own view axis, and the pivot alone carries pitch and yaw.
    ExpectNear(world.camera->transform().localPosition(), {0, 0, -20});
    ExpectNear(world.pivot->transform().localEulerAngles(), {40, 45, 0}, 1e-3f);

    auto beyond = std::make_shared<CameraPreset>();
    // A zoom of 2 counts as 1 and gives the far end, distance 30. A height of -1 counts as 0 and
    // gives the low end, pitch 10. The yaw has no part in either blend and stays 45.
    beyond->zoom = 2; // blend factors are clamped to [0, 1]
    beyond->height = -1;
    world.rig->Preset = beyond;
    RunPreviews(world.scene);
    ExpectNear(world.camera->transform().localPosition(), {0, 0, -30});
    ExpectNear(world.pivot->transform().localEulerAngles(), {10, 45, 0}, 1e-3f);
}

TEST(CameraPreview, FindsTheRigWhenTheDataHasNone) {
    CameraScene world;
    world.rig->Preset = std::make_shared<CameraPreset>();
    // Undoes what the CameraScene constructor set, so the preview has to search the scene. The rig
    // it finds is also written back into the data.
    CameraSystem::Data().CameraObject = nullptr;
    world.scene.CreateObject("Preview")->AddComponent<CameraPreviewLogic>();
    RunPreviews(world.scene);
    EXPECT_EQ(CameraSystem::Data().CameraObject.Get(), world.rig);
    ExpectNear(world.camera->transform().localPosition(), {0, 0, -20});
}

TEST(LightPreview, AppliesThePresetColourAndAnglesOutsidePlay) {
    platform::Scene scene;
    scene.time().fixedFrameDuration = 1.0f / 60;
    platform::Object* rigObject = scene.CreateObject("Light Rig");
    auto* rig = rigObject->AddComponent<LightObject>();
    auto* ref = rigObject->AddComponent<LightRef>();
    rig->Ref = ref;
    auto* light = scene.CreateObject("Sun", rigObject)->AddComponent<platform::Light>();
    ref->light = light;
    auto preset = std::make_shared<LightPreset>();
    // Three different channel values, none of them the light's initial 1 except red, so swapped or
    // skipped channels would be noticed.
    preset->color = {1, 0.5f, 0.25f, 1};
    rig->Preset = preset;
    platform::Object* system = scene.CreateObject("LightSystem");
    auto* lightSystem = system->AddComponent<LightSystem>(); // lightObject left empty: found
    system->AddComponent<LightPreviewLogic>();

    for (int i = 0; i < 3; ++i)
        scene.Step(0);
    // White is the colour the light was created with.
    EXPECT_EQ(light->color, platform::Color(1, 1, 1, 1)) << "play changes nothing";

    RunPreviews(scene);
    EXPECT_EQ(lightSystem->Data.lightObject.Get(), rig);
    EXPECT_EQ(light->color, preset->color);
    // Angles are read back in the range from 0 to 360, so -45 comes out as 360 - 45 = 315.
    ExpectNear(light->transform().localEulerAngles(), {60, 315, 0}, 1e-3f); // yaw -45 reads 315
}
