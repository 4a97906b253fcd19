#pragma once
// The window and the renderer. A frame is described in plain data (camera, light, environment, draw
// items, trails, particles, labels) and drawn in one call; nothing here holds on to the items, so the
// raw pointers in them need to live only for that call.
//
// Cost: items whose mesh bounds fall outside the view are culled first (a bounding-sphere test
// each); opaque items are then sorted by shader, material, mesh and sub-mesh and each run is one instanced
// draw, so draw calls grow with the number of distinct (material, mesh) pairs, not with objects.
// Transparent items are drawn back to front, one draw per consecutive run of the same pair.
#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/trail.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// --- window ------------------------------------------------------------------------------------------

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool headless = false; // SDL's offscreen driver: an EGL surface, no display needed
    std::string title = "Ironstride";
    bool vsync = true; // ignored when headless
    bool resizable = true;
    bool gles = false; // ask for OpenGL ES 3.0 only, as on a phone (checks the shaders' ES path)
};

// The game's rectangle inside the drawable, pixels from the bottom-left. Outside it the frame stays
// black (a letterbox); a zero size means the whole drawable.
struct ScreenViewport {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenViewport&) const = default;
};

struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows from the top
    // RGBA of the pixel at (x, y) with (0, 0) at the bottom-left, as GL and the camera count pixels.
    Color PixelBottomUp(int x, int y) const;
};

// Owns SDL's video subsystem, the window and its OpenGL 3.3 core (or ES 3.0) context. One at a time.
class Window {
  public:
    // nullptr with the reason when SDL, the window or the context cannot be made.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size in pixels (differs from the window size on high-density screens).
    int Width() const;
    int Height() const;
    bool Headless() const;
    bool IsGLES() const;               // the context speaks GLSL ES 3.00
    std::string GLDescription() const; // version and renderer strings, for the log

    // Reads the current back buffer; call after drawing and before SwapBuffers.
    PixelImage ReadPixels() const;
    // ReadPixels written as PNG. False with the reason when the file cannot be written.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;
    void SwapBuffers();

    // The SDL_Window* for the input and UI backends, type-erased to keep SDL out of this header.
    void* NativeHandle() const;

    struct Impl;

  private:
    Window() = default;
    std::unique_ptr<Impl> _impl;
};

// --- frame description ----------------------------------------------------------------------------

struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    Mat4 world{1.0f};
};

struct TrailItem {
    const Trail* trail = nullptr;
    const Material* material = nullptr; // Transparent or Additive reads best; colour x trail colour
};

struct ParticleItem {
    const ParticleSimulation* simulation = nullptr;
    const Material* material = nullptr; // no texture: a soft round sprite
};

struct LabelItem {
    std::string text;
    Vec3 position{0};
    Quat rotation = QuatIdentity; // the text reads along +x, up +y, facing -z (towards a default camera)
    bool faceCamera = false;      // billboard: ignore rotation and turn to the camera
    float size = 1.0f;            // world units of one line's height
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    bool depthTest = true; // false: drawn over everything
};

// --- 2D (screen space) ----------------------------------------------------------------------------

// One quad or text run in screen pixels, (0, 0) at the bottom-left. Items draw in list order with
// alpha blending and no depth, over the last 3D frame.
struct Draw2DItem {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    Vec2 min{0}, max{0};              // pixels; a quad fills it, text is placed inside it by the alignments
    Color color{1, 1, 1, 1};          // tints the texture, or the glyph coverage
    const Texture* texture = nullptr; // quads; none: plain colour. Image bottom row at min.y
    Vec2 uvMin{0}, uvMax{1};          // quads: the part of the texture shown
    std::string text;                 // UTF-8, '\n' breaks lines
    float fontSize = 14;              // pixels from ascent to descent of one line
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
};

// A circle tinting the receiving materials' pixels beneath it (see GroundDecal), world units.
struct DecalItem {
    Vec2 centre{0};    // x, z
    float radius = 0;
    float height = 0;  // y of its object: the view test takes the receivers to be within a radius of it
    Color color{1, 1, 1, 0.5f}; // alpha: the tint's opacity
};

// Decals a frame tints with, at most: uniforms on every receiving draw, and per pixel of one that
// receives them this many tests (the shader's arrays are this long).
constexpr int MaxDecalsPerFrame = 4;

struct RenderFrame {
    RenderCamera camera;
    DirectionalLight light;
    Environment environment;
    std::vector<DrawItem> items;
    std::vector<TrailItem> trails;
    std::vector<ParticleItem> particles;
    std::vector<LabelItem> labels;
    std::vector<DecalItem> decals; // all active ones; the renderer keeps the nearest few
};

struct FrameStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    int items = 0;                // draw items submitted
    int skippedItems = 0;         // items with no mesh or material, an invalid mesh or a bad sub-mesh
    int items2D = 0;              // Render2D items since the last Render
    int culledItems = 0;          // items whose bounds lie outside the camera's view
    int texturesUploaded = 0;     // images put on the GPU (new or changed) since Render() began
    double cpuMilliseconds = 0;   // time inside Render()
    double frameMilliseconds = 0; // since the previous Render() began (0 on the first frame)
    int64_t frameIndex = 0;
};

// <build>/assets/fonts/DejaVuSans-Bold.ttf, copied there from the package at build time.
std::string DefaultFontFile();

struct RendererOptions {
    static constexpr int GpuMsaaSamples = 4;
    // Samples per pixel: 0 or 1 none; negative (the default) GpuMsaaSamples on a real GPU and none
    // on a software rasteriser, where 4x costs nearly twice the frame.
    int msaaSamples = -1;
    // The label and UI font: the build's copy of fonts-dejavu-core's bold sans (see DefaultFontFile).
    std::string fontPath = DefaultFontFile();
};

// Draws frames into a window's back buffer. Needs the window's context current (it is after Create);
// destroy the renderer before its window, since freeing GL objects needs the context.
class Renderer {
  public:
    static std::unique_ptr<Renderer> Create(Window& window, const RendererOptions& options = {},
                                            std::string* error = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The camera's pixel size should match the viewport's; the frame is drawn inside the viewport and
    // the rest of the window is cleared to black.
    void Render(const RenderFrame& frame);
    void SetViewport(ScreenViewport viewport);
    // Screen-space quads and text over what is in the back buffer (call after Render). Text is laid
    // out from an atlas baked at the requested size (rounded to whole pixels), so it stays crisp;
    // a new size costs one bake of a few milliseconds, then it is cached. Draw calls grow with the
    // number of texture changes along the list, not with items.
    void Render2D(const std::vector<Draw2DItem>& items);
    // The atlas Render2D uses for `pixelSize` (also for measuring text before drawing it).
    const FontPtr& FontForSize(float pixelSize);
    // Puts the texture on the GPU now if it is not there as it is, and counts it as used this frame.
    // Textures undrawn for 120 frames leave the GPU; uploading an image and its mip levels costs
    // milliseconds, so a screen shown later keeps its images there by preparing them each frame.
    void Prepare(const Texture& texture);
    const FrameStats& Stats() const;
    int MsaaSamples() const; // in use: 1 when not multisampling
    // The 3D label font (RendererOptions::fontPath at 48 px, mipmapped for distance).
    const FontPtr& Font() const;
    // One message per distinct fault (bad mesh, shader error), so logs stay readable.
    const std::vector<std::string>& Errors() const;

    struct Impl;

  private:
    Renderer() = default;
    std::unique_ptr<Impl> _impl;
};

} // namespace platform
