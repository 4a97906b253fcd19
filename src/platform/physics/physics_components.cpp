// The component layer over PhysicsWorld: mirrors, write-back and the Physics facade.
#include "platform/physics/physics_components.h"

#include "platform/app/log.h"

#include <algorithm>

namespace platform {

namespace detail {
// The definition wraps its work in std::call_once, so calling it again from elsewhere adds no
// second source.
void RegisterColliderNavSource(); // physics_nav.cpp
}
namespace {
// Wherever colliders are linked, navigation surfaces can collect them.
[[maybe_unused]] const bool colliderNavSourceRegistered = (detail::RegisterColliderNavSource(), true);
} // namespace

namespace {

bool g_queriesHitTriggers = true; // one setting for every scene

// Returns Collide or Ignore, never UseGlobal, so the world's own queriesHitTriggers flag plays no
// part in queries made through the module.
TriggerQuery Triggers() {
    return g_queriesHitTriggers ? TriggerQuery::Collide : TriggerQuery::Ignore;
}

// Counts the ancestors: a root gives 0, its child 1, a grandchild 2. WriteBack sorts by this.
int Depth(const Object& o) {
    int d = 0;
    for (const Object* p = o.parent(); p; p = p->parent())
        ++d;
    return d;
}

// Content errors (a mesh collider without a mesh, …) go to the engine's one log, so that --log and the
// tests' capture see them.
void Log(const std::string& message) {
    log::Error("physics: " + message);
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
    // The walk starts at the collider's own object. A Rigidbody without a world id (disabled or
    // refused) is passed over, so a live body further up can still take the collider.
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* b = o->GetComponent<Rigidbody>(); b && b->id()) return b;
    return nullptr;
}

// The first enable creates the world entry through SyncCollider. Later ones find _id set, switch
// the entry back on, and let SyncCollider catch up on whatever pose, layer or trigger changes were
// missed.
void Collider::OnEnable() {
    PhysicsModule& m = scene().Module<PhysicsModule>();
    m._colliders.Add(*this);
    if (_id) m.world.SetColliderEnabled(_id, true);
    m._bindingsDirty = true;
    m.SyncCollider(*this);
}

// Only switches the entry off. The id and the place in the member list stay until
// ComponentDestroyed, so enabling again needs no new shape.
void Collider::OnDisable() {
    if (auto* m = scene().FindModule<PhysicsModule>()) m->world.SetColliderEnabled(_id, false);
}

// Shape fields have no mirrored copy and Sync does not compare them, so writing size or radius on
// an existing collider reaches the world only through this call.
void Collider::RefreshShape() {
    PhysicsModule& m = scene().Module<PhysicsModule>();
    if (!_id) {
        m.SyncCollider(*this); // makes it now if it can be made
        return;
    }
    std::string error;
    // Only the shape part of the descriptor is filled in here; pose, layer and trigger flag travel
    // through SyncCollider.
    if (!m.world.SetColliderShape(_id, ShapeDesc(), &error)) Log(object().name() + ": " + error);
}

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger);
}

// Like the other overrides, fills in the shape fields alone. SyncCollider adds pose, layer, flags
// and user data when it creates the entry.
ColliderDesc BoxCollider::ShapeDesc() const {
    ColliderDesc d;
    d.shape = ColliderShape::Box;
    d.center = center;
    d.size = size;
    return d;
}
void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>();
    t.Field("center", &BoxCollider::center).Range(-100000, 100000);
    t.Field("size", &BoxCollider::size).Range(0, 100000);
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
    t.Field("center", &SphereCollider::center).Range(-100000, 100000);
    t.Field("radius", &SphereCollider::radius).Range(0, 100000);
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
    t.Field("center", &CapsuleCollider::center).Range(-100000, 100000);
    t.Field("radius", &CapsuleCollider::radius).Range(0, 100000);
    t.Field("height", &CapsuleCollider::height).Range(0, 100000);
    t.Field("direction", &CapsuleCollider::direction).Range(0, 2);
}

