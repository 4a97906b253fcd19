#pragma once
// --preview: the start scene is loaded and drawn but never started. Its objects are created (so
// their fields and references are in place) but no component sees a start or a frame; every frame
// the camera and light previews apply their presets and the scene is drawn, and the developer
// inspector (F1) edits it in place.
#include "platform/app/app.h"

namespace game {

// Call after the start scene is loaded and before App::Run.
void StartPreview(platform::App& app);

} // namespace game
