/*
 * Implements the scene's drawable components and the module that turns them into a frame. Once per
 * call, RenderModule::Render gathers the enabled components on active objects, advances trails and
 * particles, fills the reused _frame and hands it to the attached renderer. Cameras take their
 * pixel size from that same module, so picking and drawing agree on the screen. Mesh filters and
 * renderers refer to shared assets and make a private copy the first time one object wants to
 * change its own.
 */
#include "platform/render/render_components.h"

#include <algorithm>

namespace platform {

namespace detail {
// Called while this file's globals are initialised, through a comma expression that yields true
// for the bool. The order of initialisation across source files is not fixed, so the function must
// not depend on globals of other files being ready.
void RegisterMeshNavSource(); // render_nav.cpp
}
namespace {
// Here rather than in render_nav.cpp: whatever uses MeshFilter links this file, so the source is
// there wherever meshes are.
[[maybe_unused]] const bool navSourceRegistered = (detail::RegisterMeshNavSource(), true);
} // namespace

// --- MeshFilter -------------------------------------------------------------------------------------

Mesh& MeshFilter::EditableMesh() {
    // The first call copies the shared mesh, or starts an empty one, so edits do not reach other
    // objects using the asset. Later calls return the same copy, even if sharedMesh has been
    // changed since.
    if (!_own) _own = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
    return *_own;
}

void MeshFilter::Describe(TypeBuilder<MeshFilter>& t) {
    t.Field("sharedMesh", &MeshFilter::sharedMesh);
}

// --- MeshRenderer -----------------------------------------------------------------------------------

const Material* MeshRenderer::material(int slot) const {
    // A slot outside sharedMaterials gives null, and so does a slot whose reference is empty;
    // Render skips both.
    if (slot < 0 || slot >= static_cast<int>(sharedMaterials.size())) return nullptr;
    const auto s = static_cast<size_t>(slot);
    // The object's own copy wins over the shared material. _own is grown only by MaterialInstance
    // and may be shorter than sharedMaterials, hence the size test.
    if (s < _own.size() && _own[s]) return _own[s].get();
    return sharedMaterials[s].get();
}

// Gives the slot a material of its own, copied from the shared one on first use. The pointer stays
// valid while _own holds that copy; SetSharedMaterials drops it.
Material* MeshRenderer::MaterialInstance(int slot) {
    if (slot < 0 || slot >= static_cast<int>(sharedMaterials.size())) return nullptr;
    const auto s = static_cast<size_t>(slot);
    // Growing adds empty entries and keeps existing copies. With three slots and a first request
    // for slot 2, slots 0 and 1 stay null and go on using the shared materials.
    if (_own.size() < sharedMaterials.size()) _own.resize(sharedMaterials.size());
    if (!_own[s])
        _own[s] = sharedMaterials[s] ? std::make_shared<Material>(*sharedMaterials[s])
                                     : std::make_shared<Material>();
    return _own[s].get();
}

// Changes this object only, since it writes to the slot's own copy. An invalid slot is ignored.
void MeshRenderer::SetFloat(const std::string& property, float value, int slot) {
    if (Material* m = MaterialInstance(slot)) m->SetFloat(property, value);
}

// Drops the private copies along with the old list; otherwise material() would go on returning
// them in place of the new materials. Assigning sharedMaterials directly does not do this.
void MeshRenderer::SetSharedMaterials(std::vector<AssetRef<Material>> materials) {
    sharedMaterials = std::move(materials);
    _own.clear();
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("sharedMaterials", &MeshRenderer::sharedMaterials);
}

// --- Camera -----------------------------------------------------------------------------------------

int Camera::pixelWidth() const {
    return scene().Module<RenderModule>().screenWidth();
}
int Camera::pixelHeight() const {
    return scene().Module<RenderModule>().screenHeight();
}

// Widens the vertical angle on screens narrower than fitAspect so that the horizontal view stays
// as wide as it is at fitAspect. With fieldOfView 60, fitAspect 1.6 and aspect 0.8, the half
// tangent goes from 0.577 to 1.155 and the result is about 98 degrees. A fitAspect of 0 or less
// turns this off.
float Camera::VerticalFieldOfView() const {
    const float aspect = float(std::max(pixelWidth(), 1)) / float(std::max(pixelHeight(), 1));
    if (fitAspect <= 0 || aspect >= fitAspect) return fieldOfView;
    const float halfTan = std::tan(glm::radians(fieldOfView) * 0.5f) * fitAspect / aspect;
    // Capped at 170 because the angle nears 180 on very narrow screens, where the projection
    // degenerates. Beyond the cap the horizontal view does shrink.
    return std::min(glm::degrees(2.0f * std::atan(halfTan)), 170.0f);
}

// Collects the transform, lens and screen size as they are now. The conversions below take a new
// snapshot per call, so they follow a camera that has just moved.
RenderCamera Camera::Snapshot() const {
    RenderCamera c;
    c.position = transform().position();
    c.rotation = transform().rotation();
    c.fieldOfView = VerticalFieldOfView();
    c.nearClip = nearClipPlane;
    c.farClip = farClipPlane;
    c.orthographic = orthographic;
    c.orthographicSize = orthographicSize;
    c.pixelWidth = pixelWidth();
    c.pixelHeight = pixelHeight();
    return c;
}

CameraRay Camera::ScreenPointToRay(Vec3 screen) const {
    // Only x and y of the screen point are used; z is dropped.
    return Snapshot().ScreenPointToRay(Vec2(screen));
}
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return Snapshot().WorldToScreenPoint(world);
}
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return Snapshot().ScreenToWorldPoint(screen);
}