ColliderDesc MeshCollider::ShapeDesc() const {
    ColliderDesc d;
    // Flipping convex on an existing collider changes its shape kind, so it needs RefreshShape as
    // a new size does.
    d.shape = convex ? ColliderShape::ConvexMesh : ColliderShape::Mesh;
    d.mesh = sharedMesh;
    return d;
}
// The first mesh brings the collider into the world, because RefreshShape finds no id and goes to
// SyncCollider; a later mesh replaces the shape under the same id.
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
    // The mirrors start equal to what CreateBody was given, so the first Apply pushes nothing.
    _mass = mass, _drag = drag, _angularDrag = angularDrag, _useGravity = useGravity,
    _isKinematic = isKinematic;
    // The body already stands at this pose; recording the version keeps SyncBodyPose from sending
    // it again.
    _version = transform().worldVersion();
    m.Watch(*this);
    // The table is indexed by BodyId.index and may have gaps: with 3 slots and index 5 it grows to
    // 6, and slots 3 and 4 hold null, which WriteBack skips.
    if (m._bodyByIndex.size() <= _id.index) m._bodyByIndex.resize(_id.index + 1);
    m._bodyByIndex[_id.index] = this;
    m._bodies.Add(*this);
    m._bindingsDirty = true;
}

// A disabled body leaves the simulation; its colliders stay behind as static ones until it returns.
void Rigidbody::OnDisable() {
    PhysicsModule* m = scene().FindModule<PhysicsModule>();
    if (!m || !_id) return;
    m->world.DestroyBody(_id);
    // The index comes from _id, so this must happen before _id is cleared. A pointer left here
    // could be picked up by WriteBack when the index turns up again.
    m->_bodyByIndex[_id.index] = nullptr;
    m->_bodies.Remove(*this);
    // With an empty id, attachedRigidbody passes over this component, which is how the next
    // SyncBindings releases its colliders.
    _id = {};
    m->_bindingsDirty = true;
}

// Compares each public field with the value last pushed and sends only the differences. The
// assignment inside each call updates the mirror and passes the new value in one go. The pose is
// not covered here; SyncBodyPose handles it.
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
    // Pending field changes go first, so that a velocity set right after isKinematic = false meets
    // a body that is already dynamic.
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
    // Sync also runs Apply on the enabled bodies, so pending mass or kinematic changes are in
    // place without a separate call.
    m->Sync(); // the centre of mass must be where the object now stands
    m->world.AddExplosionForce(_id, force, position, radius, upwardsModifier, kind);
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass).Range(0.001, 1000000);
    t.Field("drag", &Rigidbody::drag).Range(0, 1000);
    t.Field("angularDrag", &Rigidbody::angularDrag).Range(0, 1000);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
}

// --- joints ----------------------------------------------------------------------------------

void CharacterJoint::OnEnable() {
    PhysicsModule& m = scene().Module<PhysicsModule>();
    m._joints.Add(*this);
}

void CharacterJoint::OnDisable() {
    if (auto* m = scene().FindModule<PhysicsModule>()) {
        m->world.DestroyJoint(_id);
        m->_joints.Remove(*this);
    }
    _id = {};
    // Disabling and enabling again is what gives a refused joint another try.
    _failed = false;
}

void CharacterJoint::Describe(TypeBuilder<CharacterJoint>& t) {
    t.Field("connectedBody", &CharacterJoint::connectedBody);
    t.Field("anchor", &CharacterJoint::anchor).Range(-100000, 100000);
    t.Field("axis", &CharacterJoint::axis).Range(-1, 1);
    t.Field("swingAxis", &CharacterJoint::swingAxis).Range(-1, 1);
    t.Field("lowTwistLimit", &CharacterJoint::lowTwistLimit).Range(-180, 180);
    t.Field("highTwistLimit", &CharacterJoint::highTwistLimit).Range(-180, 180);
    t.Field("swing1Limit", &CharacterJoint::swing1Limit).Range(0, 180);
    t.Field("swing2Limit", &CharacterJoint::swing2Limit).Range(0, 180);
}

// --- the module ------------------------------------------------------------------------------

void PhysicsModule::SyncCollider(Collider& c) {
    Transform& t = c.transform();
    if (!c._id) {
        ColliderDesc d = c.ShapeDesc();
        // Not an error: the collider waits without a log line until SetMesh supplies a mesh.
        if ((d.shape == ColliderShape::Mesh || d.shape == ColliderShape::ConvexMesh) && !d.mesh) return;
        d.isTrigger = c.isTrigger;
        d.enabled = c.isActiveAndEnabled();
        d.layer = c.object().layer();
        // The packed component handle is the way back from a query result to the Collider. Fill
        // and OverlapSphere unpack it, and get null if the component is gone.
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
        Watch(c);
        return;
    }
    // One compare stands for position, rotation and scale together. Without storing the version
    // afterwards, the pose would be sent again on every sync.
    if (c._version != t.worldVersion()) {
        world.SetColliderPose(c._id, t.position(), t.rotation(), t.lossyScale());
        c._version = t.worldVersion();
    }
    if (c._layer != c.object().layer()) world.SetColliderLayer(c._id, c._layer = c.object().layer());
    if (c._trigger != c.isTrigger) world.SetColliderTrigger(c._id, c._trigger = c.isTrigger);
}

