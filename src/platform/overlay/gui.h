#pragma once
// Private to the overlay: the pieces around Dear ImGui. Nothing here leaves the module.
#include "platform/overlay/inspector_model.h"

#include <imgui.h>

#include <memory>
#include <string>

union SDL_Event;

namespace platform::overlay_detail {

// io.KeyMap in SDL scancodes, which is what FeedSdlEvent writes into io.KeysDown.
void MapKeys(ImGuiIO& io);
// Keys, modifiers and text of one SDL event. Pointer events never come here: Input keeps them, and
// the module feeds the pointer from Input's state instead.
void FeedSdlEvent(ImGuiIO& io, const SDL_Event& event);
bool IsInspectorToggle(const SDL_Event& event); // F1 pressed (not a key repeat)

// Draws ImGui's draw lists into the current framebuffer with our own small GL 3.3 / GLES 3.0 program.
// Leaves blending and scissoring off, depth testing on and its bindings at zero, the state the 3D
// renderer ends its frame in.
class GuiRenderer {
  public:
    // Needs the GL context current. nullptr with the reason when the program cannot be built.
    static std::unique_ptr<GuiRenderer> Create(bool gles, std::string* error);
    ~GuiRenderer();
    // Uploads io.Fonts' atlas as a texture and stores its id in the atlas.
    void UploadFonts(ImFontAtlas& fonts);
    void Draw(const ImDrawData& data, int framebufferWidth, int framebufferHeight);

  private:
    GuiRenderer() = default;
    unsigned _program = 0, _vao = 0, _vbo = 0, _ebo = 0, _fontTexture = 0;
    int _locTexture = -1, _locProjection = -1;
};

// The inspector's two windows (hierarchy and fields) for the model's current rows. Clicking an object
// selects it; checkboxes and drags edit active flags, bools, ints and floats in place.
void DrawInspector(InspectorModel& model);

} // namespace platform::overlay_detail
