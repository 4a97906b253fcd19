// Game logic + physics per frame of the heaviest battle of the shipped levels, every weapon firing
// (bench/heaviest_battle.h), in the shipped "Game" scene. Timed: the frames from 2.2 s to 3.2 s
// into the battle, when every gun fires and every unit has started its return fire. Nothing is
// drawn.
#include "e2e/shipped_game.h"
#include "heaviest_battle.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
using namespace game;
using shipped::ShippedGame;

constexpr int TimedFrames = 60;

void ShippedHeaviestBattle(benchmark::State& state) {
    ShippedGame& game = ShippedGame::Get();
    if (!game.error.empty() || !game.mech()) {
        state.SkipWithError(("the Game scene did not start: " + game.error).c_str());
        return;
    }
    game.scene.Module<platform::InputModule>().SetScreenSize(1280, 720);
    const bench::StepFrames step = [&game](int frames) { game.Step(frames); };
    const bench::HeaviestBattle heaviest = bench::FindHeaviestBattle(game.scene, step);
    size_t bullets = 0;
    int64_t shots = 0; // bullets launched during the timed frames
    bool timing = false;
    BulletsSystem::Events().Fire.Subscribe([&](const BulletPreset*, WeaponRef*) { shots += timing; });
    for (auto _ : state) {
        if (!bench::StartBattle(game.scene, heaviest, step)) {
            state.SkipWithError("the battle did not start or ended before the timed frames");
            return;
        }
        timing = true;
        auto begin = std::chrono::steady_clock::now();
        game.Step(TimedFrames);
        auto end = std::chrono::steady_clock::now();
        timing = false;
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count() / TimedFrames);
        bullets = BulletsSystem::Data().ListActiveBullets.size();
        bench::HoldTrigger(game.scene, false);
        game.Step(1);
    }
    state.counters["level"] = double(heaviest.level);
    state.counters["units"] = double(heaviest.units);
    state.counters["live_bullets"] = double(bullets);
    state.counters["shots_per_s"] = double(shots) / double(state.iterations()) * 60.0 / TimedFrames;
}
BENCHMARK(ShippedHeaviestBattle)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

} // namespace
