// PhysicsWorld: collider and body bookkeeping, lazy pose sync, stepping and write-back.
#include "platform/physics/world_impl.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

template <class Id> Id Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return {};
}

// An id with index 0 finds nothing, whatever its generation. The generation check turns away an id
// left over from an earlier use of the slot.
template <class Slot, class Id> Slot* FindSlot(std::vector<Slot>& slots, Id id) {
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    Slot& s = slots[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}

// A zero quaternion has no direction to keep, so a length of 1e-12 or less becomes the identity
// instead of a division by zero.
Quat Normalized(Quat q) {
    float l = glm::length(q);
    return l > 1e-12f ? q / l : QuatIdentity;
}

// Within float noise of the same placement: a pose that comes back from the scene after write-back
// should not rebuild a body.
bool SamePlacement(Vec3 p0, Quat r0, Vec3 p1, Quat r1) {
    return glm::length(p0 - p1) <= 1e-5f && std::fabs(glm::dot(r0, r1)) >= 1.0f - 1e-9f;
}

// The transform of a collider's shape within its object: primitives sit at `center` (scaled), meshes
// are already in object space.
Vec3 ShapeOffset(const ColliderSlot& c) {
    // The offset uses builtScale so that it matches the shape that exists now, even while a new
    // scale waits for Flush. A center of (0, 1, 0) built at scale (1, 2, 1) sits at (0, 2, 0).
    bool mesh = c.desc.shape == ColliderShape::Mesh || c.desc.shape == ColliderShape::ConvexMesh;
    return mesh ? Vec3(0) : c.desc.center * c.builtScale;
}

} // namespace

btTransform ToBt(Vec3 position, Quat rotation) {
    return btTransform(ToBtQuat(rotation), ToBt(position));
}

PhysicsWorld::Impl::Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders are re-boxed when they move (PlaceColliderObject); only bodies need it per step.
    world.setForceUpdateAllAabbs(false);
    overlapObject.setCollisionShape(&overlapShape);
}

// Joints go first because each constraint refers to the bodies it joins.
PhysicsWorld::Impl::~Impl() {
    // Bullet's world reads its objects while it shuts down, so they leave it before they are freed.
    for (auto& j : joints)
        if (j.constraint) world.removeConstraint(j.constraint.get());
    for (auto& b : bodies)
        if (b.body) world.removeRigidBody(b.body.get());
    for (auto& c : colliders)
        if (c.object && c.inWorld) world.removeCollisionObject(c.object.get());
}

ColliderSlot* PhysicsWorld::Impl::Find(ColliderId id) {
    return FindSlot(colliders, id);
}
BodySlot* PhysicsWorld::Impl::Find(BodyId id) {
    return FindSlot(bodies, id);
}
JointSlot* PhysicsWorld::Impl::Find(JointId id) {
    return FindSlot(joints, id);
}

// --- colliders -------------------------------------------------------------------------------

void PhysicsWorld::Impl::PlaceColliderObject(ColliderSlot& c) {
    btTransform t =
        ToBt(c.position, c.rotation) * btTransform(btQuaternion::getIdentity(), ToBt(ShapeOffset(c)));
    c.object->setWorldTransform(t);
    if (c.inWorld) world.updateSingleAabb(c.object.get());
}

// This only queues the slot; ApplyMembership does the work. The slot must be an element of
// colliders, because its index is worked out from its address.
void PhysicsWorld::Impl::RefreshColliderMembership(ColliderSlot& c, bool rejoinWorld) {
    // Merged before the early return, so a rejoin asked for after the slot was queued is not lost.
    c.rejoin |= rejoinWorld;
    if (c.membershipDirty) return;
    c.membershipDirty = true;
    pendingMembership.push_back(uint32_t(&c - colliders.data()));
}

