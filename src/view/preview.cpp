/*
 * Runs the camera previews and then the light previews, passing over those that are inactive or
 * disabled.
 */
#include "view/preview.h"

#include "view/camera_logic.h"
#include "view/light_feature.h"

namespace game {

void RunPreviews(platform::Scene& scene) {
    for (CameraPreviewLogic* preview : scene.FindAll<CameraPreviewLogic>())
        if (preview->isActiveAndEnabled()) preview->Preview();
    for (LightPreviewLogic* preview : scene.FindAll<LightPreviewLogic>())
        if (preview->isActiveAndEnabled()) preview->Preview();
}

} // namespace game
