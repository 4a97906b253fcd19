#pragma once
// Physics as scene components: colliders, rigid bodies and joints on objects, one PhysicsWorld per
// scene (PhysicsModule), and the Physics query facade acting on the current scene.
//
// Components mirror their fields and their object's transform, layer and active state into the world.
// The whole mirror is refreshed before every physics step and before the first query of each frame:
// one version compare per component (O(components), no work for what did not move). Later queries
// in the frame refresh only what changed since: the objects whose transforms or layers changed (the
// scene's moved list, O(changes)), so a pose moved by code is seen at once. After each step, moved
// dynamic bodies write their poses back to their objects, parents before children.
#include "platform/physics/member_list.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"

#include <vector>

namespace platform {

void Describe(EnumBuilder<ForceKind>& e);

class Rigidbody;
class PhysicsModule;

// Enabled is the component's own enabled flag; the layer is the object's.
class Collider : public Component {
  public:
    bool isTrigger = false;

    // The body this collider moves with (on its object or the nearest ancestor), if any.
    Rigidbody* attachedRigidbody() const;
    ColliderId id() const { return _id; }
    // Pushes changed shape fields (size, radius, mesh, ...) into the world.
    void RefreshShape();

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeBuilder<Collider>& t);

  protected:
    virtual ColliderDesc ShapeDesc() const = 0;

  private:
    friend class PhysicsModule;
    friend class MemberList<Collider>;
    ColliderId _id;
    BodyId _body;
    int _memberSlot = -1;
    uint32_t _version = 0;
    int _layer = -1;
    bool _trigger = false;
};

class BoxCollider : public Collider {
  public:
    Vec3 center{0};
    Vec3 size{1};
    static void Describe(TypeBuilder<BoxCollider>& t);

  protected:
    ColliderDesc ShapeDesc() const override;
};

class SphereCollider : public Collider {
  public:
    Vec3 center{0};
    float radius = 0.5f;
    static void Describe(TypeBuilder<SphereCollider>& t);

  protected:
    ColliderDesc ShapeDesc() const override;
};

class CapsuleCollider : public Collider {
  public:
    Vec3 center{0};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; // 0 x, 1 y, 2 z
    static void Describe(TypeBuilder<CapsuleCollider>& t);

  protected:
    ColliderDesc ShapeDesc() const override;
};

// Without a mesh the collider stays out of the world until SetMesh gives it one.
class MeshCollider : public Collider {
  public:
    bool convex = false;
    std::shared_ptr<const MeshData> sharedMesh;
    void SetMesh(std::shared_ptr<const MeshData> mesh);
    static void Describe(TypeBuilder<MeshCollider>& t);

  protected:
    ColliderDesc ShapeDesc() const override;
};

class Rigidbody : public Component {
  public:
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const; // radians per second
    void SetAngularVelocity(Vec3 radiansPerSecond);
    void AddForce(Vec3 force, ForceKind kind = ForceKind::Force);
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0,
                           ForceKind kind = ForceKind::Force);
    BodyId id() const { return _id; }

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeBuilder<Rigidbody>& t);

  private:
    friend class PhysicsModule;
    friend class MemberList<Rigidbody>;
    void Apply(); // pushes changed fields into the world before they are relied on
    BodyId _id;
    int _memberSlot = -1;
    uint32_t _version = 0;
    float _mass = 1, _drag = 0, _angularDrag = 0.05f;
    bool _useGravity = true, _isKinematic = false;
};

// Joins this object's Rigidbody to `connectedBody` (none: to the world) at `anchor`; limits in
// degrees. Made at the first sync after both bodies exist, from the poses they then have.
class CharacterJoint : public Component {
  public:
    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0};
    Vec3 axis{1, 0, 0};
    Vec3 swingAxis{0, 1, 0};
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;
    JointId id() const { return _id; }

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeBuilder<CharacterJoint>& t);

  private:
    friend class PhysicsModule;
    friend class MemberList<CharacterJoint>;
    JointId _id;
    int _memberSlot = -1;
    bool _failed = false; // refused once: reported, not retried every step
};

struct PhysicsHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr; // for use inside the current call only
};

class PhysicsModule : public SceneModule {
  public:
    PhysicsWorld world;

    // Brings the world up to date with every component; run before every step and the first query
    // of a frame.
    void Sync();
    void BeginFrame(Scene&) override { _fullSyncDue = true; }
    void PhysicsStep(Scene& scene, float dt) override;
    // Drops the component's world entry (destruction and scene teardown both come here).
    void ComponentDestroyed(Scene&, Component& c) override;

    bool Raycast(Vec3 origin, Vec3 direction, PhysicsHit& hit, float maxDistance, LayerMask mask);
    bool Linecast(Vec3 start, Vec3 end, PhysicsHit& hit, LayerMask mask);
    std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, LayerMask mask);

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterJoint;
    void SyncCollider(Collider& c);
    void SyncJoint(CharacterJoint& j);
    void SyncBodyPose(Rigidbody& b);
    void SyncBindings();
    // Before a query: Sync once a frame, else only the objects moved since the last sync.
    void SyncForQuery();
    void Watch(Component& c); // its object's moves and layer changes reach the moved list
    void WriteBack();
    bool Fill(const RaycastHit& raw, PhysicsHit& hit) const;
    MemberList<Collider> _colliders;
    MemberList<Rigidbody> _bodies;
    MemberList<CharacterJoint> _joints;
    std::vector<Rigidbody*> _bodyByIndex; // BodyId.index -> component
    bool _bindingsDirty = true;
    bool _fullSyncDue = true;
    Scene* _scene = nullptr; // whose moved list this module takes; set by the first watched component
    std::vector<Ref<Object>> _moved;
    std::vector<ColliderId> _overlapScratch;
};

// Queries on the current scene's physics world. Without a current scene they find nothing.
class Physics {
  public:
    static bool Raycast(Vec3 origin, Vec3 direction, PhysicsHit& hit, float maxDistance = MaxQueryDistance,
                        LayerMask mask = DefaultRaycastLayers);
    static bool Linecast(Vec3 start, Vec3 end, PhysicsHit& hit, LayerMask mask = DefaultRaycastLayers);
    static std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, LayerMask mask = AllLayers);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
};

} // namespace platform
