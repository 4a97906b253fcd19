#pragma once
// The camera feature's components: the follow step late in every frame, the init listener, and the
// preview that lays the rig out from its preset while the game is not running.
#include "core/frame_order.h"
#include "view/camera_feature.h"

namespace game {

// Late in every frame: the rig closes the fraction t = clamp(20 x frame time, 0, 1) of its gap to the
// target point (a third at 60 frames per second; at once for frames of 50 ms or more) and takes the
// target's rotation. Without a target it settles on the last known point and keeps its rotation.
class CameraFollowLogic : public platform::Component {
  public:
    static constexpr int FrameOrder = frame_order::Camera;
    static constexpr float FollowRate = 20; // per second

    void OnCreate() override;
    void OnLateFrame() override;
    void SetTargetObject(platform::Transform* target);

    // One follow step of the rig's position.
    static platform::Vec3 FollowStep(platform::Vec3 position, platform::Vec3 target, float frameTime);

    static void Describe(platform::TypeBuilder<CameraFollowLogic>& t);

  private:
    platform::Ref<CameraObject> _cameraObject;
};

class CameraInitLogic : public platform::Component {
  public:
    void OnCreate() override;
    void OnInit() {}
    static void Describe(platform::TypeBuilder<CameraInitLogic>&) {}
};

// Shows the camera preset's distance and angles on the rig outside play. It has no frame hook: the
// edit-mode loop (view/preview.h) calls Preview, and during play nothing does.
class CameraPreviewLogic : public platform::Component {
  public:
    void Preview();

    // Camera distance behind the pivot and pivot pitch, the blend factors clamped to [0, 1].
    static float CameraDistance(const CameraPreset& preset);
    static float PivotAngle(const CameraPreset& preset);

    static void Describe(platform::TypeBuilder<CameraPreviewLogic>&) {}
};

} // namespace game
