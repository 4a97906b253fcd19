// Ray casts, line casts and sphere overlaps against the colliders' query objects.
#include "platform/physics/world_impl.h"

#include <cmath>

namespace platform {

namespace {

// Runs for every broadphase candidate, so it reads only what sits on the proxy and its object.
struct QueryFilter {
    LayerMask mask;
    bool hitTriggers;
    bool Accepts(const btBroadphaseProxy* proxy) const {
        if (!(proxy->m_collisionFilterGroup & group::Queryable)) return false;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!(uint32_t(object->getUserIndex2()) & mask)) return false;
        return hitTriggers || object->getUserIndex3() == 0;
    }
};

bool HitsTriggers(const PhysicsWorld& world, TriggerQuery triggers) {
    return triggers == TriggerQuery::UseGlobal ? world.queriesHitTriggers : triggers == TriggerQuery::Collide;
}

struct ClosestRay final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 normal{0, 0, 0};
    explicit ClosestRay(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet's convex cast does not report a ray that starts inside the shape, which is what
        // callers expect (a bullet inside a trigger volume still sees what lies ahead).
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct SphereOverlap final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    PhysicsWorld::Impl& w;
    std::vector<ColliderId>& out;
    uint32_t stamp;
    int found = 0;
    SphereOverlap(QueryFilter f, PhysicsWorld::Impl& world, std::vector<ColliderId>& o, uint32_t s)
        : filter(f), w(world), out(o), stamp(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports pairs that are merely within its contact threshold.
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* other =
            a->getCollisionObject() == &w.overlapObject ? b->getCollisionObject() : a->getCollisionObject();
        uint32_t index = uint32_t(other->getUserIndex());
        ColliderSlot& c = w.colliders[index];
        if (c.overlapStamp == stamp) return 0; // a mesh or hull reports one point per touching feature
        c.overlapStamp = stamp;
        out.push_back(w.IdOf(index));
        ++found;
        return 0;
    }
};

} // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           TriggerQuery triggers) {
    float length = Length(direction);
    if (!Finite(origin) || !std::isfinite(length) || length <= 0 || !(maxDistance > 0)) return false;
    maxDistance = std::min(maxDistance, MaxQueryDistance);
    Impl& w = *_impl;
    w.Flush();
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + direction * (maxDistance / length));
    ClosestRay callback(QueryFilter{mask, HitsTriggers(*this, triggers)});
    w.world.rayTest(from, to, callback);
    if (!callback.m_collisionObject) return false;
    uint32_t index = uint32_t(callback.m_collisionObject->getUserIndex());
    float fraction = callback.m_closestHitFraction;
    hit.point = FromBt(from.lerp(to, fraction));
    hit.normal = Normalize(FromBt(callback.normal));
    hit.distance = fraction * maxDistance;
    hit.collider = w.IdOf(index);
    hit.userData = w.colliders[index].desc.userData;
    return true;
}

bool PhysicsWorld::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask, TriggerQuery triggers) {
    return Raycast(start, end - start, hit, Distance(start, end), mask, triggers);
}

int PhysicsWorld::OverlapSphere(Vec3 centre, float radius, std::vector<ColliderId>& out, LayerMask mask,
                                TriggerQuery triggers) {
    if (!Finite(centre) || !std::isfinite(radius) || radius <= 0) return 0;
    Impl& w = *_impl;
    w.Flush();
    w.overlapShape.setUnscaledRadius(radius);
    w.overlapObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    if (++w.overlapStamp == 0) { // wrapped: no collider may keep a stamp that looks current
        for (auto& c : w.colliders)
            c.overlapStamp = 0;
        w.overlapStamp = 1;
    }
    SphereOverlap callback(QueryFilter{mask, HitsTriggers(*this, triggers)}, w, out, w.overlapStamp);
    w.world.contactTest(&w.overlapObject, callback);
    return callback.found;
}

} // namespace platform