// Each removal costs Bullet a sweep of its pair cache and each insertion a broadphase descent, so a
// collider that changed several times since the last Flush is settled once, at its final pose.
void PhysicsWorld::Impl::ApplyMembership() {
    // Bullet's tree places each new leaf beside the nearest one it descends to; fed a level's
    // colliders row by row it grows into a chain that every later insertion walks (quadratic: half a
    // second for a 256×256 level). A large batch is inserted in bit-reversed order instead, coarse to
    // fine over the whole area, which keeps the tree balanced; the order of insertion changes nothing
    // Bullet reports.
    if (pendingMembership.size() > 64) {
        // For n = 100, bits is 7 and i runs to 127; i = 1, 2, 3 reverse to 64, 32, 96. The
        // reversal hits each number below 128 once, and results of 100 or more are skipped, so
        // spread holds each entry exactly once.
        const size_t n = pendingMembership.size();
        int bits = 0;
        while ((size_t(1) << bits) < n) ++bits;
        std::vector<uint32_t> spread;
        spread.reserve(n);
        for (size_t i = 0; i < (size_t(1) << bits); ++i) {
            size_t r = 0;
            for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
            if (r < n) spread.push_back(pendingMembership[r]);
        }
        pendingMembership.swap(spread);
    }
    for (size_t i = 0; i < pendingMembership.size(); ++i) {
        ColliderSlot& c = colliders[pendingMembership[i]];
        if (!c.membershipDirty) continue; // destroyed, or listed twice by a reused slot
        c.membershipDirty = false;
        const bool rejoin = std::exchange(c.rejoin, false);
        const bool wanted = c.alive && c.desc.enabled;
        // A collider on a body is in the world for queries only, since the body's compound makes
        // the contacts. Hence the mask of 0 below, while a free solid collider meets the Dynamic
        // group.
        const bool queryOnly = c.desc.isTrigger || bool(c.desc.body);
        const int groupWanted = queryOnly ? group::QueryOnly : group::Static;
        // Bullet stores the filter group when an object is added, so a change of group means
        // taking the object out and adding it again.
        if (c.inWorld &&
            (!wanted || rejoin || c.object->getBroadphaseHandle()->m_collisionFilterGroup != groupWanted)) {
            world.removeCollisionObject(c.object.get());
            c.inWorld = false;
        }
        if (!wanted || c.inWorld) continue;
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        // Sleeping keeps the world from re-boxing every static collider on every step.
        c.object->forceActivationState(ISLAND_SLEEPING);
        c.object->setUserIndex3(c.desc.isTrigger ? 1 : 0);
        world.addCollisionObject(c.object.get(), groupWanted, queryOnly ? 0 : group::Dynamic);
        c.inWorld = true;
    }
    pendingMembership.clear();
}

// The checks made here come before AllocateSlot, so those failures take no slot, and a failed
// shape hands its slot back. The collider enters Bullet's world only when ApplyMembership runs,
// which Flush sees to.
ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc, std::string* error) {
    Impl& w = *_impl;
    if (desc.layer < 0 || desc.layer >= LayerCount)
        return Fail<ColliderId>(error, "collider layer " + std::to_string(desc.layer) + " is outside 0..31");
    if (!Finite(desc.position) || !Finite(desc.rotation) || !Finite(desc.scale))
        return Fail<ColliderId>(error, "collider pose must be finite");
    if (desc.body && !w.Find(desc.body))
        return Fail<ColliderId>(error, "collider names a body that does not exist");
    uint32_t index = AllocateSlot(w.colliders, w.freeColliders);
    ColliderSlot& c = w.colliders[index];
    c.position = desc.position;
    c.rotation = Normalized(desc.rotation);
    c.scale = desc.scale;
    if (!w.BuildShape(c, desc, error)) {
        w.freeColliders.push_back(index);
        return {};
    }
    c.desc.isTrigger = desc.isTrigger;
    c.desc.enabled = desc.enabled;
    c.desc.layer = desc.layer;
    c.desc.userData = desc.userData;
    c.desc.body = {};
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserIndex(int(index));
    c.object->setUserIndex2(int(LayerBit(desc.layer)));
    c.alive = true;
    c.poseDirty = false;
    c.membershipDirty = false;
    c.rejoin = false;
    w.PlaceColliderObject(c);
    if (desc.body)
        w.Attach(index, desc.body.index); // joins the world as a body part
    else
        w.RefreshColliderMembership(c);
    return w.IdOf(index);
}

