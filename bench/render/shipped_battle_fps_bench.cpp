// Frames per second of whole game frames drawn headless (SDL offscreen, Mesa's llvmpipe here) at
// 1280x720 (bench_render_game) or 2340x1080, a wide phone (bench_render_game_phone): logic, physics, 3D, UI
// and overlay, then the swap, through the game's own App with the shipped "Game" scene. Two cases on the same
// window and renderer: a scene with only a camera and a light, the floor of a frame's cost; and the heaviest
// shipped battle with the guns firing (bench/heaviest_battle.h). The battle's figure is meant to be read
// against the empty one: the software rasteriser makes the absolute numbers a property of the machine.
#include "cpu_time.h"
#include "game_frames.h"
#include "limit_frame.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using bench::GameApp;
using bench::TimedFrames;

void EmptySceneFrame(benchmark::State& state) {
    bench::EmptySceneFrames(state, bench::DrawnGame("Game"));
}
BENCHMARK(EmptySceneFrame)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void ShippedHeaviestBattleFrame(benchmark::State& state) {
    GameApp& game = bench::DrawnGame("Game");
    double seconds = 0;
    bench::EachHeaviestBattle(state, game, [&] {
        double perFrame = bench::TimeFrames(game, game.app.scene());
        state.SetIterationTime(perFrame);
        seconds += perFrame * TimedFrames;
    });
    bench::Report(state, seconds, state.iterations() * TimedFrames);
}
BENCHMARK(ShippedHeaviestBattleFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

using bench::ProcessCpuSeconds;
using bench::ThreadCpuSeconds;

// The limit frame is built from the battle frame the renderer was handed last, at full fire.
void BattleAgainstLimitFrame(benchmark::State& state) {
    GameApp& game = bench::DrawnGame("Game");
    double battleSeconds = 0, limitSeconds = 0, battleCpuSeconds = 0, limitCpuSeconds = 0;
    double battleMainSeconds = 0, limitMainSeconds = 0;
    int64_t triangles = 0;
    bench::EachHeaviestBattle(state, game, [&] {
        const double battleCpuStart = ProcessCpuSeconds(), battleMainStart = ThreadCpuSeconds();
        const double battle = bench::TimeFrames(game, game.app.scene());
        const double battleCpu = (ProcessCpuSeconds() - battleCpuStart) / TimedFrames;
        battleMainSeconds += (ThreadCpuSeconds() - battleMainStart) / TimedFrames;
        const platform::RenderFrame& drawn = game.app.scene().Module<platform::RenderModule>().lastFrame();
        const bench::LimitFrame limit(drawn);
        if (!limit.error().empty()) {
            state.SkipWithError(limit.error().c_str());
            return;
        }
        platform::Window& window = *game.app.window();
        const double limitCpuStart = ProcessCpuSeconds(), limitMainStart = ThreadCpuSeconds();
        auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < TimedFrames; ++i) {
            limit.Draw(window.Width(), window.Height());
            window.SwapBuffers();
        }
        benchmark::DoNotOptimize(window.ReadPixels());
        const double limitFrame =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / TimedFrames;
        const double limitCpu = (ProcessCpuSeconds() - limitCpuStart) / TimedFrames;
        limitMainSeconds += (ThreadCpuSeconds() - limitMainStart) / TimedFrames;
        battleCpuSeconds += battleCpu;
        limitCpuSeconds += limitCpu;
        state.SetIterationTime(battle);
        battleSeconds += battle;
        limitSeconds += limitFrame;
        triangles = limit.triangles();
        const platform::FrameStats& stats = game.app.renderer()->Stats();
        state.counters["battle_draws"] = stats.drawCalls;
        state.counters["battle_triangles"] = double(stats.triangles);
    });
    if (limitSeconds <= 0) return;
    const auto n = double(state.iterations());
    state.counters["battle_ms"] = battleSeconds / n * 1e3;
    state.counters["limit_ms"] = limitSeconds / n * 1e3;
    state.counters["ratio"] = battleSeconds / limitSeconds;
    state.counters["battle_cpu_ms"] = battleCpuSeconds / n * 1e3;
    state.counters["limit_cpu_ms"] = limitCpuSeconds / n * 1e3;
    state.counters["cpu_ratio"] = battleCpuSeconds / limitCpuSeconds;
    state.counters["battle_main_cpu_ms"] = battleMainSeconds / n * 1e3;
    state.counters["limit_main_cpu_ms"] = limitMainSeconds / n * 1e3;
    state.counters["limit_triangles"] = double(triangles);
}
BENCHMARK(BattleAgainstLimitFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
