// One frame of game logic and physics with live bullets, each casting its look-ahead ray every frame,
// against a field of units on the ground: each gun fires one bullet a frame with a lifetime of 2 s at
// 50 frames a second, so after the warm-up 100 per gun are in use (1,000 with ten guns) (in flight, or resting
// where they struck until their lifetime ends). Each frame runs the bullets' flight and hits, the pool,
// the splash overlaps and the physics step; nothing is drawn.
//
// On a shared machine one run of a size says little: nine repetitions each, reported as median,
// spread (min, max) and coefficient of variation, in CPU time. Run with
// --benchmark_enable_random_interleaving=true so that the sizes' repetitions take turns and the
// 2,000/1,000 ratio compares medians taken under the same load.
#include "combat/weapons_world.h"

#include "../spread.h"

#include <benchmark/benchmark.h>

using namespace weapons_test;

namespace {

void LiveBullets(benchmark::State& state) {
    const int units = int(state.range(0));
    const int gunCount = int(state.range(1));
    CombatWorld world({WeaponTuning{}}, 0, /*effects=*/false);
    world.AddWall({0, -0.5f, 100}, {400, 1, 400}); // the ground, just below the line of fire
    // Units in rows across the line of fire from 10 to 60 units out; a few colliders each.
    for (int i = 0; i < units; ++i) {
        float x = float(i % 20) * 4 - 38, z = 10 + float(i / 20) * 10;
        world.AddUnit({x, 0.5f, z}, {{0, 0, 0}, {0, 0.8f, 0}}, {1.5f, 0.8f, 2});
    }
    std::vector<platform::Object*> guns;
    for (int g = 0; g < gunCount; ++g) {
        platform::Object* gun = world.scene.CreateObject("Gun");
        gun->transform().SetPosition({float(g % 10) * 8 - 36, 0.6f, float(g / 10) * -2});
        guns.push_back(gun);
    }
    WeaponRef* ref = world.weapons[0]->Ref.Get();
    platform::Object* firePoint = ref->FirePoint.Get();
    auto preset = world.BulletPresetNamed("Bench");
    preset->SpeedFly = 40;
    preset->Scatter = 2;
    preset->FxHit = nullptr; // effects are drawing work
    int volley = 0;
    auto frame = [&] {
        for (platform::Object* gun : guns) {
            // Sweep each gun a little so bullets cross the whole field.
            float yaw = float((volley * 7 + int(gun->transform().position().x)) % 60) - 30;
            firePoint->transform().SetPositionAndRotation(gun->transform().position(),
                                                          platform::Euler({0, yaw, 0}));
            BulletsSystem::Raise().Fire(preset.get(), ref);
        }
        ++volley;
        world.Step();
    };
    for (int i = 0; i < 150; ++i)
        frame(); // warm-up: the pool and the live count reach steady state
    world.damaged.clear();
    for (auto _ : state)
        frame();
    state.counters["live"] = double(world.activeBullets().size());
    state.counters["pooled"] = double(world.pool->poolSize());
    state.counters["damage/frame"] =
        benchmark::Counter(double(world.damaged.size()), benchmark::Counter::kAvgIterations);
}
// {units, guns}: the scaling table is 100 units under 100, 1,000 and 2,000 bullets.
BENCHMARK(LiveBullets)
    ->Args({0, 10})
    ->Args({100, 1})
    ->Args({100, 10})
    ->Args({100, 20})
    ->Args({200, 10})
    ->Repetitions(9)
    ->ComputeStatistics("min", bench::MinOf)
    ->ComputeStatistics("max", bench::MaxOf)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Cost per bullet by count, 100 units: flat while every live bullet's state stays in a core's cache.
BENCHMARK(LiveBullets)
    ->Name("LiveBulletsByCount")
    ->ArgNames({"units", "guns"})
    ->ArgsProduct({{100}, {5, 10, 15, 20, 30, 40}})
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::MinOf)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace
