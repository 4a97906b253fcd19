#pragma once
// The pilot's seat on a mech model, for tests that touch the cockpit through the camera: an eye
// 8 units up looking down the model's forward axis with the game camera's rig on it, and the
// cockpit interior (its CockpitRef and CockpitObject) under the model, both registered with their
// systems. Call inside a creation batch and pass `created` (with the caller's own objects) to its
// EndBatch.
#include "cockpit/cockpit_records.h"
#include "platform/render/render_components.h"
#include "platform/scene/scene.h"
#include "view/camera_feature.h"

#include <vector>

namespace cockpit_test {

struct PilotCockpit {
    platform::Camera* camera = nullptr;
    platform::Object* inner = nullptr; // the interior's object: buttons and panels go under it
    game::CockpitRef* ref = nullptr;
    game::CockpitObject* cockpit = nullptr;
    std::vector<platform::Object*> created; // for the batch's EndBatch
};

inline PilotCockpit AddPilotCockpit(platform::Scene& scene, platform::Object& model) {
    PilotCockpit out;
    platform::Object* eye = scene.CreateObject("Pilot Eye", &model);
    eye->transform().SetLocalPosition({0, 8, 0});
    out.camera = eye->AddComponent<platform::Camera>();
    auto* cameraRef = eye->AddComponent<game::CameraRef>();
    cameraRef->camera = out.camera;
    auto* rig = eye->AddComponent<game::CameraObject>();
    rig->Ref = cameraRef;
    platform::Object* cameraRoot = scene.CreateObject("Camera");
    cameraRoot->AddComponent<game::CameraSystem>()->data.CameraObject = rig;

    out.inner = scene.CreateObject("Cockpit Inner", &model);
    out.ref = out.inner->AddComponent<game::CockpitRef>();
    out.cockpit = out.inner->AddComponent<game::CockpitObject>();
    out.cockpit->RefInner = out.ref;
    platform::Object* cockpitRoot = scene.CreateObject("Cockpit");
    cockpitRoot->AddComponent<game::CockpitSystem>()->data.CurrentCockpit = out.cockpit;
    out.created = {eye, cameraRoot, out.inner, cockpitRoot};
    return out;
}

} // namespace cockpit_test