void PhysicsModule::SyncJoint(CharacterJoint& j) {
    // An id can outlive its joint in the world, so holding one is not enough. A stale id is
    // dropped and the joint is built again below.
    if (j._id && world.IsValid(j._id)) return;
    j._id = {};
    if (j._failed) return;
    Rigidbody* body = j.GetComponent<Rigidbody>();
    Rigidbody* other = j.connectedBody.Get();
    // A connectedBody that is set but has no live body yet makes the joint wait. Treating it as
    // unset would pin the joint to the world instead, which is what an empty BodyId means below.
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
        // Stops later syncs from repeating the attempt and its log line.
        j._failed = true;
        Log(j.object().name() + ": " + error);
    }
}

// Until the first call _scene is null, and SyncForQuery falls back to a full Sync.
void PhysicsModule::Watch(Component& c) {
    _scene = &c.scene();
    c.transform().Watch();
}

// Sends only poses edited from outside the simulation. WriteBack records the version of each pose
// it writes, so the world's own results do not come back as edits.
void PhysicsModule::SyncBodyPose(Rigidbody& b) {
    Transform& t = b.transform();
    if (b._version == t.worldVersion()) return;
    world.SetBodyPose(b._id, t.position(), t.rotation());
    b._version = t.worldVersion();
}

// Finding a body means walking up the ancestors for each collider, so this runs only when a
// collider or body event has set the flag.
void PhysicsModule::SyncBindings() {
    if (!_bindingsDirty) return;
    _bindingsDirty = false;
    _colliders.ForEach([&](Collider& c) {
        Rigidbody* b = c.attachedRigidbody();
        BodyId id = b ? b->id() : BodyId{};
        if (c._id && c._body != id) world.SetColliderBody(c._id, id);
        c._body = id;
    });
}

// The order matters: bodies are placed before the colliders that ride on them, bindings need the
// ids of both, and joints are built last from bodies that already stand at their current poses.
void PhysicsModule::Sync() {
    // Later queries in the frame can now go by the moved list, until BeginFrame sets the flag
    // again.
    _fullSyncDue = false;
    if (_scene) _scene->TakeMoved(_moved); // all of it is covered below
    _bodies.ForEach([&](Rigidbody& b) {
        b.Apply();
        SyncBodyPose(b);
    });
    _colliders.ForEach([&](Collider& c) { SyncCollider(c); });
    SyncBindings();
    _joints.ForEach([&](CharacterJoint& j) { SyncJoint(j); });
}

// Joints and body fields such as mass are left to the full Sync, as they do not change what a
// query finds.
void PhysicsModule::SyncForQuery() {
    if (_fullSyncDue || !_scene) {
        Sync();
        return;
    }
    // The list holds Refs, so an object destroyed since it moved resolves to null and is skipped
    // in both passes.
    _scene->TakeMoved(_moved);
    // Bodies first, as in Sync: a collider riding on a body is placed from it.
    const TypeInfo& bodyType = TypeOf<Rigidbody>();
    const TypeInfo& colliderType = TypeOf<Collider>();
    for (const Ref<Object>& ref : _moved)
        if (Object* o = ref.Get())
            for (const auto& c : o->components())
                if (c->type().IsA(bodyType) && static_cast<Rigidbody*>(c.get())->_id)
                    SyncBodyPose(*static_cast<Rigidbody*>(c.get()));
    // Colliders without an id are skipped here; creating them is left to OnEnable, RefreshShape
    // and the full Sync.
    for (const Ref<Object>& ref : _moved)
        if (Object* o = ref.Get())
            for (const auto& c : o->components())
                if (c->type().IsA(colliderType) && static_cast<Collider*>(c.get())->_id)
                    SyncCollider(*static_cast<Collider*>(c.get()));
    SyncBindings();
    // Trigger flags are plain fields; they change what a query finds only when queries skip
    // triggers, which the game never asks for.
    if (!g_queriesHitTriggers)
        _colliders.ForEach([&](Collider& c) {
            // Writing isTrigger does not put the object on the moved list, so every listed
            // collider is checked.
            if (c._id && c._trigger != c.isTrigger) world.SetColliderTrigger(c._id, c._trigger = c.isTrigger);
        });
}

