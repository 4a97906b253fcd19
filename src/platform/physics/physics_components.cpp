// The component layer over PhysicsWorld: mirrors, write-back and the Physics facade.
#include "platform/physics/physics_components.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace detail {
void RegisterColliderNavSource(); // physics_nav.cpp
}
namespace {
// Wherever colliders are linked, navigation surfaces can collect them.
[[maybe_unused]] const bool colliderNavSourceRegistered = (detail::RegisterColliderNavSource(), true);
} // namespace

namespace {

bool g_queriesHitTriggers = true; // one setting for every scene

TriggerQuery Triggers() {
    return g_queriesHitTriggers ? TriggerQuery::Collide : TriggerQuery::Ignore;
}

template <class T> void Forget(std::vector<T*>& list, T* item) {
    std::erase(list, item);
}

int Depth(const Object& o) {
    int d = 0;
    for (const Object* p = o.parent(); p; p = p->parent())
        ++d;
    return d;
}

void Log(const std::string& message) {
    std::fprintf(stderr, "physics: %s\n", message.c_str());
}

} // namespace

void Describe(EnumBuilder<ForceKind>& e) {
    e.Value("Force", ForceKind::Force)
        .Value("Impulse", ForceKind::Impulse)
        .Value("VelocityChange", ForceKind::VelocityChange)
        .Value("Acceleration", ForceKind::Acceleration);
}

// --- colliders -------------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* b = o->GetComponent<Rigidbody>(); b && b->id()) return b;
    return nullptr;
}

void Collider::OnEnable() {
    PhysicsModule& m = scene().Module<PhysicsModule>();
    if (std::find(m._colliders.begin(), m._colliders.end(), this) == m._colliders.end())
        m._colliders.push_back(this);
    if (_id) m.world.SetColliderEnabled(_id, true);
    m._bindingsDirty = true;
    m.SyncCollider(*this);
}

void Collider::OnDisable() {
    if (auto* m = scene().FindModule<PhysicsModule>()) m->world.SetColliderEnabled(_id, false);
}

void Collider::RefreshShape() {
    PhysicsModule& m = scene().Module<PhysicsModule>();
    if (!_id) {
        m.SyncCollider(*this); // makes it now if it can be made
        return;
    }
    std::string error;
    if (!m.world.SetColliderShape(_id, ShapeDesc(), &error)) Log(object().name() + ": " + error);
}

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger);
}

ColliderDesc BoxCollider::ShapeDesc() const {
    ColliderDesc d;
    d.shape = ColliderShape::Box;
    d.center = center;
    d.size = size;
    return d;
}
void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>();
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}

ColliderDesc SphereCollider::ShapeDesc() const {
    ColliderDesc d;
    d.shape = ColliderShape::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}
void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>();
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
}

ColliderDesc CapsuleCollider::ShapeDesc() const {
    ColliderDesc d;
    d.shape = ColliderShape::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}
void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>();
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

ColliderDesc MeshCollider::ShapeDesc() const {
    ColliderDesc d;
    d.shape = convex ? ColliderShape::ConvexMesh : ColliderShape::Mesh;
    d.mesh = sharedMesh;
    return d;
}
void MeshCollider::SetMesh(std::shared_ptr<const MeshData> mesh) {
    sharedMesh = std::move(mesh);
    RefreshShape();
}
void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
    t.Base<Collider>();
    t.Field("convex", &MeshCollider::convex);
}

// --- bodies ----------------------------------------------------------------------------------

void Rigidbody::OnEnable() {
    PhysicsModule& m = scene().Module<PhysicsModule>();
    BodyDesc d;
    d.mass = mass;
    d.drag = drag;
    d.angularDrag = angularDrag;
    d.useGravity = useGravity;
    d.isKinematic = isKinematic;
    d.position = transform().position();
    d.rotation = transform().rotation();
    std::string error;
    _id = m.world.CreateBody(d, &error);
    if (!_id) {
        Log(object().name() + ": " + error);
        return;
    }
    _mass = mass, _drag = drag, _angularDrag = angularDrag, _useGravity = useGravity,
    _isKinematic = isKinematic;
    _version = transform().worldVersion();
    if (m._bodyByIndex.size() <= _id.index) m._bodyByIndex.resize(_id.index + 1);
    m._bodyByIndex[_id.index] = this;
    m._bodies.push_back(this);
    m._bindingsDirty = true;
}

// A disabled body leaves the simulation; its colliders stay behind as static ones until it returns.
void Rigidbody::OnDisable() {
    PhysicsModule* m = scene().FindModule<PhysicsModule>();
    if (!m || !_id) return;
    m->world.DestroyBody(_id);
    m->_bodyByIndex[_id.index] = nullptr;
    Forget(m->_bodies, this);
    _id = {};
    m->_bindingsDirty = true;
}

void Rigidbody::Apply() {
    PhysicsModule* m = scene().FindModule<PhysicsModule>();
    if (!m || !_id) return;
    PhysicsWorld& w = m->world;
    if (_isKinematic != isKinematic) w.SetKinematic(_id, _isKinematic = isKinematic);
    if (_useGravity != useGravity) w.SetUseGravity(_id, _useGravity = useGravity);
    if (_mass != mass) w.SetMass(_id, _mass = mass);
    if (_drag != drag || _angularDrag != angularDrag)
        w.SetDrag(_id, _drag = drag, _angularDrag = angularDrag);
}