// The order matters: Detach needs the shape alive and desc.body still set, and the object must
// leave the world before it is freed, since Bullet holds a plain pointer to it.
void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& w = *_impl;
    ColliderSlot* c = w.Find(id);
    if (!c) return;
    if (c->desc.body) w.Detach(id.index);
    if (c->inWorld) w.world.removeCollisionObject(c->object.get());
    c->inWorld = false;
    // Detach may just have queued this slot; clearing the flag makes ApplyMembership pass over the
    // entry.
    c->membershipDirty = false;
    c->alive = false;
    c->object.reset();
    w.ReleaseShape(*c);
    c->desc = {};
    w.freeColliders.push_back(id.index);
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    return _impl->Find(id) != nullptr;
}

// This only records the pose, and Flush applies it. Non-finite input leaves the old pose in place,
// and a pose equal to the current one queues nothing.
void PhysicsWorld::SetColliderPose(ColliderId id, Vec3 position, Quat rotation, Vec3 scale) {
    Impl& w = *_impl;
    ColliderSlot* c = w.Find(id);
    if (!c || !Finite(position) || !Finite(rotation) || !Finite(scale)) return;
    rotation = Normalized(rotation);
    if (position == c->position && rotation == c->rotation && scale == c->scale) return;
    c->position = position;
    c->rotation = rotation;
    c->scale = scale;
    if (!c->poseDirty) w.dirtyColliders.push_back(id.index);
    c->poseDirty = true;
}

// No forced rejoin is needed, because ApplyMembership compares the enabled flag with inWorld. The
// body is rebuilt because disabled colliders are left out of its compound.
void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    Impl& w = *_impl;
    ColliderSlot* c = w.Find(id);
    if (!c || c->desc.enabled == enabled) return;
    c->desc.enabled = enabled;
    w.RefreshColliderMembership(*c);
    if (c->desc.body) w.RebuildBody(c->desc.body.index);
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
    Impl& w = *_impl;
    ColliderSlot* c = w.Find(id);
    if (!c || c->desc.isTrigger == isTrigger) return;
    c->desc.isTrigger = isTrigger;
    // A trigger flip on a collider with a body keeps the group at QueryOnly, so without the forced
    // rejoin ApplyMembership would find nothing to do and leave the old collision flags and user
    // index.
    w.RefreshColliderMembership(*c, true);
    if (c->desc.body) w.RebuildBody(c->desc.body.index);
}

// The layer is kept in the object's user index and is no part of Bullet's filter group, so it
// changes at once without a rejoin.
void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    ColliderSlot* c = _impl->Find(id);
    if (!c || layer < 0 || layer >= LayerCount) return;
    c->desc.layer = layer;
    c->object->setUserIndex2(int(LayerBit(layer)));
}

bool PhysicsWorld::SetColliderShape(ColliderId id, const ColliderDesc& shape, std::string* error) {
    Impl& w = *_impl;
    ColliderSlot* c = w.Find(id);
    if (!c) {
        if (error) *error = "collider does not exist";
        return false;
    }
    btCollisionShape* old = c->shape.get();
    BodySlot* body = c->desc.body ? &w.bodies[c->desc.body.index] : nullptr;
    if (!w.BuildShape(*c, shape, error)) return false;
    // The compound compares pointers only, so the freed shape can still be taken out of it.
    if (body) body->compound->removeChildShape(old);
    c->object->setCollisionShape(c->shape.get());
    w.PlaceColliderObject(*c);
    w.RefreshColliderMembership(*c, true); // drops contact pairs built for the old shape
    if (body) w.RebuildBody(c->desc.body.index);
    return true;
}

// Moving between bodies keeps the collider where it is in the world, as Attach derives the offset
// from its current pose. A non-empty id of a body that no longer exists is ignored, and the
// present body stays.
void PhysicsWorld::SetColliderBody(ColliderId id, BodyId body) {
    Impl& w = *_impl;
    ColliderSlot* c = w.Find(id);
    if (!c || c->desc.body == body) return;
    if (body && !w.Find(body)) return;
    if (c->desc.body) w.Detach(id.index);
    if (body)
        w.Attach(id.index, body.index);
    else
        w.RefreshColliderMembership(*c);
}

