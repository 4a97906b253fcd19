#include "view/camera_feature.h"

namespace game {

void CameraSettings::Describe(platform::TypeBuilder<CameraSettings>& t) {
    t.Field("maxTrackingDistanceUnits", &CameraSettings::maxTrackingDistanceUnits);
    t.Field("maxDistanceFromHero", &CameraSettings::maxDistanceFromHero);
    t.Field("speedTracking", &CameraSettings::speedTracking);
}

void CameraPreset::Describe(platform::TypeBuilder<CameraPreset>& t) {
    t.Field("cameraTemplate", &CameraPreset::cameraTemplate);
    t.Field("zoom", &CameraPreset::zoom);
    t.Field("cameraDistanceMin", &CameraPreset::cameraDistanceMin);
    t.Field("cameraDistanceMax", &CameraPreset::cameraDistanceMax);
    t.Field("height", &CameraPreset::height);
    t.Field("anglePivotMin", &CameraPreset::anglePivotMin);
    t.Field("anglePivotMax", &CameraPreset::anglePivotMax);
    t.Field("rotatePivot", &CameraPreset::rotatePivot);
    t.Field("rotateSmooth", &CameraPreset::rotateSmooth);
}

void CameraRef::Describe(platform::TypeBuilder<CameraRef>& t) {
    t.Field("camera", &CameraRef::camera);
    t.Field("cameraPivot", &CameraRef::cameraPivot);
}

void CameraObject::Describe(platform::TypeBuilder<CameraObject>& t) {
    t.Field("Preset", &CameraObject::Preset);
    t.Field("Ref", &CameraObject::Ref);
    t.Field("TargetObject", &CameraObject::TargetObject);
    t.Field("TargetPoint", &CameraObject::TargetPoint);
}

platform::Camera* CameraObject::UsableCamera(std::string& problem) const {
    CameraRef* ref = Ref.Get();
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