namespace {
Camera* MainCameraOf(const Scene& scene) {
    Camera* best = nullptr;
    for (Component* c : scene.ComponentsOfType(TypeOf<Camera>())) {
        auto* camera = static_cast<Camera*>(c);
        // The strict comparison lets the first camera found win a tie: with depths 0, 5 and 5, the
        // second is chosen. Null means no camera is enabled on an active object.
        if (camera->enabled() && camera->object().activeInHierarchy() && (!best || camera->depth > best->depth))
            best = camera;
    }
    return best;
}

// The enabled components of T on active objects, in hierarchy order, from the scene's type lists.
template <class T> void CollectDrawn(const Scene& scene, std::vector<T*>& out) {
    // clear() keeps the capacity, so the module's lists stop allocating once they have grown to
    // the scene's size.
    out.clear();
    for (Component* c : scene.ComponentsOfType(TypeOf<T>()))
        if (c->enabled() && c->object().activeInHierarchy()) out.push_back(static_cast<T*>(c));
}
} // namespace

// Looks in the current scene, which need not be the one being rendered; Render picks its camera
// from the scene it is given.
Camera* Camera::Main() {
    Scene* s = Scene::Current();
    return s ? MainCameraOf(*s) : nullptr;
}

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView).Range(1, 179);
    t.Field("nearClipPlane", &Camera::nearClipPlane).Range(0.0001, 100000);
    t.Field("farClipPlane", &Camera::farClipPlane).Range(0.001, 10000000);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize).Range(0.0001, 1000000);
    t.Field("depth", &Camera::depth).Range(-1000, 1000);
    t.Field("fitAspect", &Camera::fitAspect).Range(0, 10);
}

// --- Light, trails, particles, labels --------------------------------------------------------------

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color).Range(0, 1);
    t.Field("intensity", &Light::intensity).Range(0, 100);
}

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
    t.Field("material", &TrailRenderer::material);
    t.Field("time", &TrailRenderer::time).Range(0, 60);
    t.Field("startWidth", &TrailRenderer::startWidth).Range(0, 1000);
    t.Field("endWidth", &TrailRenderer::endWidth).Range(0, 1000);
    t.Field("startColor", &TrailRenderer::startColor).Range(0, 1);
    t.Field("endColor", &TrailRenderer::endColor).Range(0, 1);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance).Range(0.001, 1000);
    t.Field("emitting", &TrailRenderer::emitting);
}

