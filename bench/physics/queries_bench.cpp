// Closest-hit ray casts and sphere overlaps through PhysicsWorld, against the same calls made on
// Bullet's world directly: the wrapper's cost is the difference between each pair.
//
// World: a 256 x 256 m ground mesh of 1 m quads (131,072 triangles) and 1,000 static boxes on it.
// Queries: 1,024 rays of 100 m from 1-20 m above the ground, and 1,024 spheres of 0.5-3 m radius
// near the ground, both from a fixed seed and the same for both sides.
#include "platform/physics/world_impl.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace platform;

namespace {

constexpr int GroundCells = 256;
constexpr int BoxCount = 1000;
constexpr int QueryCount = 1024;
constexpr float RayLength = 100;

// `direction` is unit length, as the constructor normalises it, so multiplying it by a length in
// metres gives an end point at that distance.
struct Ray {
    Vec3 origin, direction;
};
struct Sphere {
    Vec3 centre;
    float radius;
};

struct Scene {
    PhysicsWorld world;
    std::vector<Ray> rays;
    std::vector<Sphere> spheres;

    Scene() {
        auto ground = std::make_shared<MeshData>();
        const float half = GroundCells * 0.5f;
        // Both loops run to GroundCells inclusive because 256 cells need 257 vertices a side.
        // Vertices are stored row by row along z, which the index arithmetic below relies on.
        for (int z = 0; z <= GroundCells; ++z)
            for (int x = 0; x <= GroundCells; ++x)
                ground->positions.push_back(
                    Vec3(x - half, 0.3f * std::sin(x * 0.2f) * std::cos(z * 0.15f), z - half));
        const uint32_t row = GroundCells + 1;
        for (uint32_t z = 0; z < GroundCells; ++z)
            for (uint32_t x = 0; x < GroundCells; ++x) {
                // Corner of the cell with the smallest x and z. Cell (0, 0) gives i = 0 and the
                // triangles 0, 257, 1 and 1, 257, 258, which share a diagonal and are wound the
                // same way.
                uint32_t i = z * row + x;
                ground->indices.insert(ground->indices.end(),
                                       {i, i + row, i + 1, i + 1, i + row, i + row + 1});
            }
        ColliderDesc g;
        g.shape = ColliderShape::Mesh;
        g.mesh = ground;
        world.CreateCollider(g);

        // Boxes, rays and spheres all draw from this one stream, so an added, removed or reordered
        // draw changes everything generated after it.
        std::mt19937 rng(1234);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        for (int i = 0; i < BoxCount; ++i) {
            ColliderDesc b;
            b.size = Vec3(uniform(0.5f, 3), uniform(0.5f, 4), uniform(0.5f, 3));
            // Half the height as the centre puts the base at y = 0: a box 4 high is centred at 2.
            // The ground waves by up to 0.3 either way, so a box may sink in or stand slightly
            // clear.
            b.position = Vec3(uniform(-half, half), b.size.y * 0.5f, uniform(-half, half));
            b.rotation = AngleAxis(uniform(0, 360), axis::Up);
            b.layer = i % 8;
            world.CreateCollider(b);
        }
        for (int i = 0; i < QueryCount; ++i) {
            Vec3 origin(uniform(-half, half), uniform(1, 20), uniform(-half, half));
            Vec3 direction = Normalize(Vec3(uniform(-1, 1), uniform(-0.6f, 0.1f), uniform(-1, 1)));
            rays.push_back({origin, direction});
            spheres.push_back(
                {Vec3(uniform(-half, half), uniform(0, 2), uniform(-half, half)), uniform(0.5f, 3)});
        }
        RaycastHit unused;
        world.Raycast(Vec3(0, 10, 0), -axis::Up, unused); // settle any pending state
    }
};

// Built on the first call and kept for the whole run. Each benchmark calls this ahead of its timed
// loop, so construction is never measured, and all must leave the scene unchanged.
Scene& World() {
    static Scene scene;
    return scene;
}

void Raycast(benchmark::State& state) {
    Scene& s = World();
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : s.rays) {
            RaycastHit hit;
            hits += s.world.Raycast(r.origin, r.direction, hit, RayLength, AllLayers);
            benchmark::DoNotOptimize(hit);
        }
    }
    // One iteration is the whole batch of 1,024 queries, so the reported time is per batch and the
    // item rate is per query.
    state.SetItemsProcessed(state.iterations() * QueryCount);
    state.counters["hits/query"] = double(hits) / double(state.iterations() * QueryCount);
}

void RaycastBullet(benchmark::State& state) {
    Scene& s = World();
    btCollisionWorld& bw = s.world.Internal().world;
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : s.rays) {
            btVector3 from = ToBt(r.origin), to = ToBt(r.origin + r.direction * RayLength);
            // A new callback for each ray, since it holds the closest fraction found so far and a
            // reused one would limit the next ray.
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            // The callback's default group is only DefaultFilter; with every bit set, objects
            // whose mask leaves that group out are tested too.
            cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
            bw.rayTest(from, to, cb);
            hits += cb.hasHit();
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
    }
    state.SetItemsProcessed(state.iterations() * QueryCount);
    state.counters["hits/query"] = double(hits) / double(state.iterations() * QueryCount);
}

void OverlapSphere(benchmark::State& state) {
    Scene& s = World();
    std::vector<ColliderId> found;
    size_t total = 0;
    for (auto _ : state) {
        for (const Sphere& q : s.spheres) {
            // Clearing keeps the capacity, so allocation soon drops out of the timing.
            found.clear();
            s.world.OverlapSphere(q.centre, q.radius, found);
            total += found.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * QueryCount);
    state.counters["found/query"] = double(total) / double(state.iterations() * QueryCount);
}

// The least a caller of contactTest must do to get the same answer: keep real overlaps, once each.
struct CollectOverlaps : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::vector<const btCollisionObject*>& out;
    CollectOverlaps(const btCollisionObject* s, std::vector<const btCollisionObject*>& o) : self(s), out(o) {
        m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet can also report points where the shapes are still slightly apart; exact touching,
        // at distance 0, counts as an overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe can be on either side of the pair.
        const btCollisionObject* other =
            a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
        // Comparing with the last entry is enough because contactTest finishes one object before
        // the next: contacts A, A, B give A, B. The list must start empty.
        if (out.empty() || out.back() != other) out.push_back(other);
        return 0;
    }
};

void OverlapSphereBullet(benchmark::State& state) {
    Scene& s = World();
    btCollisionWorld& bw = s.world.Internal().world;
    btSphereShape shape(1);
    // Never added to the world; contactTest takes its bounds from the current shape and transform,
    // so changing both per query suffices.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    std::vector<const btCollisionObject*> found;
    size_t total = 0;
    for (auto _ : state) {
        for (const Sphere& q : s.spheres) {
            found.clear();
            shape.setUnscaledRadius(q.radius);
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(q.centre)));
            CollectOverlaps cb(&probe, found);
            bw.contactTest(&probe, cb);
            total += found.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * QueryCount);
    state.counters["found/query"] = double(total) / double(state.iterations() * QueryCount);
}

} // namespace

BENCHMARK(Raycast)->Unit(benchmark::kMicrosecond);
BENCHMARK(RaycastBullet)->Unit(benchmark::kMicrosecond);
BENCHMARK(OverlapSphere)->Unit(benchmark::kMicrosecond);
BENCHMARK(OverlapSphereBullet)->Unit(benchmark::kMicrosecond);
