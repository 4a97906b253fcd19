#pragma once
// Private to the physics module (and its benchmarks): the Bullet objects behind PhysicsWorld.
//
// Every enabled collider is exactly one btCollisionObject that answers queries. A collider without a
// body is also the static obstacle that bodies collide with. A body is a btRigidBody whose compound
// shape holds copies of its solid colliders' placements (the shapes themselves are shared); the
// body never answers queries, its colliders' own objects do, and they follow it after each step.
// Broadphase groups keep the two roles apart.
#include "platform/physics/physics.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <unordered_map>

namespace platform {

namespace group {
constexpr int Static = 1;    // solid collider without a body: queries and obstacle
constexpr int Kinematic = 2; // body compounds
constexpr int Dynamic = 4;
constexpr int QueryOnly = 8; // triggers and colliders that ride on a body: queries only
constexpr int Queryable = Static | QueryOnly;
} // namespace group

// One prepared copy per MeshData instance, shared by every collider made from it.
struct MeshShapeCache {
    std::shared_ptr<const MeshData> data; // keeps the arrays Bullet points into alive
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
    std::vector<btVector3> hullPoints; // reduced convex hull of the positions, filled on first use
    int users = 0;
};

struct ColliderSlot {
    uint32_t generation = 0;
    bool alive = false;
    ColliderDesc desc; // shape, flags, layer, userData, body; pose fields unused
    // The object's world pose as last set (applied or pending).
    Vec3 position{0};
    Quat rotation = QuatIdentity;
    Vec3 scale{1};
    Vec3 builtScale{1}; // the scale the current shape was built for
    // The object's pose in its body's object space, while attached.
    Vec3 offsetPosition{0};
    Quat offsetRotation = QuatIdentity;
    std::unique_ptr<btCollisionShape> shape;
    MeshShapeCache* mesh = nullptr;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    bool poseDirty = false;
    // Joining, leaving or changing broadphase group waits for the next Flush, so that a collider
    // created and then placed (or re-parented) by code enters the world once, where it ends up.
    bool membershipDirty = false;
    bool rejoin = false; // leave and join again even when the group stays: drops stale contact pairs
    uint32_t overlapStamp = 0;
};

struct BodySlot {
    uint32_t generation = 0;
    bool alive = false;
    float mass = 1;
    bool isKinematic = false;
    bool useGravity = true;
    Vec3 position{0}; // the object's world pose
    Quat rotation = QuatIdentity;
    Vec3 centerOfMass{0}; // object space
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<uint32_t> colliders; // slot indices
    std::vector<uint32_t> joints;
    bool poseDirty = false;
    bool shapeDirty = false;
};

struct JointSlot {
    uint32_t generation = 0;
    bool alive = false;
    uint32_t bodyA = 0, bodyB = 0;
    bool hasB = false;
    btTransform frameA, frameB; // object space of each body
    std::unique_ptr<btTypedConstraint> constraint;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<ColliderSlot> colliders{1}; // slot 0 unused so that index 0 never names a live one
    std::vector<BodySlot> bodies{1};
    std::vector<JointSlot> joints{1};
    std::vector<uint32_t> freeColliders, freeBodies, freeJoints;
    std::vector<uint32_t> dirtyColliders, dirtyBodies, dirtyShapes;
    std::vector<uint32_t> pendingMembership; // collider slots whose world membership is due
    std::vector<BodyId> moved;
    std::unordered_map<const MeshData*, std::unique_ptr<MeshShapeCache>> meshes;

    btSphereShape overlapShape{1};
    btCollisionObject overlapObject;
    uint32_t overlapStamp = 0;

    ColliderSlot* Find(ColliderId id);
    BodySlot* Find(BodyId id);
    JointSlot* Find(JointId id);
    ColliderId IdOf(uint32_t collider) const { return {collider, colliders[collider].generation}; }

    // Applies every pending pose, shape and membership change; O(number of pending changes).
    void Flush();

    // shapes.cpp
    bool BuildShape(ColliderSlot& c, const ColliderDesc& desc, std::string* error);
    void ReleaseShape(ColliderSlot& c);
    MeshShapeCache* AcquireMesh(const std::shared_ptr<const MeshData>& mesh);

    // world.cpp
    void PlaceColliderObject(ColliderSlot& c);
    // Marks the collider's membership due at the next Flush; `rejoin` forces a leave and join.
    void RefreshColliderMembership(ColliderSlot& c, bool rejoin = false);
    void ApplyMembership();
    void Attach(uint32_t collider, uint32_t body);
    void Detach(uint32_t collider);
    void MarkShapeDirty(uint32_t body);
    void RebuildBody(uint32_t body);
    void PlaceBody(BodySlot& b, bool teleport);
    void ReaddBody(BodySlot& b);
    void WriteBack();

    // joints.cpp
    void RefreshJointFrames(JointSlot& j);
    void DestroyJointSlot(uint32_t joint);
};

// Takes a slot from the free list or grows the table, and bumps its generation (never to 0).
template <class Slot> uint32_t AllocateSlot(std::vector<Slot>& slots, std::vector<uint32_t>& freeList) {
    uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = uint32_t(slots.size());
        slots.emplace_back();
    }
    Slot& s = slots[index];
    if (++s.generation == 0) s.generation = 1;
    return index;
}

btTransform ToBt(Vec3 position, Quat rotation);
// Every component finite (Finite(Vec3) is math.h's): Bullet takes positions, sizes and rotations unchecked.
inline bool Finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btQuaternion ToBtQuat(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

} // namespace platform
