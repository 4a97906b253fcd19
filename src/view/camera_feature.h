#pragma once
// The game camera: a rig (CameraObject) whose camera draws the scene and casts the touch rays, moved
// late in every frame onto its target, the pilot's eye point. The behaviour is in camera_logic.h.
#include "core/events.h"
#include "core/system.h"
#include "platform/assets/template.h"
#include "platform/render/render_components.h"

namespace game {

struct CameraSettings : platform::Asset {
    float maxTrackingDistanceUnits = 15;
    float maxDistanceFromHero = 5;
    float speedTracking = 1;
    static void Describe(platform::TypeBuilder<CameraSettings>& t);
};

struct CameraPreset : platform::Asset {
    platform::AssetRef<platform::Template> cameraTemplate; // root carries a CameraRef
    float zoom = 0.5f;              // 0..1: blend from cameraDistanceMin to cameraDistanceMax
    float cameraDistanceMin = 10;   // units behind the pivot
    float cameraDistanceMax = 30;
    float height = 0.5f;            // 0..1: blend from anglePivotMin to anglePivotMax
    float anglePivotMin = 10;       // degrees of pivot pitch
    float anglePivotMax = 70;
    float rotatePivot = 45;         // degrees of pivot yaw
    float rotateSmooth = 3;
    static void Describe(platform::TypeBuilder<CameraPreset>& t);
};

struct CameraRef : platform::Component {
    platform::Ref<platform::Camera> camera;      // draws the frame; touch rays and the joystick's scale
    platform::Ref<platform::Object> cameraPivot; // carries the camera
    static void Describe(platform::TypeBuilder<CameraRef>& t);
};

// On the camera rig's root.
struct CameraObject : platform::Component {
    platform::AssetRef<CameraPreset> Preset;
    platform::Ref<CameraRef> Ref;
    platform::Ref<platform::Object> TargetObject; // followed; may be empty
    platform::Vec3 TargetPoint{0};                // the target's last known position
    static void Describe(platform::TypeBuilder<CameraObject>& t);

    // The rig's camera, or null with `problem` saying what is missing: a camera that is absent or has
    // no pixels cannot scale a drag or cast a ray.
    platform::Camera* UsableCamera(std::string& problem) const;
};

struct CameraData {
    platform::Ref<game::CameraObject> CameraObject; // set in the scene
    platform::Ref<platform::Object> CameraTransform;
    static void Describe(platform::TypeBuilder<CameraData>& t);
};

class CameraSystem : public System<CameraSystem, CameraSettings, CameraData, CameraEvents> {
  public:
    static void Describe(platform::TypeBuilder<CameraSystem>& t) { DescribeSystem(t); }
};

} // namespace game