// These getters answer a stale id with false, 0 or an empty id. Since 0 is also a real layer and
// may be real user data, IsValid is needed to tell the cases apart.
bool PhysicsWorld::ColliderEnabled(ColliderId id) const {
    const ColliderSlot* c = _impl->Find(id);
    return c && c->desc.enabled;
}
bool PhysicsWorld::ColliderIsTrigger(ColliderId id) const {
    const ColliderSlot* c = _impl->Find(id);
    return c && c->desc.isTrigger;
}
int PhysicsWorld::ColliderLayer(ColliderId id) const {
    const ColliderSlot* c = _impl->Find(id);
    return c ? c->desc.layer : 0;
}
BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
    const ColliderSlot* c = _impl->Find(id);
    return c ? c->desc.body : BodyId{};
}
uint64_t PhysicsWorld::ColliderUserData(ColliderId id) const {
    const ColliderSlot* c = _impl->Find(id);
    return c ? c->desc.userData : 0;
}

void PhysicsWorld::Impl::Attach(uint32_t collider, uint32_t body) {
    ColliderSlot& c = colliders[collider];
    BodySlot& b = bodies[body];
    c.desc.body = {body, b.generation};
    // The offset is the collider's pose seen from the body. For a body at (10, 0, 0) turned 90
    // degrees about Y, a collider at (10, 0, -2) gets the offset (2, 0, 0), and b.position +
    // b.rotation * offset leads back to it.
    Quat inv = glm::inverse(b.rotation);
    c.offsetPosition = inv * (c.position - b.position);
    c.offsetRotation = Normalized(inv * c.rotation);
    b.colliders.push_back(collider);
    RefreshColliderMembership(c);
    RebuildBody(body);
}

// The collider must have a body, as neither the index nor the result of the find is checked. Its
// world pose is left alone, so it stands free where it was.
void PhysicsWorld::Impl::Detach(uint32_t collider) {
    ColliderSlot& c = colliders[collider];
    BodySlot& b = bodies[c.desc.body.index];
    b.compound->removeChildShape(c.shape.get());
    b.colliders.erase(std::find(b.colliders.begin(), b.colliders.end(), collider));
    uint32_t body = c.desc.body.index;
    c.desc.body = {};
    RefreshColliderMembership(c);
    RebuildBody(body);
}

// --- bodies ----------------------------------------------------------------------------------

void PhysicsWorld::Impl::RebuildBody(uint32_t index) {
    // Recomputes what depends on the set of colliders: compound children, centre of mass, mass and
    // inertia. Children are stored relative to the centre of mass, so a shift changes the place of
    // each one, and the compound is emptied and refilled.
    BodySlot& b = bodies[index];
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    // Centre of mass: colliders weighted by the volume of their bounding boxes.
    Vec3 weighted(0);
    float totalWeight = 0;
    // Disabled colliders, triggers and concave meshes count here too, so toggling one does not
    // shift the centre of mass. A 1x1x1 box at x = 0 and a 2x1x1 box at x = 3 weigh 1 and 2 and
    // put the centre at x = (0 + 6) / 3 = 2.
    for (uint32_t ci : b.colliders) {
        const ColliderSlot& c = colliders[ci];
        btVector3 lo, hi;
        c.shape->getAabb(btTransform::getIdentity(), lo, hi);
        // The lower bound keeps a flat shape from weighing nothing.
        Vec3 extent = glm::max(FromBt(hi - lo), Vec3(1e-3f));
        float weight = extent.x * extent.y * extent.z;
        Vec3 centre = c.offsetPosition + c.offsetRotation * (ShapeOffset(c) + FromBt((lo + hi) * 0.5f));
        weighted += centre * weight;
        totalWeight += weight;
    }
    Vec3 com = totalWeight > 0 ? weighted / totalWeight : Vec3(0);

    for (uint32_t ci : b.colliders) {
        ColliderSlot& c = colliders[ci];
        // Concave meshes cannot take part in a moving body's contacts; they still ride along for queries.
        if (!c.desc.enabled || c.desc.isTrigger || c.desc.shape == ColliderShape::Mesh) continue;
        Vec3 local = c.offsetPosition + c.offsetRotation * ShapeOffset(c) - com;
        compound.addChildShape(ToBt(local, c.offsetRotation), c.shape.get());
    }

    bool comMoved = com != b.centerOfMass;
    b.centerOfMass = com;
    if (b.isKinematic) {
        // Mass 0 is how Bullet marks a body that forces cannot move; b.mass keeps the real value
        // for when the body turns dynamic.
        b.body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        // A solid ball has the inertia 2/5 * m * r * r, so r = 0.5 gives the 0.1 * m of the
        // fallback: a mass of 10 gets 1 on each axis. The negated test also catches NaN.
        btVector3 inertia(0, 0, 0);
        if (compound.getNumChildShapes() > 0) compound.calculateLocalInertia(b.mass, inertia);
        // A body without solid colliders still needs to turn: treat it as a ball of 0.5 m radius.
        if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0))
            inertia = btVector3(1, 1, 1) * (0.1f * b.mass);
        b.body->setMassProps(b.mass, inertia);
    }
    b.body->updateInertiaTensor();
    // The origin of a Bullet body is its centre of mass. When that shifts, the body's transform
    // and the joint frames have to follow, although b.position stays the same.
    if (comMoved) {
        PlaceBody(b, true);
        for (uint32_t ji : b.joints)
            RefreshJointFrames(joints[ji]);
    } else if (b.body->isInWorld()) {
        world.updateSingleAabb(b.body.get());
    }
}

