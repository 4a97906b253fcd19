/*
 * Moves the camera rig after its target during play and lays it out from its preset outside play.
 * The rig is shared through CameraSystem::Data: SetTargetObject stores the target on it, and
 * OnLateFrame reads that target, remembers its position and moves the rig a step closer.
 */
#include "view/camera_logic.h"

#include <algorithm>

namespace game {

void CameraFollowLogic::Describe(platform::TypeBuilder<CameraFollowLogic>& t) {
    t.RuntimeField("_cameraObject", &CameraFollowLogic::_cameraObject);
}

void CameraFollowLogic::OnCreate() {
    _cameraObject = CameraSystem::Data().CameraObject;
    CameraSystem::Events().SetTargetObject.Subscribe(this, &CameraFollowLogic::SetTargetObject);
}

void CameraFollowLogic::SetTargetObject(platform::Transform* target) {
    if (CameraObject* rig = _cameraObject.Get()) // no camera rig in this scene
        rig->TargetObject = target ? &target->object() : nullptr;
}

platform::Vec3 CameraFollowLogic::FollowStep(platform::Vec3 position, platform::Vec3 target,
                                             float frameTime) {
    // At 1/60 s, t is 1/3, so a gap of 9 units shrinks to 6. Unclamped, a 0.1 s frame would give 2
    // and throw the rig past the target.
    const float t = std::clamp(frameTime * FollowRate, 0.0f, 1.0f);
    return position + (target - position) * t;
}

void CameraFollowLogic::OnLateFrame() {
    // Read again each frame, so a rig put into the data after OnCreate, or swapped later, is
    // followed.
    _cameraObject = CameraSystem::Data().CameraObject;
    CameraObject* rig = _cameraObject.Get();
    if (!rig) return; // no camera rig in this scene
    platform::Object* target = rig->TargetObject.Get();
    if (target) rig->TargetPoint = target->transform().position();
    platform::Transform& transform = rig->transform();
    transform.SetPosition(FollowStep(transform.position(), rig->TargetPoint, scene().time().deltaTime));
    // Rotation is copied whole, with no smoothing; only the position lags.
    if (target) transform.SetRotation(target->transform().rotation());
}

void CameraInitLogic::OnCreate() {
    CameraSystem::Events().OnInit.Subscribe(this, &CameraInitLogic::OnInit);
}

float CameraPreviewLogic::CameraDistance(const CameraPreset& p) {
    // With distances 10 and 30, a zoom of 0.5 gives 20.
    return p.cameraDistanceMin + (p.cameraDistanceMax - p.cameraDistanceMin) * std::clamp(p.zoom, 0.0f, 1.0f);
}

float CameraPreviewLogic::PivotAngle(const CameraPreset& p) {
    return p.anglePivotMin + (p.anglePivotMax - p.anglePivotMin) * std::clamp(p.height, 0.0f, 1.0f);
}

void CameraPreviewLogic::Preview() {
    CameraData& data = CameraSystem::Data();
    // The rig found is kept in the shared data, so the scene is searched only while that reference
    // is empty.
    if (!data.CameraObject) data.CameraObject = scene().FindFirst<CameraObject>();
    CameraObject* rig = data.CameraObject.Get();
    CameraRef* ref = rig ? rig->Ref.Get() : nullptr;
    if (!rig || !rig->Preset || !ref) return; // a rig without a preset (the top-down one) is not previewed
    const CameraPreset& preset = *rig->Preset;
    // Negative z puts the camera behind its parent's origin, so turning the pivot that carries it
    // swings it round.
    if (platform::Camera* camera = ref->camera.Get())
        camera->transform().SetLocalPosition(platform::Vec3(0, 0, -CameraDistance(preset)));
    if (platform::Object* pivot = ref->cameraPivot.Get()) // a rig may look straight through its camera
        pivot->transform().SetLocalEulerAngles(platform::Vec3(PivotAngle(preset), preset.rotatePivot, 0));
}

} // namespace game