Vec3 Rigidbody::velocity() const {
    auto* m = scene().FindModule<PhysicsModule>();
    return m ? m->world.Velocity(_id) : Vec3(0);
}
void Rigidbody::SetVelocity(Vec3 v) {
    Apply();
    if (auto* m = scene().FindModule<PhysicsModule>()) m->world.SetVelocity(_id, v);
}
Vec3 Rigidbody::angularVelocity() const {
    auto* m = scene().FindModule<PhysicsModule>();
    return m ? m->world.AngularVelocity(_id) : Vec3(0);
}
void Rigidbody::SetAngularVelocity(Vec3 v) {
    Apply();
    if (auto* m = scene().FindModule<PhysicsModule>()) m->world.SetAngularVelocity(_id, v);
}
void Rigidbody::AddForce(Vec3 force, ForceKind kind) {
    Apply(); // "make it dynamic, then push" must see the first half
    if (auto* m = scene().FindModule<PhysicsModule>()) m->world.AddForce(_id, force, kind);
}
void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier,
                                  ForceKind kind) {
    PhysicsModule* m = scene().FindModule<PhysicsModule>();
    if (!m) return;
    m->Sync(); // the centre of mass must be where the object now stands
    m->world.AddExplosionForce(_id, force, position, radius, upwardsModifier, kind);
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
}

// --- joints ----------------------------------------------------------------------------------

void CharacterJoint::OnEnable() {
    PhysicsModule& m = scene().Module<PhysicsModule>();
    if (std::find(m._joints.begin(), m._joints.end(), this) == m._joints.end()) m._joints.push_back(this);
}

void CharacterJoint::OnDisable() {
    if (auto* m = scene().FindModule<PhysicsModule>()) {
        m->world.DestroyJoint(_id);
        Forget(m->_joints, this);
    }
    _id = {};
    _failed = false;
}

void CharacterJoint::Describe(TypeBuilder<CharacterJoint>& t) {
    t.Field("connectedBody", &CharacterJoint::connectedBody);
    t.Field("anchor", &CharacterJoint::anchor);
    t.Field("axis", &CharacterJoint::axis);
    t.Field("swingAxis", &CharacterJoint::swingAxis);
    t.Field("lowTwistLimit", &CharacterJoint::lowTwistLimit);
    t.Field("highTwistLimit", &CharacterJoint::highTwistLimit);
    t.Field("swing1Limit", &CharacterJoint::swing1Limit);
    t.Field("swing2Limit", &CharacterJoint::swing2Limit);
}

// --- the module ------------------------------------------------------------------------------

void PhysicsModule::SyncCollider(Collider& c) {
    Transform& t = c.transform();
    if (!c._id) {
        ColliderDesc d = c.ShapeDesc();
        if ((d.shape == ColliderShape::Mesh || d.shape == ColliderShape::ConvexMesh) && !d.mesh) return;
        d.isTrigger = c.isTrigger;
        d.enabled = c.isActiveAndEnabled();
        d.layer = c.object().layer();
        d.userData = c.handle().Packed();
        d.position = t.position();
        d.rotation = t.rotation();
        d.scale = t.lossyScale();
        std::string error;
        c._id = world.CreateCollider(d, &error);
        if (!c._id) {
            Log(c.object().name() + ": " + error);
            return;
        }
        c._version = t.worldVersion();
        c._layer = d.layer;
        c._trigger = d.isTrigger;
        _bindingsDirty = true;
        return;
    }
    if (c._version != t.worldVersion()) {
        world.SetColliderPose(c._id, t.position(), t.rotation(), t.lossyScale());
        c._version = t.worldVersion();
    }
    if (c._layer != c.object().layer()) world.SetColliderLayer(c._id, c._layer = c.object().layer());
    if (c._trigger != c.isTrigger) world.SetColliderTrigger(c._id, c._trigger = c.isTrigger);
}

void PhysicsModule::SyncJoint(CharacterJoint& j) {
    if (j._id && world.IsValid(j._id)) return;
    j._id = {};
    if (j._failed) return;
    Rigidbody* body = j.GetComponent<Rigidbody>();
    Rigidbody* other = j.connectedBody.Get();
    if (!body || !body->id() || (j.connectedBody && (!other || !other->id()))) return; // not yet
    JointDesc d;
    d.kind = JointKind::ConeTwist;
    d.body = body->id();
    d.connectedBody = other ? other->id() : BodyId{};
    d.anchor = j.anchor;
    d.axis = j.axis;
    d.swingAxis = j.swingAxis;
    d.lowTwistLimit = j.lowTwistLimit;
    d.highTwistLimit = j.highTwistLimit;
    d.swing1Limit = j.swing1Limit;
    d.swing2Limit = j.swing2Limit;
    std::string error;
    j._id = world.CreateJoint(d, &error);
    if (!j._id) {
        j._failed = true;
        Log(j.object().name() + ": " + error);
    }
}

