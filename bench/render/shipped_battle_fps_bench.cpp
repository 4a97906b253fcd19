// Frames per second of whole game frames drawn headless (SDL offscreen, Mesa's llvmpipe here) at
// 1280x720: logic, physics, 3D, UI and overlay, then the swap, through the game's own App with the
// shipped "Game" scene. Two cases on the same window and renderer: a scene with only a camera and a
// light, the floor of a frame's cost; and the heaviest shipped battle with the guns firing
// (bench/heaviest_battle.h). The battle's figure is meant to be read against the empty one: the
// software rasteriser makes the absolute numbers a property of the machine.
#include "game_frames.h"

#include <benchmark/benchmark.h>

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

} // namespace
