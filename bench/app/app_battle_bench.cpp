// The heaviest shipped battle with every weapon firing (bench/heaviest_battle.h), one whole frame
// of the game's own App with --no-render: input, logic, physics, the render module's collection,
// the UI layout and the overlay, everything but GL. Alone in its program, so no other bench's
// process-wide state (pools, systems, caches) is carried into it. Timed: the frames from 2.2 s to
// 3.2 s into the battle. Wall time is the manual time; the process's CPU time per frame is the
// `cpu_us` counter beside it.
#include "cpu_time.h"
#include "game_app.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int TimedFrames = 60;

using bench::ProcessCpuSeconds;

void AppNoRenderHeaviestBattleFrame(benchmark::State& state) {
    static bench::GameApp game(1280, 720, /*noRender=*/true);
    platform::Scene& scene = game.app.scene();
    double cpu = 0;
    bench::EachHeaviestBattle(state, game, [&] {
        const double cpuBegin = ProcessCpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        game.Step(scene, TimedFrames);
        const auto end = std::chrono::steady_clock::now();
        cpu += (ProcessCpuSeconds() - cpuBegin) / TimedFrames;
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count() / TimedFrames);
    });
    state.counters["cpu_us"] = cpu / double(std::max<benchmark::IterationCount>(state.iterations(), 1)) * 1e6;
    state.counters["objects"] = double(scene.objectCount());
}
BENCHMARK(AppNoRenderHeaviestBattleFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

} // namespace