// Step must see the edits Sync pushes, and WriteBack reads the bodies Step has moved, so the three
// calls cannot change places.
void PhysicsModule::PhysicsStep(Scene&, float dt) {
    Sync();
    world.Step(dt);
    WriteBack();
}

// Copies simulated poses to the transforms. Example of the order: a child body belongs at x = 5
// and its parent moves by 1. Child first, the parent's write would then carry it to 6; parent
// first, the child is set to 5 and stays there.
void PhysicsModule::WriteBack() {
    std::vector<Rigidbody*> moved;
    // Ids beyond the table or with an empty slot have no component to write to.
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

// IsA matches derived types, so box, sphere, capsule and mesh colliders all take the first branch.
// Ids are cleared after the world entry is dropped, so nothing refers to it afterwards.
void PhysicsModule::ComponentDestroyed(Scene&, Component& c) {
    if (c.type().IsA(TypeOf<Collider>())) {
        auto* col = static_cast<Collider*>(&c);
        world.DestroyCollider(col->_id);
        col->_id = {};
        _colliders.Remove(*col);
    } else if (c.type().IsA(TypeOf<Rigidbody>())) {
        auto* body = static_cast<Rigidbody*>(&c);
        // After OnDisable the id is already empty and must not be used to index the table.
        if (body->_id) {
            world.DestroyBody(body->_id);
            _bodyByIndex[body->_id.index] = nullptr;
            body->_id = {};
        }
        _bodies.Remove(*body);
        _bindingsDirty = true;
    } else if (c.type().IsA(TypeOf<CharacterJoint>())) {
        auto* joint = static_cast<CharacterJoint*>(&c);
        world.DestroyJoint(joint->_id);
        joint->_id = {};
        _joints.Remove(*joint);
    }
}

// Returns false and leaves hit untouched if the collider component no longer exists.
bool PhysicsModule::Fill(const RaycastHit& raw, PhysicsHit& hit) const {
    uint64_t packed = raw.userData;
    // The low 32 bits are the handle's first member and the high 32 bits its second:
    // 0x0000000300000007 gives {7, 3}. OverlapSphere unpacks in the same way.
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
    SyncForQuery();
    RaycastHit raw;
    // Fill runs only after the world reports a hit, so on a miss the caller's hit keeps its old
    // contents.
    return world.Raycast(origin, direction, raw, maxDistance, mask, Triggers()) && Fill(raw, hit);
}

bool PhysicsModule::Linecast(Vec3 start, Vec3 end, PhysicsHit& hit, LayerMask mask) {
    SyncForQuery();
    RaycastHit raw;
    return world.Linecast(start, end, raw, mask, Triggers()) && Fill(raw, hit);
}

std::vector<Collider*> PhysicsModule::OverlapSphere(Vec3 centre, float radius, LayerMask mask) {
    SyncForQuery();
    // The world appends to the vector it is given, so results of the previous query must go first.
    // Keeping it as a member reuses its storage.
    _overlapScratch.clear();
    world.OverlapSphere(centre, radius, _overlapScratch, mask, Triggers());
    std::vector<Collider*> out;
    out.reserve(_overlapScratch.size());
    for (ColliderId id : _overlapScratch) {
        uint64_t packed = world.ColliderUserData(id);
        Handle h{uint32_t(packed & 0xFFFFFFFFu), uint32_t(packed >> 32)};
        // Ids whose component is gone are dropped, so the result can be shorter than the world's
        // list.
        if (Collider* c = Ref<Collider>::FromHandle(h).Get()) out.push_back(c);
    }
    return out;
}

// --- the facade ------------------------------------------------------------------------------

bool Physics::Raycast(Vec3 origin, Vec3 direction, PhysicsHit& hit, float maxDistance, LayerMask mask) {
    Scene* s = Scene::Current();
    // Without a current scene the module is not touched and hit stays as it was.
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
    // Takes effect at the next query, in every scene. Once it is false, SyncForQuery also starts
    // pushing changed trigger flags before each query.
    g_queriesHitTriggers = hit;
}

} // namespace platform