void PhysicsWorld::Impl::PlaceBody(BodySlot& b, bool teleport) {
    // Bullet's transform sits at the centre of mass and the slot's pose at the object's origin;
    // WriteBack undoes the same shift.
    btTransform t =
        ToBt(b.position, b.rotation) * btTransform(btQuaternion::getIdentity(), ToBt(b.centerOfMass));
    b.body->setWorldTransform(t);
    // A kinematic body keeps its previous placement as the start of the move, so the next step derives
    // its velocity from it and it pushes dynamic bodies instead of jumping through them.
    if (teleport || !b.isKinematic) b.body->setInterpolationWorldTransform(t);
    // A sleeping body would otherwise stay asleep at its new place, even in mid-air.
    if (!b.isKinematic) b.body->activate(true);
    if (b.body->isInWorld()) world.updateSingleAabb(b.body.get());
    for (uint32_t ci : b.colliders) {
        ColliderSlot& c = colliders[ci];
        if (c.poseDirty) continue; // placed by its own pending pose
        c.position = b.position + b.rotation * c.offsetPosition;
        c.rotation = Normalized(b.rotation * c.offsetRotation);
        PlaceColliderObject(c);
    }
}

void PhysicsWorld::Impl::ReaddBody(BodySlot& b) {
    // Serves new bodies as well as switches between kinematic and dynamic. The body is out of the
    // world while its flags and mass change, because its filter group and its place in Bullet's
    // lists are settled on adding. Any velocity it had is lost.
    btRigidBody& rb = *b.body;
    if (rb.isInWorld()) world.removeRigidBody(&rb);
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    rb.setFlags(b.useGravity ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                             : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    // This must come before the add: setMassProps sets Bullet's static flag for mass 0 and clears
    // it otherwise, and addRigidBody reads that flag.
    RebuildBody(uint32_t(rb.getUserIndex()));
    if (b.isKinematic) {
        // Bullet derives a kinematic body's velocity only while it is awake, so it is kept from
        // falling asleep.
        rb.forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(&rb, group::Kinematic, group::Dynamic);
    } else {
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
        world.addRigidBody(&rb, group::Dynamic, group::Static | group::Kinematic | group::Dynamic);
        // addRigidBody does not touch the gravity of a body with the disable flag, so a value left
        // from earlier is cleared here.
        if (!b.useGravity) rb.setGravity(btVector3(0, 0, 0));
    }
    PlaceBody(b, true);
}

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc, std::string* error) {
    Impl& w = *_impl;
    if (!std::isfinite(desc.mass) || desc.mass <= 0)
        return Fail<BodyId>(error, "body mass must be finite and > 0");
    if (!Finite(desc.position) || !Finite(desc.rotation))
        return Fail<BodyId>(error, "body pose must be finite");
    if (!std::isfinite(desc.drag) || !std::isfinite(desc.angularDrag))
        return Fail<BodyId>(error, "body drag must be finite");
    uint32_t index = AllocateSlot(w.bodies, w.freeBodies);
    BodySlot& b = w.bodies[index];
    b.mass = desc.mass;
    b.isKinematic = desc.isKinematic;
    b.useGravity = desc.useGravity;
    b.position = desc.position;
    b.rotation = Normalized(desc.rotation);
    b.centerOfMass = Vec3(0);
    b.colliders.clear();
    b.joints.clear();
    b.poseDirty = false;
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(desc.mass, nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    // ReaddBody reads this index to find the slot, so it has to be set first.
    b.body->setUserIndex(int(index));
    b.body->setDamping(Clamp01(desc.drag), Clamp01(desc.angularDrag));
    b.alive = true;
    w.ReaddBody(b);
    return {index, b.generation};
}

// The colliders outlive the body: they keep their poses and become free-standing at the next
// ApplyMembership. Detach is not used for them, as it would rebuild a compound that is about to be
// freed.
void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *_impl;
    BodySlot* b = w.Find(id);
    if (!b) return;
    // Relies on DestroyJointSlot taking the joint out of this list; otherwise the loop would not
    // end.
    while (!b->joints.empty())
        w.DestroyJointSlot(b->joints.back());
    for (uint32_t ci : b->colliders) {
        ColliderSlot& c = w.colliders[ci];
        c.desc.body = {};
        w.RefreshColliderMembership(c);
    }
    b->colliders.clear();
    w.world.removeRigidBody(b->body.get());
    b->body.reset();
    b->compound.reset();
    b->alive = false;
    w.freeBodies.push_back(id.index);
}

