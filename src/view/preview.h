#pragma once
// The edit-mode pass: the camera and light previews lay the scene out from their presets while the
// game is not running. Nothing calls it during play; the --preview loop calls it every frame.
#include "platform/scene/scene.h"

namespace game {

// Runs every active camera and light preview of `scene`.
void RunPreviews(platform::Scene& scene);

} // namespace game
