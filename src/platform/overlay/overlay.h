#pragma once
// The overlay pass: immediate-mode screen labels and the developer inspector, drawn over the 3D scene
// and the UI. Any component may queue labels during the frame; the pass draws and forgets them.
//
// Cost: nothing at all in a frame with no label and the inspector closed (no GUI frame is begun, no
// GL call made). Without a window (the no-render mode) labels are collected and dropped undrawn.
//
// Screen space is pixels with y up, (0, 0) at the bottom-left, as input and UI count them.
#include "platform/math/math.h"
#include "platform/overlay/inspector_model.h"
#include "platform/render/font.h"
#include "platform/render/render.h"
#include "platform/scene/scene.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Window;
class Input;

struct OverlayLabel {
    std::string text; // UTF-8; '\n' starts a new line
    Vec2 min{0};      // the rectangle the text is aligned in, pixels, y up
    Vec2 max{0};
    float fontSize = 16; // pixels from one line's top to the next line's top
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
};

// Shortcuts for the current scene's overlay. Labels are dropped when the scene has no OverlayModule
// (a scene never gains one by being labelled, so modules keep the order the application made them in).
class Overlay {
  public:
    // Text whose upper-left corner is at `upperLeft`.
    static void Label(std::string text, Vec2 upperLeft, float fontSize, Color color);
    static void Label(OverlayLabel label);
};

// Per scene. Its Render step draws, so the application creates it after the modules that draw the 3D
// scene and the UI (scene.Module<RenderModule>() first, then scene.Module<OverlayModule>()).
class OverlayModule : public SceneModule {
  public:
    OverlayModule();
    ~OverlayModule() override;

    // The window to draw into (its GL context current) and the input that feeds the inspector: its
    // pointer and, through its other-event handler (which this takes over), keys and text. Either may
    // be null. GL resources are made on first use and released on the next Attach or at destruction,
    // so detach (Attach(nullptr, ...)) before destroying the window if the scene outlives it.
    void Attach(Window* window, Input* input = nullptr);

    void AddLabel(OverlayLabel label);
    // Labels are placed in the game's rectangle of the window (pixels from its bottom-left corner);
    // the inspector keeps the whole window.
    void SetViewport(ScreenViewport viewport) { _viewport = viewport; }
    // The labels of the most recent pass, drawn or (without a window) dropped.
    const std::vector<OverlayLabel>& lastLabels() const { return _lastLabels; }

    // F1 toggles it too.
    bool inspectorOpen() const { return _inspectorOpen; }
    void SetInspectorOpen(bool open) { _inspectorOpen = open; }
    // The rows the inspector showed in its last pass (refreshed each frame it is open).
    InspectorModel& inspector() { return _model; }
    const InspectorModel& inspector() const { return _model; }

    // An SDL_Event, as Input's other-event handler passes it: F1 toggles the inspector; keys and text
    // reach its widgets while it is open.
    void HandleSdlEvent(const void* sdlEvent);

    // Font or GL faults, one message each.
    const std::vector<std::string>& Errors() const { return _errors; }

    void Render(Scene& scene) override;

    struct Gui; // the GUI context, fonts and GL objects, made on first draw

  private:
    void ReleaseGui();
    bool EnsureGui();

    Window* _window = nullptr;
    Input* _input = nullptr;
    ScreenViewport _viewport; // zero size: the whole window
    std::vector<OverlayLabel> _labels;     // queued for the next pass
    std::vector<OverlayLabel> _lastLabels; // the previous pass's, kept for tests and diagnostics
    bool _inspectorOpen = false;
    bool _guiFailed = false; // set once GUI setup failed: labels are then dropped, not retried
    InspectorModel _model;
    std::unique_ptr<Gui> _gui;
    std::vector<std::string> _errors;
    std::shared_ptr<OverlayModule*> _alive; // the input handler's weak token, expired with the module
};

} // namespace platform