bool PhysicsWorld::IsValid(BodyId id) const {
    return _impl->Find(id) != nullptr;
}

// The new pose reads back through GetBodyPose at once, but Bullet and the attached colliders
// follow only at the next Flush. The velocity is left as it is.
void PhysicsWorld::SetBodyPose(BodyId id, Vec3 position, Quat rotation) {
    Impl& w = *_impl;
    BodySlot* b = w.Find(id);
    if (!b || !Finite(position) || !Finite(rotation)) return;
    rotation = Normalized(rotation);
    if (position == b->position && rotation == b->rotation) return;
    b->position = position;
    b->rotation = rotation;
    if (!b->poseDirty) w.dirtyBodies.push_back(id.index);
    b->poseDirty = true;
}

bool PhysicsWorld::GetBodyPose(BodyId id, Vec3& position, Quat& rotation) const {
    const BodySlot* b = _impl->Find(id);
    if (!b) return false;
    position = b->position;
    rotation = b->rotation;
    return true;
}

void PhysicsWorld::SetKinematic(BodyId id, bool isKinematic) {
    BodySlot* b = _impl->Find(id);
    if (!b || b->isKinematic == isKinematic) return;
    _impl->Flush(); // the body must start from its latest pose
    b->isKinematic = isKinematic;
    _impl->ReaddBody(*b);
}

// The flag keeps Bullet from handing the body the world's gravity again, setGravity changes the
// value in force now, and the wake-up lets a resting body begin to fall.
void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    BodySlot* b = _impl->Find(id);
    if (!b || b->useGravity == useGravity) return;
    b->useGravity = useGravity;
    btRigidBody& rb = *b->body;
    if (useGravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(_impl->world.getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    if (!b->isKinematic) rb.activate(true);
}

// Inertia depends on mass, so the body is rebuilt instead of just given a new number. For a
// kinematic body the value is stored and takes effect when it turns dynamic.
void PhysicsWorld::SetMass(BodyId id, float mass) {
    BodySlot* b = _impl->Find(id);
    if (!b || !std::isfinite(mass) || mass <= 0 || b->mass == mass) return;
    b->mass = mass;
    _impl->RebuildBody(id.index);
}

// Bullet's damping is a fraction from 0 to 1, so a drag of 3 acts as 1 and a drag of -1 as 0.
void PhysicsWorld::SetDrag(BodyId id, float drag, float angularDrag) {
    BodySlot* b = _impl->Find(id);
    if (!b || !std::isfinite(drag) || !std::isfinite(angularDrag)) return;
    b->body->setDamping(Clamp01(drag), Clamp01(angularDrag));
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    const BodySlot* b = _impl->Find(id);
    return b && b->isKinematic;
}
bool PhysicsWorld::UsesGravity(BodyId id) const {
    const BodySlot* b = _impl->Find(id);
    return b && b->useGravity;
}
float PhysicsWorld::Mass(BodyId id) const {
    const BodySlot* b = _impl->Find(id);
    return b ? b->mass : 0.0f;
}

Vec3 PhysicsWorld::Velocity(BodyId id) const {
    const BodySlot* b = _impl->Find(id);
    return b ? FromBt(b->body->getLinearVelocity()) : Vec3(0);
}

// Kinematic bodies get their velocity from how they are moved, so a request to set one is ignored.
void PhysicsWorld::SetVelocity(BodyId id, Vec3 velocity) {
    BodySlot* b = _impl->Find(id);
    if (!b || b->isKinematic || !Finite(velocity)) return;
    b->body->setLinearVelocity(ToBt(velocity));
    b->body->activate(true);
}

Vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
    const BodySlot* b = _impl->Find(id);
    return b ? FromBt(b->body->getAngularVelocity()) : Vec3(0);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vec3 radiansPerSecond) {
    BodySlot* b = _impl->Find(id);
    if (!b || b->isKinematic || !Finite(radiansPerSecond)) return;
    b->body->setAngularVelocity(ToBt(radiansPerSecond));
    b->body->activate(true);
}

