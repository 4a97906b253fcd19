// The top-down mode's cost, through the game's own App (bench/game_frames.h), headless at 1280x720:
//   EmptySceneFrame          the floor of a frame's cost on this machine (a camera and a light);
//   CompoundFrame            whole frames on the largest shipped map (the compound, 48 x 48 cells,
//                            seven guards patrolling with their cones, the hero walking a drawn path);
//   CompoundLevelPlacement   what a level load costs before its first frame can be drawn: the map's
//                            template placed, its pieces generated, combined per material, the
//                            navigation mesh rebuilt, the hero and the guards placed;
//   StartToFirstFrame        from loading the scene "TopDown" to its first frame drawn and read back
//                            (the scene's objects, the first level placed before the first frame).
// The store is seeded with level number 3, the compound.
#include "game_frames.h"
#include "core/game_feature.h"
#include "platform/assets/scene_manager.h"
#include "topdown/hero_feature.h"
#include "topdown_mode/topdown_feature.h"
#include "topdown_mode/topdown_level_logic.h"

#include <benchmark/benchmark.h>

namespace {

using bench::GameApp;
using bench::TimedFrames;

void Compound(platform::KeyValueStore& store) {
    store.SetString("topdown_level", R"({"levelLoop": 0, "levelNumber": 3, "levelCount": 3})");
}

GameApp& Game() {
    return bench::DrawnGame("TopDown", Compound);
}

bool OnCompound(benchmark::State& state, GameApp& game) {
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return false;
    }
    if (game::TopDownSystem::Data().levelIndex != 2) {
        state.SkipWithError("the compound is not the level in play");
        return false;
    }
    return true;
}

void EmptySceneFrame(benchmark::State& state) {
    bench::EmptySceneFrames(state, Game());
}
BENCHMARK(EmptySceneFrame)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void CompoundFrame(benchmark::State& state) {
    GameApp& game = Game();
    if (!OnCompound(state, game)) return;
    platform::Scene& scene = game.app.scene();
    game::GameSystem::Raise().GameLevelStart();
    auto* heroes = scene.FindFirst<game::HeroFeature>();
    double seconds = 0;
    for (auto _ : state) {
        // Across the map and back: the hero walks (and its line is drawn) all through the timing.
        platform::Vec3 at = heroes->Data.currentHero->transform().position();
        heroes->Raise().SetTargetMove(at.x < 24 ? platform::Vec3(44, 0, 40) : platform::Vec3(4, 0, 4));
        double perFrame = bench::TimeFrames(game, scene);
        state.SetIterationTime(perFrame);
        seconds += perFrame * TimedFrames;
    }
    bench::Report(state, seconds, state.iterations() * TimedFrames);
    state.counters["objects"] = double(scene.objectCount());
}
BENCHMARK(CompoundFrame)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void CompoundLevelPlacement(benchmark::State& state) {
    GameApp& game = Game();
    if (!OnCompound(state, game)) return;
    platform::Scene& scene = game.app.scene();
    auto* level = scene.FindFirst<game::TopDownLevelLogic>();
    for (auto _ : state) {
        level->LoadLevel();
        state.PauseTiming();
        game.Step(scene, 1); // the old level's destruction takes effect
        state.ResumeTiming();
    }
}
BENCHMARK(CompoundLevelPlacement)->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond);

void StartToFirstFrame(benchmark::State& state) {
    GameApp& game = Game();
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    platform::Scene& scene = game.app.scene();
    for (auto _ : state) {
        std::string error;
        if (!platform::SceneManager(scene).LoadScene("TopDown", &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        game.Step(scene, 1);
        benchmark::DoNotOptimize(game.app.window()->ReadPixels());
        state.PauseTiming();
        game.Step(scene, 3); // the stored records accounted for before the next load
        state.ResumeTiming();
    }
}
BENCHMARK(StartToFirstFrame)->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
