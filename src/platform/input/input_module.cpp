/*
 * Gives each scene frame to the attached Input, or to one created on first need, with a drawable
 * size of at least 1 x 1.
 */
#include "platform/input/input_module.h"

namespace platform {

Input& InputModule::input() {
    if (_input) return *_input;
    if (!_owned) _owned = std::make_unique<Input>();
    return *_owned;
}

void InputModule::SetScreenSize(int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
}

void InputModule::BeginFrame(Scene& scene) {
    input().BeginFrame(scene.time().frameCount, _width, _height);
}

} // namespace platform
