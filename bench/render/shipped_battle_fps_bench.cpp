// Frames per second of whole game frames (bench/game_frames.h) with the shipped "Game" scene. Two
// cases on the same window and renderer: a scene with only a camera and a light, the floor of a
// frame's cost; and the heaviest shipped battle with the guns firing (bench/heaviest_battle.h). The battle's figure is meant to be read against the empty one: the
// software rasteriser makes the absolute numbers a property of the machine.
#include "game_frames.h"
#include "heaviest_battle.h"

#include <benchmark/benchmark.h>

namespace {

using bench::GameApp;
using bench::Report;
using bench::TimedFrames;

GameApp& Game() {
    static GameApp game("Game");
    return game;
}

void EmptySceneFrame(benchmark::State& state) {
    bench::EmptySceneFrames(state, Game());
}
BENCHMARK(EmptySceneFrame)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void ShippedHeaviestBattleFrame(benchmark::State& state) {
    GameApp& game = Game();
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    platform::Scene& scene = game.app.scene();
    const bench::StepFrames step = [&](int frames) { game.Step(scene, frames); };
    const bench::HeaviestBattle heaviest = bench::FindHeaviestBattle(scene, step);
    double seconds = 0;
    for (auto _ : state) {
        if (!bench::StartBattle(scene, heaviest, step)) {
            state.SkipWithError("the battle did not start or ended before the timed frames");
            return;
        }
        double perFrame = game.TimeFrames(scene);
        state.SetIterationTime(perFrame);
        seconds += perFrame * TimedFrames;
        bench::HoldTrigger(scene, false);
        step(1);
    }
    Report(state, seconds, state.iterations() * TimedFrames);
    state.counters["level"] = double(heaviest.level);
    state.counters["units"] = double(heaviest.units);
}
BENCHMARK(ShippedHeaviestBattleFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
