#pragma once
// Colliders, rigid bodies, joints and scene queries. Bullet does the work behind this header; none of
// its types appear here.
//
// The caller (the scene layer) owns placement: it tells the world where each collider's and body's
// object now stands with SetColliderPose / SetBodyPose. Those calls only record the pose and mark it
// dirty (O(1)); the world applies every pending pose once, lazily, before the next query or step, so a
// unit moved by code is seen by the very next ray cast. After Step, dynamic bodies that moved are
// listed by MovedBodies() and their new object poses read with GetBodyPose.
//
// Units: metres, seconds, kilograms; angles in degrees unless a name says radians. Layers are 0..31.
#include "platform/math/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using LayerMask = uint32_t;
constexpr int LayerCount = 32;
constexpr LayerMask AllLayers = 0xFFFFFFFFu;
// Layer 2 is the "ignore ray casts" layer: queries that do not pass a mask skip it.
constexpr int IgnoreRaycastLayer = 2;
constexpr LayerMask DefaultRaycastLayers = AllLayers & ~(1u << IgnoreRaycastLayer);
constexpr LayerMask LayerBit(int layer) {
    return 1u << (layer & 31);
}

// Rays longer than this are shortened to it: Bullet works in single precision and a ray end
// millions of metres away costs accuracy everywhere along the ray.
constexpr float MaxQueryDistance = 100000.0f;

// How AddForce changes a body. Force and Acceleration act over the next step (N, m/s^2); Impulse
// and VelocityChange act at once (N*s, m/s).
enum class ForceKind { Force, Impulse, VelocityChange, Acceleration };

// Per-query override of the world's queriesHitTriggers setting.
enum class TriggerQuery { UseGlobal, Collide, Ignore };

enum class ColliderShape { Box, Sphere, Capsule, Mesh, ConvexMesh };

// Triangles in object space. Mesh colliders share one prepared copy per MeshData instance, so keep
// one shared_ptr per distinct mesh rather than copying it per collider. Triangle winding does not
// matter: mesh colliders are hit from both sides.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices; // three per triangle
};

// A generational handle: slot index plus generation; the zero value is null, and a handle whose
// target was destroyed is refused by every call (queries never return it).
template <class Tag> struct PhysicsHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const PhysicsHandle&) const = default;
    uint64_t Value() const { return (uint64_t(generation) << 32) | index; }
};
using ColliderId = PhysicsHandle<struct ColliderTag>;
using BodyId = PhysicsHandle<struct BodyTag>;
using JointId = PhysicsHandle<struct JointTag>;

struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    Vec3 center{0};                       // object space, before scale; ignored by mesh shapes
    Vec3 size{1};                         // box: full extents
    float radius = 0.5f;                  // sphere, capsule
    float height = 2.0f;                  // capsule: end to end, caps included
    int direction = 1;                    // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const MeshData> mesh; // Mesh, ConvexMesh (the hull of its positions)
    bool isTrigger = false;
    bool enabled = true;
    int layer = 0;
    uint64_t userData = 0; // the caller's back reference, returned with hits
    BodyId body;           // the body this collider moves with, or null for a static collider
    // The object's world pose.
    Vec3 position{0};
    Quat rotation = QuatIdentity;
    Vec3 scale{1};
};

struct BodyDesc {
    float mass = 1.0f; // kg, > 0
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;         // linear damping, fraction of velocity lost per second (0..1)
    float angularDrag = 0.05f; // same for spin
    Vec3 position{0};          // the object's world pose
    Quat rotation = QuatIdentity;
};

enum class JointKind { Ball, ConeTwist };

