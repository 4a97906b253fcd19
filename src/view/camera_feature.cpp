/*
 * Declares the fields of the camera's assets, components and data with their ranges, and checks
 * whether a rig has a camera fit for use. The rig's CameraObject points to a CameraRef, which
 * points to the camera and its pivot; UsableCamera follows that chain and reports the first break
 * in it.
 */
#include "view/camera_feature.h"

namespace game {

void CameraSettings::Describe(platform::TypeBuilder<CameraSettings>& t) {
    t.Field("maxTrackingDistanceUnits", &CameraSettings::maxTrackingDistanceUnits).Range(0, 100000);
    t.Field("maxDistanceFromHero", &CameraSettings::maxDistanceFromHero).Range(0, 100000);
    t.Field("speedTracking", &CameraSettings::speedTracking).Range(0, 1000);
}

void CameraPreset::Describe(platform::TypeBuilder<CameraPreset>& t) {
    t.Field("cameraTemplate", &CameraPreset::cameraTemplate);
    // A blend factor, like height below, hence 0 to 1; the distances and angles it blends between
    // have ranges of their own.
    t.Field("zoom", &CameraPreset::zoom).Range(0, 1);
    t.Field("cameraDistanceMin", &CameraPreset::cameraDistanceMin).Range(0, 100000);
    t.Field("cameraDistanceMax", &CameraPreset::cameraDistanceMax).Range(0, 100000);
    t.Field("height", &CameraPreset::height).Range(0, 1);
    t.Field("anglePivotMin", &CameraPreset::anglePivotMin).Range(-90, 90);
    t.Field("anglePivotMax", &CameraPreset::anglePivotMax).Range(-90, 90);
    t.Field("rotatePivot", &CameraPreset::rotatePivot).Range(-360, 360);
    t.Field("rotateSmooth", &CameraPreset::rotateSmooth).Range(0, 1000);
}

void CameraRef::Describe(platform::TypeBuilder<CameraRef>& t) {
    t.Field("camera", &CameraRef::camera).Required();
    // Not required, unlike the camera: the preview skips a rig's pivot when it is empty.
    t.Field("cameraPivot", &CameraRef::cameraPivot);
}

void CameraObject::Describe(platform::TypeBuilder<CameraObject>& t) {
    t.Field("Preset", &CameraObject::Preset); // only the editor preview reads it; the top-down camera has none
    t.Field("Ref", &CameraObject::Ref).Required();
    t.Field("TargetObject", &CameraObject::TargetObject);
    t.Field("TargetPoint", &CameraObject::TargetPoint);
}

// Writes `problem` only when it returns null; on success the caller's text is left as it was.
platform::Camera* CameraObject::UsableCamera(std::string& problem) const {
    CameraRef* ref = Ref.Get();
    // A missing CameraRef and a CameraRef without a camera end in the same message.
    platform::Camera* camera = ref ? ref->camera.Get() : nullptr;
    if (!camera) {
        problem = "camera rig " + object().name() + ": no camera (Ref.camera)";
        return nullptr;
    }
    if (camera->pixelWidth() <= 0) {
        problem = "camera rig " + object().name() + ": the camera is 0 pixels wide";
        return nullptr;
    }
    return camera;
}

void CameraData::Describe(platform::TypeBuilder<CameraData>& t) {
    t.Field("CameraObject", &CameraData::CameraObject);
    t.Field("CameraTransform", &CameraData::CameraTransform);
}

} // namespace game