// Copies the public fields into the simulation, which reads only its own settings. Emit and Render
// both call it first, so a field changed at run time takes effect at the next burst or frame. A
// new setting has to be added here as well as in Describe.
void ParticleEmitter::ApplySettings() {
    ParticleSettings& s = _simulation.settings;
    s.lifetime = lifetime;
    s.speed = speed;
    s.startSize = startSize;
    s.endSize = endSize;
    s.startColor = startColor;
    s.endColor = endColor;
    s.spreadAngle = spreadAngle;
    s.gravity = gravity;
    s.drag = drag;
    s.maxParticles = maxParticles;
}

void ParticleEmitter::Emit(int count) {
    ApplySettings();
    // A negative count stands for burstCount, while 0 really asks for none. The burst starts at
    // the object's position along its forward direction.
    _simulation.Burst(count < 0 ? burstCount : count, transform().position(), transform().forward());
}

void ParticleEmitter::OnEnable() {
    if (burstOnEnable) Emit();
}

void ParticleEmitter::Describe(TypeBuilder<ParticleEmitter>& t) {
    t.Field("material", &ParticleEmitter::material);
    t.Field("burstCount", &ParticleEmitter::burstCount).Range(0, 100000);
    t.Field("burstOnEnable", &ParticleEmitter::burstOnEnable);
    t.Field("lifetime", &ParticleEmitter::lifetime).Range(0, 60);
    t.Field("speed", &ParticleEmitter::speed).Range(-1000, 1000);
    t.Field("startSize", &ParticleEmitter::startSize).Range(0, 1000);
    t.Field("endSize", &ParticleEmitter::endSize).Range(0, 1000);
    t.Field("startColor", &ParticleEmitter::startColor).Range(0, 1);
    t.Field("endColor", &ParticleEmitter::endColor).Range(0, 1);
    t.Field("spreadAngle", &ParticleEmitter::spreadAngle).Range(0, 360);
    t.Field("gravity", &ParticleEmitter::gravity).Range(-1000, 1000);
    t.Field("drag", &ParticleEmitter::drag).Range(0, 1000);
    t.Field("maxParticles", &ParticleEmitter::maxParticles).Range(0, 100000);
}

void Describe(EnumBuilder<TextAlign>& e) {
    e.Value("Left", TextAlign::Left).Value("Center", TextAlign::Center).Value("Right", TextAlign::Right);
}

void TextLabel3D::Describe(TypeBuilder<TextLabel3D>& t) {
    t.Field("text", &TextLabel3D::text);
    t.Field("size", &TextLabel3D::size).Range(0, 1000);
    t.Field("color", &TextLabel3D::color).Range(0, 1);
    t.Field("alignment", &TextLabel3D::alignment);
    t.Field("faceCamera", &TextLabel3D::faceCamera);
    t.Field("depthTest", &TextLabel3D::depthTest);
}

// --- RenderModule -----------------------------------------------------------------------------------

void RenderModule::Attach(Renderer* renderer, Window* window) {
    // Plain pointers that are not deleted here, so both must outlive their use or be replaced by
    // another Attach. Either may be null: Render then skips drawing, and the size comes from
    // SetScreenSize.
    _renderer = renderer;
    _window = window;
}

void RenderModule::SetScreenSize(int width, int height) {
    // At least one pixel, so an aspect ratio never divides by zero.
    _width = std::max(width, 1);
    _height = std::max(height, 1);
}

void RenderModule::SetViewport(ScreenViewport viewport) {
    _viewport = viewport;
    SetScreenSize(viewport.width, viewport.height);
    if (_renderer) _renderer->SetViewport(viewport);
}

int RenderModule::screenWidth() const {
    // A viewport with a positive width overrides the window: window 1920 and viewport 640 give
    // 640. With no viewport set, the window's current width is used, so resizing needs no call
    // here.
    return _window && _viewport.width <= 0 ? _window->Width() : _width;
}
int RenderModule::screenHeight() const {
    return _window && _viewport.height <= 0 ? _window->Height() : _height;
}

