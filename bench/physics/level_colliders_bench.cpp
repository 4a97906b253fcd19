// A level's worth of static colliders: created where their piece was made (all at one spot, as a
// template copy starts at its parent), then placed on their cells, re-parented onto a body and back
// (a piece's collider moved aside), queried once and torn down. Each phase should grow linearly with
// the count; the per-collider figure shows it.
#include "platform/physics/physics.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void LevelColliders(benchmark::State& state) {
    const int count = int(state.range(0));
    const int side = int(std::ceil(std::sqrt(double(count))));
    double create = 0, place = 0, query = 0, destroy = 0;
    for (auto _ : state) {
        PhysicsWorld world;
        BodyDesc bodyDesc;
        bodyDesc.isKinematic = true;
        const BodyId carrier = world.CreateBody(bodyDesc);
        std::vector<ColliderId> ids;
        ids.reserve(size_t(count));
        const auto t0 = Clock::now();
        for (int i = 0; i < count; ++i) {
            ColliderDesc d;
            d.size = Vec3(1);
            ids.push_back(world.CreateCollider(d));
            world.SetColliderBody(ids.back(), carrier);
            world.SetColliderBody(ids.back(), {});
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < count; ++i)
            world.SetColliderPose(ids[size_t(i)], Vec3(float(i % side), 0.5f, float(i / side)), QuatIdentity,
                                  Vec3(1));
        const auto t2 = Clock::now();
        RaycastHit hit;
        benchmark::DoNotOptimize(world.Raycast({0.5f, 10, 0.5f}, {0, -1, 0}, hit, 20));
        const auto t3 = Clock::now();
        for (ColliderId id : ids)
            world.DestroyCollider(id);
        const auto t4 = Clock::now();
        create += Seconds(t0, t1);
        place += Seconds(t1, t2);
        query += Seconds(t2, t3);
        destroy += Seconds(t3, t4);
        state.SetIterationTime(Seconds(t0, t4));
    }
    const double per = 1e9 / double(state.iterations()) / double(count);
    state.counters["create_ns/collider"] = create * per;
    state.counters["place_ns/collider"] = place * per;
    state.counters["first_query_ns/collider"] = query * per;
    state.counters["destroy_ns/collider"] = destroy * per;
}
BENCHMARK(LevelColliders)->Arg(1000)->Arg(4000)->Arg(16000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