// A joint between `body` and `connectedBody` (null: the world). Anchor and axes are in `body`'s
// object space; the connected side is fixed where the anchor stands when the joint is made.
struct JointDesc {
    JointKind kind = JointKind::ConeTwist;
    BodyId body;
    BodyId connectedBody;
    Vec3 anchor{0};
    Vec3 axis{1, 0, 0};      // twist axis
    Vec3 swingAxis{0, 1, 0}; // first swing axis; the second is axis x swingAxis
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    float swing1Limit = 40.0f; // about swingAxis
    float swing2Limit = 40.0f; // about the second swing axis
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0}; // unit, facing the ray's origin
    float distance = 0;
    ColliderId collider;
    uint64_t userData = 0;
};

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Whether queries report trigger colliders; on by default.
    bool queriesHitTriggers = true;

    void SetGravity(Vec3 gravity); // m/s^2, default (0, -9.81, 0)
    Vec3 Gravity() const;

    // --- colliders ---------------------------------------------------------------------------
    // Null with *error set when the description is unusable (negative or non-finite sizes, a layer
    // outside 0..31, a mesh without triangles or with indices out of range, an unknown body).
    ColliderId CreateCollider(const ColliderDesc& desc, std::string* error = nullptr);
    void DestroyCollider(ColliderId id);
    bool IsValid(ColliderId id) const;
    // Records the object's world pose; applied before the next query or step.
    void SetColliderPose(ColliderId id, Vec3 position, Quat rotation, Vec3 scale);
    void SetColliderEnabled(ColliderId id, bool enabled);
    void SetColliderTrigger(ColliderId id, bool isTrigger);
    void SetColliderLayer(ColliderId id, int layer);
    // Replaces the shape (and its dimensions and mesh); pose, flags and body are kept. False with
    // *error when the description is unusable; the collider is then unchanged.
    bool SetColliderShape(ColliderId id, const ColliderDesc& shape, std::string* error = nullptr);
    // Moves the collider onto `body` (null: makes it static where it stands).
    void SetColliderBody(ColliderId id, BodyId body);
    bool ColliderEnabled(ColliderId id) const;
    bool ColliderIsTrigger(ColliderId id) const;
    int ColliderLayer(ColliderId id) const;
    BodyId ColliderBody(ColliderId id) const;
    uint64_t ColliderUserData(ColliderId id) const;

    // --- bodies ------------------------------------------------------------------------------
    BodyId CreateBody(const BodyDesc& desc, std::string* error = nullptr);
    // Its colliders become static where they stand; its joints are destroyed.
    void DestroyBody(BodyId id);
    bool IsValid(BodyId id) const;
    // Teleports the body's object (velocity kept); a kinematic body is instead swept there during the
    // next step, so it pushes what lies in its way. A pose equal to the current one costs nothing.
    void SetBodyPose(BodyId id, Vec3 position, Quat rotation);
    // The object's world pose; false for an invalid handle.
    bool GetBodyPose(BodyId id, Vec3& position, Quat& rotation) const;
    void SetKinematic(BodyId id, bool isKinematic); // switching zeroes the velocities
    void SetUseGravity(BodyId id, bool useGravity);
    void SetMass(BodyId id, float mass);
    void SetDrag(BodyId id, float drag, float angularDrag);
    bool IsKinematic(BodyId id) const;
    bool UsesGravity(BodyId id) const;
    float Mass(BodyId id) const;
    // Of the centre of mass, m/s.
    Vec3 Velocity(BodyId id) const;
    void SetVelocity(BodyId id, Vec3 velocity);
    Vec3 AngularVelocity(BodyId id) const; // radians per second, world axes
    void SetAngularVelocity(BodyId id, Vec3 radiansPerSecond);
    // The centre of mass in world space: the volume-weighted centre of the body's colliders (all of
    // them, so switching one between trigger and solid does not move it), the object's origin when
    // it has none.
    Vec3 WorldCenterOfMass(BodyId id) const;
    // Applied at the centre of mass. Kinematic bodies ignore forces.
    void AddForce(BodyId id, Vec3 force, ForceKind kind = ForceKind::Force);
    // Pushes the body away from `centre` with `force` * (1 - d / radius), d the distance from the
    // centre to the body's centre of mass; nothing at d >= radius or for radius <= 0. The push points
    // away from the centre lowered by `upwardsModifier`, so bodies are lifted as well.
    void AddExplosionForce(BodyId id, float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceKind kind = ForceKind::Force);

    // --- joints ------------------------------------------------------------------------------
    JointId CreateJoint(const JointDesc& desc, std::string* error = nullptr);
    void DestroyJoint(JointId id);
    bool IsValid(JointId id) const;

    // --- simulation --------------------------------------------------------------------------
    // One step of dt seconds (the scene's fixed step is 0.02). Applies pending poses first.
    void Step(float dt);
    // Dynamic bodies whose pose changed in the last Step, in no particular order.
    const std::vector<BodyId>& MovedBodies() const;

    // --- queries -----------------------------------------------------------------------------
    // Closest hit along the ray within maxDistance. A ray starting inside a collider does not
    // report that collider. False for a zero or non-finite direction or a non-positive distance.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = MaxQueryDistance,
                 LayerMask mask = DefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::UseGlobal);
    // Closest hit on the segment from start to end.
    bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask = DefaultRaycastLayers,
                  TriggerQuery triggers = TriggerQuery::UseGlobal);
    // Every collider overlapping the sphere, each once, appended to `out` in the order Bullet finds
    // them. Returns how many were appended. A non-positive or non-finite radius finds nothing.
    int OverlapSphere(Vec3 centre, float radius, std::vector<ColliderId>& out, LayerMask mask = AllLayers,
                      TriggerQuery triggers = TriggerQuery::UseGlobal);

    struct Impl;
    Impl& Internal() { return *_impl; }

  private:
    std::unique_ptr<Impl> _impl;
};

} // namespace platform