// Also moves time forward for trails and particles, by one deltaTime per call, so calling it twice
// in a frame would run particles at double speed. This happens with or without a renderer.
void RenderModule::Render(Scene& scene) {
    CollectDrawn(scene, _renderers);
    CollectDrawn(scene, _trails);
    CollectDrawn(scene, _emitters);
    CollectDrawn(scene, _labels);
    CollectDrawn(scene, _lights);
    CollectDrawn(scene, _decals);

    // The frame is reused to save allocations. Its entries point at meshes, materials, trails and
    // simulations owned elsewhere, so they hold only until the scene changes.
    RenderFrame& f = _frame;
    f.items.clear();
    f.trails.clear();
    f.particles.clear();
    f.labels.clear();
    f.decals.clear();
    f.environment = environment;
    if (Camera* cam = MainCameraOf(scene)) {
        f.camera = cam->Snapshot();
    } else {
        // Without a camera the frame still gets default settings and the real screen size.
        f.camera = RenderCamera{};
        f.camera.pixelWidth = screenWidth();
        f.camera.pixelHeight = screenHeight();
    }
    f.light = defaultLight;
    // Only the first collected light is used. It overrides rotation, colour and intensity, and
    // whatever else defaultLight holds stays.
    if (!_lights.empty()) {
        f.light.rotation = _lights.front()->transform().rotation();
        f.light.color = _lights.front()->color;
        f.light.intensity = _lights.front()->intensity;
    }

    for (MeshRenderer* r : _renderers) {
        const MeshFilter* filter = r->object().GetComponent<MeshFilter>();
        const Mesh* mesh = filter ? filter->mesh() : nullptr;
        if (!mesh) continue;
        const Mat4& world = r->transform().localToWorld();
        // One item per submesh that has a material slot: three submeshes and two materials give
        // two items, and surplus materials are ignored.
        const int slots = std::min(static_cast<int>(r->sharedMaterials.size()), mesh->SubMeshCount());
        for (int i = 0; i < slots; ++i)
            if (const Material* m = r->material(i)) f.items.push_back({mesh, i, m, world});
    }

    const float now = scene.time().time;
    for (TrailRenderer* t : _trails) {
        Trail& trail = t->_trail;
        trail.time = t->time;
        trail.startWidth = t->startWidth;
        trail.endWidth = t->endWidth;
        trail.startColor = t->startColor;
        trail.endColor = t->endColor;
        trail.minVertexDistance = t->minVertexDistance;
        trail.emitting = t->emitting;
        // Updated before the material test, so a trail without a material keeps its points current
        // and shows up properly once it gets one.
        trail.Update(t->transform().position(), now);
        if (t->material) f.trails.push_back({&trail, t->material.get()});
    }

    const float dt = scene.time().deltaTime;
    for (ParticleEmitter* e : _emitters) {
        e->ApplySettings();
        e->_simulation.Step(dt);
        // Stepping comes first, so an emitter whose last particle has just expired adds nothing to
        // the frame.
        if (e->material && e->_simulation.Alive())
            f.particles.push_back({&e->_simulation, e->material.get()});
    }

    for (TextLabel3D* l : _labels) {
        if (l->text.empty()) continue;
        LabelItem item;
        item.text = l->text;
        item.position = l->transform().position();
        item.rotation = l->transform().rotation();
        item.faceCamera = l->faceCamera;
        // Text height follows the object's vertical scale: size 0.5 under a y scale of 2 gives 1.
        item.size = l->size * l->transform().lossyScale().y;
        item.color = l->color;
        item.align = l->alignment;
        item.depthTest = l->depthTest;
        f.labels.push_back(std::move(item));
    }

    for (GroundDecal* d : _decals) {
        const Vec3 p = d->transform().position();
        // The decal is a circle on the ground plane, so x and z place it and y is passed
        // separately as its height. Only the x scale affects the radius: radius 2 at scale 1.5
        // gives 3.
        f.decals.push_back({Vec2(p.x, p.z), d->radius * d->transform().lossyScale().x, p.y, d->color});
    }

    if (_renderer) _renderer->Render(f);
}

} // namespace platform