Vec3 PhysicsWorld::WorldCenterOfMass(BodyId id) const {
    const BodySlot* b = _impl->Find(id);
    return b ? b->position + b->rotation * b->centerOfMass : Vec3(0);
}

// Acts at the centre of mass, so it adds no spin. Force and Acceleration gather until the next
// step and are scaled by its length, while Impulse and VelocityChange alter the velocity now.
// Multiplying by the mass makes Acceleration independent of it: with mass 4, an acceleration of 3
// is applied as a force of 12.
void PhysicsWorld::AddForce(BodyId id, Vec3 force, ForceKind kind) {
    BodySlot* b = _impl->Find(id);
    if (!b || b->isKinematic || !Finite(force)) return;
    btRigidBody& rb = *b->body;
    switch (kind) {
    case ForceKind::Force:
        rb.applyCentralForce(ToBt(force));
        break;
    case ForceKind::Acceleration:
        rb.applyCentralForce(ToBt(force * b->mass));
        break;
    case ForceKind::Impulse:
        rb.applyCentralImpulse(ToBt(force));
        break;
    case ForceKind::VelocityChange:
        rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(force));
        break;
    }
    rb.activate(true);
}

void PhysicsWorld::AddExplosionForce(BodyId id, float force, Vec3 centre, float radius, float upwardsModifier,
                                     ForceKind kind) {
    if (!IsValid(id) || !(radius > 0) || !std::isfinite(radius) || !std::isfinite(force) || !Finite(centre) ||
        !std::isfinite(upwardsModifier))
        return;
    // The strength falls off in a straight line from the true centre: force 100 and radius 4 at
    // distance 1 give 100 * (1 - 0.25) = 75. A positive upwardsModifier lowers the point the push
    // seems to come from, which tilts the direction upwards and leaves the strength alone.
    Vec3 com = WorldCenterOfMass(id);
    float d = Distance(com, centre);
    if (d >= radius) return;
    Vec3 away = com - (centre - axis::Up * upwardsModifier);
    // A body right on that point has no direction to be pushed in, so it goes straight up.
    Vec3 direction = Length(away) > 1e-6f ? Normalize(away) : axis::Up;
    AddForce(id, direction * (force * (1.0f - d / radius)), kind);
}

// --- simulation ------------------------------------------------------------------------------

