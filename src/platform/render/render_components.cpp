#include "platform/render/render_components.h"

#include <algorithm>

namespace platform {

namespace detail {
void RegisterMeshNavSource(); // render_nav.cpp
}
namespace {
// Here rather than in render_nav.cpp: whatever uses MeshFilter links this file, so the source is
// there wherever meshes are.
[[maybe_unused]] const bool navSourceRegistered = (detail::RegisterMeshNavSource(), true);
} // namespace

// --- MeshFilter -------------------------------------------------------------------------------------

Mesh& MeshFilter::EditableMesh() {
    if (!_own) _own = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
    return *_own;
}

void MeshFilter::Describe(TypeBuilder<MeshFilter>& t) {
    t.Field("sharedMesh", &MeshFilter::sharedMesh);
}

// --- MeshRenderer -----------------------------------------------------------------------------------

const Material* MeshRenderer::material(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(sharedMaterials.size())) return nullptr;
    const auto s = static_cast<size_t>(slot);
    if (s < _own.size() && _own[s]) return _own[s].get();
    return sharedMaterials[s].get();
}

Material* MeshRenderer::MaterialInstance(int slot) {
    if (slot < 0 || slot >= static_cast<int>(sharedMaterials.size())) return nullptr;
    const auto s = static_cast<size_t>(slot);
    if (_own.size() < sharedMaterials.size()) _own.resize(sharedMaterials.size());
    if (!_own[s])
        _own[s] = sharedMaterials[s] ? std::make_shared<Material>(*sharedMaterials[s])
                                     : std::make_shared<Material>();
    return _own[s].get();
}

void MeshRenderer::SetFloat(const std::string& property, float value, int slot) {
    if (Material* m = MaterialInstance(slot)) m->SetFloat(property, value);
}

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

RenderCamera Camera::Snapshot() const {
    RenderCamera c;
    c.position = transform().position();
    c.rotation = transform().rotation();
    c.fieldOfView = fieldOfView;
    c.nearClip = nearClipPlane;
    c.farClip = farClipPlane;
    c.orthographic = orthographic;
    c.orthographicSize = orthographicSize;
    c.pixelWidth = pixelWidth();
    c.pixelHeight = pixelHeight();
    return c;
}

CameraRay Camera::ScreenPointToRay(Vec3 screen) const {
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
    for (Camera* c : scene.FindAll<Camera>())
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}
} // namespace

Camera* Camera::Main() {
    Scene* s = Scene::Current();
    return s ? MainCameraOf(*s) : nullptr;
}

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("depth", &Camera::depth);
}

// --- Light, trails, particles, labels --------------------------------------------------------------

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
}

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
    t.Field("material", &TrailRenderer::material);
    t.Field("time", &TrailRenderer::time);
    t.Field("startWidth", &TrailRenderer::startWidth);
    t.Field("endWidth", &TrailRenderer::endWidth);
    t.Field("startColor", &TrailRenderer::startColor);
    t.Field("endColor", &TrailRenderer::endColor);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Field("emitting", &TrailRenderer::emitting);
}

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
    _simulation.Burst(count < 0 ? burstCount : count, transform().position(), transform().forward());
}

void ParticleEmitter::OnEnable() {
    if (burstOnEnable) Emit();
}

void ParticleEmitter::Describe(TypeBuilder<ParticleEmitter>& t) {
    t.Field("material", &ParticleEmitter::material);
    t.Field("burstCount", &ParticleEmitter::burstCount);
    t.Field("burstOnEnable", &ParticleEmitter::burstOnEnable);
    t.Field("lifetime", &ParticleEmitter::lifetime);
    t.Field("speed", &ParticleEmitter::speed);
    t.Field("startSize", &ParticleEmitter::startSize);
    t.Field("endSize", &ParticleEmitter::endSize);
    t.Field("startColor", &ParticleEmitter::startColor);
    t.Field("endColor", &ParticleEmitter::endColor);
    t.Field("spreadAngle", &ParticleEmitter::spreadAngle);
    t.Field("gravity", &ParticleEmitter::gravity);
    t.Field("drag", &ParticleEmitter::drag);
    t.Field("maxParticles", &ParticleEmitter::maxParticles);
}

void Describe(EnumBuilder<TextAlign>& e) {
    e.Value("Left", TextAlign::Left).Value("Center", TextAlign::Center).Value("Right", TextAlign::Right);
}

void TextLabel3D::Describe(TypeBuilder<TextLabel3D>& t) {
    t.Field("text", &TextLabel3D::text);
    t.Field("size", &TextLabel3D::size);
    t.Field("color", &TextLabel3D::color);
    t.Field("alignment", &TextLabel3D::alignment);
    t.Field("faceCamera", &TextLabel3D::faceCamera);
    t.Field("depthTest", &TextLabel3D::depthTest);
}

// --- RenderModule -----------------------------------------------------------------------------------

void RenderModule::Attach(Renderer* renderer, Window* window) {
    _renderer = renderer;
    _window = window;
}

void RenderModule::SetScreenSize(int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
}

int RenderModule::screenWidth() const {
    return _window ? _window->Width() : _width;
}
int RenderModule::screenHeight() const {
    return _window ? _window->Height() : _height;
}

void RenderModule::Render(Scene& scene) {
    // One walk in hierarchy order over active objects; components are matched by their registered
    // type rather than dynamic_cast, which keeps the walk at a few pointer compares per component.
    const TypeInfo& rendererType = TypeOf<MeshRenderer>();
    const TypeInfo& trailType = TypeOf<TrailRenderer>();
    const TypeInfo& emitterType = TypeOf<ParticleEmitter>();
    const TypeInfo& labelType = TypeOf<TextLabel3D>();
    const TypeInfo& lightType = TypeOf<Light>();
    _renderers.clear();
    _trails.clear();
    _emitters.clear();
    _labels.clear();
    _lights.clear();
    scene.Walk(false, [&](Object& o) {
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            const TypeInfo& t = c->type();
            if (t.IsA(rendererType))
                _renderers.push_back(static_cast<MeshRenderer*>(c.get()));
            else if (t.IsA(trailType))
                _trails.push_back(static_cast<TrailRenderer*>(c.get()));
            else if (t.IsA(emitterType))
                _emitters.push_back(static_cast<ParticleEmitter*>(c.get()));
            else if (t.IsA(labelType))
                _labels.push_back(static_cast<TextLabel3D*>(c.get()));
            else if (t.IsA(lightType))
                _lights.push_back(static_cast<Light*>(c.get()));
        }
        return true;
    });

    RenderFrame& f = _frame;
    f.items.clear();
    f.trails.clear();
    f.particles.clear();
    f.labels.clear();
    f.environment = environment;
    if (Camera* cam = MainCameraOf(scene)) {
        f.camera = cam->Snapshot();
    } else {
        f.camera = RenderCamera{};
        f.camera.pixelWidth = screenWidth();
        f.camera.pixelHeight = screenHeight();
    }
    f.light = defaultLight;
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
        trail.Update(t->transform().position(), now);
        if (t->material) f.trails.push_back({&trail, t->material.get()});
    }

    const float dt = scene.time().deltaTime;
    for (ParticleEmitter* e : _emitters) {
        e->ApplySettings();
        e->_simulation.Step(dt);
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
        item.size = l->size * l->transform().lossyScale().y;
        item.color = l->color;
        item.align = l->alignment;
        item.depthTest = l->depthTest;
        f.labels.push_back(std::move(item));
    }

    if (_renderer) _renderer->Render(f);
}

} // namespace platform
