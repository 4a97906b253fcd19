#pragma once
// The input service as a scene module: samples the Input at the start of every scene frame, before
// physics and hooks, so every component of the frame sees the same pointer state.
#include "platform/input/input.h"
#include "platform/scene/scene.h"

#include <memory>

namespace platform {

class InputModule : public SceneModule {
  public:
    // The Input read by this scene. The application attaches its own, which outlives scene loads
    // together with its script and recording; until then the module uses one of its own.
    Input& input();
    void Attach(Input* input) { _input = input; }
    // The drawable size in pixels, kept up to date by the window (a nominal size without one).
    void SetScreenSize(int width, int height);
    Vec2 screenSize() const { return {float(_width), float(_height)}; }

    // Frame numbers passed to Input are the scene's frameCount (the first frame is 1).
    void BeginFrame(Scene& scene) override;

  private:
    Input* _input = nullptr;
    std::unique_ptr<Input> _owned;
    int _width = 1080;
    int _height = 1920;
};

} // namespace platform