void PhysicsWorld::Impl::Flush() {
    // Bodies are placed first, so that a collider with a pending pose of its own has its offset
    // measured against the body's new pose. Rebuilds follow once those offsets are final, and
    // membership comes last so that objects are added at their final place.
    if (dirtyBodies.empty() && dirtyColliders.empty() && pendingMembership.empty()) return;
    for (uint32_t bi : dirtyBodies) {
        BodySlot& b = bodies[bi];
        // A slot can be listed after its body was destroyed, or twice once it is reused; the flag
        // lets it through only while a pose is waiting.
        if (!b.alive || !b.poseDirty) continue;
        b.poseDirty = false;
        PlaceBody(b, false);
    }
    dirtyBodies.clear();
    // Several colliders of one body may ask for a rebuild; collecting the indices lets it happen
    // once per body.
    std::vector<uint32_t> rebuild;
    for (uint32_t ci : dirtyColliders) {
        ColliderSlot& c = colliders[ci];
        if (!c.alive || !c.poseDirty) continue;
        c.poseDirty = false;
        if (c.scale != c.builtScale) {
            btCollisionShape* old = c.shape.get();
            ColliderDesc shape = c.desc;
            if (BuildShape(c, shape, nullptr)) {
                if (c.desc.body) bodies[c.desc.body.index].compound->removeChildShape(old);
                c.object->setCollisionShape(c.shape.get());
                RefreshColliderMembership(c, true);
                if (c.desc.body) rebuild.push_back(c.desc.body.index);
            }
        }
        if (c.desc.body) {
            const BodySlot& b = bodies[c.desc.body.index];
            Quat inv = glm::inverse(b.rotation);
            Vec3 p = inv * (c.position - b.position);
            Quat r = Normalized(inv * c.rotation);
            // When the offset is unchanged, the collider only moved along with its body, and the
            // rebuild is skipped.
            if (!SamePlacement(p, r, c.offsetPosition, c.offsetRotation)) {
                c.offsetPosition = p;
                c.offsetRotation = r;
                rebuild.push_back(c.desc.body.index);
            }
        }
        PlaceColliderObject(c);
    }
    dirtyColliders.clear();
    std::sort(rebuild.begin(), rebuild.end());
    rebuild.erase(std::unique(rebuild.begin(), rebuild.end()), rebuild.end());
    for (uint32_t bi : rebuild)
        RebuildBody(bi);
    ApplyMembership();
}

void PhysicsWorld::Impl::WriteBack() {
    moved.clear();
    // FindSlot treats index 0 as invalid, so the scan starts at 1. Kinematic bodies are led by the
    // caller and sleeping ones are at rest, so both are passed over.
    for (uint32_t bi = 1; bi < bodies.size(); ++bi) {
        BodySlot& b = bodies[bi];
        if (!b.alive || b.isKinematic || !b.body->isActive()) continue;
        const btTransform& t = b.body->getWorldTransform();
        Quat r = Normalized(FromBt(t.getRotation()));
        // With the centre of mass at (0, 1, 0) and a turn of 90 degrees about Z, r * centerOfMass
        // is (-1, 0, 0), so a body at (5, 0, 0) in Bullet has its origin at (6, 0, 0).
        Vec3 p = FromBt(t.getOrigin()) - r * b.centerOfMass;
        if (p == b.position && r == b.rotation) continue;
        b.position = p;
        b.rotation = r;
        moved.push_back({bi, b.generation});
        for (uint32_t ci : b.colliders) {
            ColliderSlot& c = colliders[ci];
            // There is no poseDirty check as in PlaceBody, because Step flushes just before and no
            // collider has a pose waiting.
            c.position = p + r * c.offsetPosition;
            c.rotation = Normalized(r * c.offsetRotation);
            PlaceColliderObject(c);
        }
    }
}

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec3 gravity) {
    if (Finite(gravity)) _impl->world.setGravity(ToBt(gravity));
}
Vec3 PhysicsWorld::Gravity() const {
    return FromBt(_impl->world.getGravity());
}

// Pending changes are flushed even when dt is zero, negative or NaN, so a step of 0 only syncs the
// poses. Clearing the moved list before the check keeps such a step from reporting the bodies of
// the last one.
void PhysicsWorld::Step(float dt) {
    Impl& w = *_impl;
    w.Flush();
    w.moved.clear();
    if (!(dt > 0) || !std::isfinite(dt)) return;
    w.world.stepSimulation(dt, 0, dt); // exactly one internal step of dt
    w.WriteBack();
}

// The list is rewritten by the next Step, so a caller that needs it longer has to copy it. It
// names dynamic bodies, and one of them may have been destroyed since.
const std::vector<BodyId>& PhysicsWorld::MovedBodies() const {
    return _impl->moved;
}

} // namespace platform
