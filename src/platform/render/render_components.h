#pragma once
// The scene side of rendering: components that put meshes, cameras, lights, trails, particles and
// labels on objects, and the scene module that walks the active ones once per frame and feeds the
// Renderer. Without a renderer attached (the no-render mode) the module still ages trails and
// particles, and cameras still answer ray and projection queries, so game logic runs the same.
#include "platform/anim/animator.h"
#include "platform/reflect/reflect.h"
#include "platform/render/ground_decal.h"
#include "platform/render/render.h"
#include "platform/scene/scene.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// Holds the mesh an object draws.
class MeshFilter : public Component {
  public:
    AssetRef<Mesh> sharedMesh; // shared, read-only (an asset or a mesh built once)

    // The mesh drawn: this filter's own mesh when it has one, else the shared mesh.
    const Mesh* mesh() const { return _own ? _own.get() : sharedMesh.get(); }
    // This filter's own, editable mesh: a copy of the shared one made on first use (an empty mesh
    // when there is none). Other filters sharing the mesh are untouched.
    Mesh& EditableMesh();
    // Gives the filter a mesh of its own (nullptr: back to the shared mesh).
    void SetMesh(std::shared_ptr<Mesh> mesh) { _own = std::move(mesh); }
    const std::shared_ptr<Mesh>& ownMesh() const { return _own; }

    static void Describe(TypeBuilder<MeshFilter>& t);

  private:
    std::shared_ptr<Mesh> _own;
};

// Draws the MeshFilter beside it: material i draws sub-mesh i. Sub-meshes without a material are not
// drawn; materials past the last sub-mesh draw nothing.
class MeshRenderer : public Component, public AnimMaterialSink {
  public:
    // Animation clips key material floats through this: they land on the renderer's own copy.
    void SetAnimatedFloat(const std::string& property, float value) override { SetFloat(property, value); }

    std::vector<AssetRef<Material>> sharedMaterials;

    // The material drawn in `slot`: this renderer's own copy if it made one, else the shared one.
    const Material* material(int slot = 0) const;
    // This renderer's own copy of the material in `slot`, made on first use from the shared one;
    // nullptr when the slot does not exist.
    Material* MaterialInstance(int slot = 0);
    // Sets a named float on this renderer's own copy of the material in `slot`.
    void SetFloat(const std::string& property, float value, int slot = 0);
    // Replaces the material list (own copies are dropped).
    void SetSharedMaterials(std::vector<AssetRef<Material>> materials);

    static void Describe(TypeBuilder<MeshRenderer>& t);

  private:
    std::vector<std::shared_ptr<Material>> _own; // per slot; null where the shared one is used
};

class Camera : public Component {
  public:
    float fieldOfView = 60.0f; // degrees, vertical
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height, world units
    float depth = 0;               // the enabled camera with the greatest depth draws the frame
    // The narrowest screen shape (width / height) the view is made for; 0 for none. On a narrower
    // screen the vertical field grows so that the horizontal field stays what `fieldOfView` gives at
    // this shape: nothing at the sides is cut off, the view gains height instead. On wider screens
    // the vertical field is `fieldOfView` and the view gains width.
    float fitAspect = 0;
    // The vertical field of view in degrees at the current screen shape (see fitAspect).
    float VerticalFieldOfView() const;

    // The screen's size (the window's, or the size given to the render module without one).
    int pixelWidth() const;
    int pixelHeight() const;
    // screen: pixels from the bottom-left; z ignored.
    CameraRay ScreenPointToRay(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    RenderCamera Snapshot() const; // this camera's placement and lens now

    // The camera that draws: the enabled camera in the current scene with the greatest depth (the
    // first in hierarchy order on ties); nullptr when there is none.
    static Camera* Main();

    static void Describe(TypeBuilder<Camera>& t);
};

// A directional light; it shines along its object's forward axis. The first active one lights the
// scene; with none, the module's default light does.
class Light : public Component {
  public:
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    static void Describe(TypeBuilder<Light>& t);
};

class TrailRenderer : public Component {
  public:
    AssetRef<Material> material;
    float time = 0.25f; // seconds a point lives
    float startWidth = 0.15f;
    float endWidth = 0.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    // Drops every point: a pooled object reused elsewhere must not draw a streak from its old place.
    void Clear() { _trail.Clear(); }
    const Trail& trail() const { return _trail; }

    static void Describe(TypeBuilder<TrailRenderer>& t);

  private:
    friend class RenderModule;
    Trail _trail;
};

// Bursts of billboards in world space (a moving emitter leaves its particles behind).
class ParticleEmitter : public Component {
  public:
    AssetRef<Material> material; // Additive reads best; no texture gives a soft round sprite
    int burstCount = 30;
    bool burstOnEnable = true; // hit and destruction effects fire when their object appears
    Vec2 lifetime{0.4f, 0.8f};
    Vec2 speed{2.0f, 6.0f};
    Vec2 startSize{0.2f, 0.4f};
    float endSize = 0.0f;
    Color startColor{1, 0.85f, 0.4f, 1};
    Color endColor{1, 0.2f, 0.05f, 0};
    float spreadAngle = 180.0f;
    float gravity = 4.0f;
    float drag = 1.5f;
    int maxParticles = 512;

    // A burst at this object's position along its forward axis; count < 0 uses burstCount.
    void Emit(int count = -1);
    void Clear() { _simulation.Clear(); }
    bool isAlive() const { return _simulation.Alive(); }
    const ParticleSimulation& simulation() const { return _simulation; }

    void OnEnable() override;
    static void Describe(TypeBuilder<ParticleEmitter>& t);

  private:
    friend class RenderModule;
    void ApplySettings();
    ParticleSimulation _simulation;
};

void Describe(EnumBuilder<TextAlign>& e);

// Text in the world: reads along the object's +x, up its +y; `size` is one line's height in world
// units, multiplied by the object's scale.
class TextLabel3D : public Component {
  public:
    std::string text;
    float size = 1.0f;
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    bool faceCamera = false;
    bool depthTest = true;
    static void Describe(TypeBuilder<TextLabel3D>& t);
};

// Per scene: collects what the active components draw and hands the frame to the renderer.
class RenderModule : public SceneModule {
  public:
    // The renderer and window to draw with; null (the default) collects and steps effects only.
    void Attach(Renderer* renderer, Window* window);
    Renderer* renderer() const { return _renderer; }
    // Screen size used without a window (the no-render mode), pixels.
    void SetScreenSize(int width, int height);
    // The game's rectangle in the window (a letterbox when the window's shape is not the game's):
    // from then on the screen size is the viewport's, and the renderer draws inside it only.
    void SetViewport(ScreenViewport viewport);
    const ScreenViewport& viewport() const { return _viewport; }
    int screenWidth() const;
    int screenHeight() const;

    Environment environment;       // sky, ambient light and fog
    DirectionalLight defaultLight; // used when no Light component is active

    // The frame handed to the renderer last (also filled without a renderer).
    const RenderFrame& lastFrame() const { return _frame; }

    void Render(Scene& scene) override;

  private:
    Renderer* _renderer = nullptr;
    Window* _window = nullptr;
    int _width = 1280, _height = 720;
    ScreenViewport _viewport; // zero size until set: the whole window
    RenderFrame _frame;
    std::vector<MeshRenderer*> _renderers;
    std::vector<TrailRenderer*> _trails;
    std::vector<ParticleEmitter*> _emitters;
    std::vector<TextLabel3D*> _labels;
    std::vector<Light*> _lights;
    std::vector<GroundDecal*> _decals;
};

} // namespace platform