void PhysicsModule::Sync() {
    for (Rigidbody* b : _bodies) {
        b->Apply();
        Transform& t = b->transform();
        if (b->_version != t.worldVersion()) {
            world.SetBodyPose(b->_id, t.position(), t.rotation());
            b->_version = t.worldVersion();
        }
    }
    for (Collider* c : _colliders)
        SyncCollider(*c);
    if (_bindingsDirty) {
        _bindingsDirty = false;
        for (Collider* c : _colliders) {
            Rigidbody* b = c->attachedRigidbody();
            BodyId id = b ? b->id() : BodyId{};
            if (c->_id && c->_body != id) world.SetColliderBody(c->_id, id);
            c->_body = id;
        }
    }
    for (CharacterJoint* j : _joints)
        SyncJoint(*j);
}

void PhysicsModule::PhysicsStep(Scene&, float dt) {
    Sync();
    world.Step(dt);
    WriteBack();
}

void PhysicsModule::WriteBack() {
    std::vector<Rigidbody*> moved;
    for (BodyId id : world.MovedBodies())
        if (id.index < _bodyByIndex.size() && _bodyByIndex[id.index]) moved.push_back(_bodyByIndex[id.index]);
    // A parent is placed before its children, whose world poses would otherwise shift after them.
    std::sort(moved.begin(), moved.end(),
              [](Rigidbody* a, Rigidbody* b) { return Depth(a->object()) < Depth(b->object()); });
    for (Rigidbody* b : moved) {
        Vec3 p;
        Quat r;
        if (world.GetBodyPose(b->_id, p, r)) b->transform().SetPositionAndRotation(p, r);
    }
    // What was just written is the world's own pose: not an edit to send back.
    for (Rigidbody* b : moved)
        b->_version = b->transform().worldVersion();
}

void PhysicsModule::ComponentDestroyed(Scene&, Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        world.DestroyCollider(col->_id);
        col->_id = {};
        Forget(_colliders, col);
    } else if (auto* body = dynamic_cast<Rigidbody*>(&c)) {
        if (body->_id) {
            world.DestroyBody(body->_id);
            _bodyByIndex[body->_id.index] = nullptr;
            body->_id = {};
        }
        Forget(_bodies, body);
        _bindingsDirty = true;
    } else if (auto* joint = dynamic_cast<CharacterJoint*>(&c)) {
        world.DestroyJoint(joint->_id);
        joint->_id = {};
        Forget(_joints, joint);
    }
}

bool PhysicsModule::Fill(const RaycastHit& raw, PhysicsHit& hit) const {
    uint64_t packed = raw.userData;
    Handle h{uint32_t(packed & 0xFFFFFFFFu), uint32_t(packed >> 32)};
    Collider* c = Ref<Collider>::FromHandle(h).Get();
    if (!c) return false;
    hit.point = raw.point;
    hit.normal = raw.normal;
    hit.distance = raw.distance;
    hit.collider = c;
    return true;
}

bool PhysicsModule::Raycast(Vec3 origin, Vec3 direction, PhysicsHit& hit, float maxDistance, LayerMask mask) {
    Sync();
    RaycastHit raw;
    return world.Raycast(origin, direction, raw, maxDistance, mask, Triggers()) && Fill(raw, hit);
}

bool PhysicsModule::Linecast(Vec3 start, Vec3 end, PhysicsHit& hit, LayerMask mask) {
    Sync();
    RaycastHit raw;
    return world.Linecast(start, end, raw, mask, Triggers()) && Fill(raw, hit);
}

std::vector<Collider*> PhysicsModule::OverlapSphere(Vec3 centre, float radius, LayerMask mask) {
    Sync();
    _overlapScratch.clear();
    world.OverlapSphere(centre, radius, _overlapScratch, mask, Triggers());
    std::vector<Collider*> out;
    out.reserve(_overlapScratch.size());
    for (ColliderId id : _overlapScratch) {
        uint64_t packed = world.ColliderUserData(id);
        Handle h{uint32_t(packed & 0xFFFFFFFFu), uint32_t(packed >> 32)};
        if (Collider* c = Ref<Collider>::FromHandle(h).Get()) out.push_back(c);
    }
    return out;
}

// --- the facade ------------------------------------------------------------------------------

bool Physics::Raycast(Vec3 origin, Vec3 direction, PhysicsHit& hit, float maxDistance, LayerMask mask) {
    Scene* s = Scene::Current();
    return s && s->Module<PhysicsModule>().Raycast(origin, direction, hit, maxDistance, mask);
}
bool Physics::Linecast(Vec3 start, Vec3 end, PhysicsHit& hit, LayerMask mask) {
    Scene* s = Scene::Current();
    return s && s->Module<PhysicsModule>().Linecast(start, end, hit, mask);
}
std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, LayerMask mask) {
    Scene* s = Scene::Current();
    return s ? s->Module<PhysicsModule>().OverlapSphere(centre, radius, mask) : std::vector<Collider*>{};
}
bool Physics::queriesHitTriggers() {
    return g_queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    g_queriesHitTriggers = hit;
}

} // namespace platform

