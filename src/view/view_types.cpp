/*
 * Asks for the type description of the view code's camera, frame-rate and light types in a single
 * call.
 */
#include "view/view_types.h"

#include "view/camera_feature.h"
#include "view/camera_logic.h"
#include "view/fps_display.h"
#include "view/light_feature.h"

namespace game {

// The list is kept by hand: a new component or asset in these headers is not covered by this call
// until it gets a line here.
void RegisterViewTypes() {
    platform::TypeOf<CameraSettings>();
    platform::TypeOf<CameraPreset>();
    platform::TypeOf<CameraRef>();
    platform::TypeOf<CameraObject>();
    platform::TypeOf<CameraSystem>();
    platform::TypeOf<CameraFollowLogic>();
    platform::TypeOf<CameraInitLogic>();
    platform::TypeOf<CameraPreviewLogic>();
    platform::TypeOf<FPSDisplay>();
    platform::TypeOf<LightRef>();
    platform::TypeOf<LightPreset>();
    platform::TypeOf<LightObject>();
    platform::TypeOf<LightSystem>();
    platform::TypeOf<LightLogic>();
    platform::TypeOf<LightPreviewLogic>();
}

} // namespace game
