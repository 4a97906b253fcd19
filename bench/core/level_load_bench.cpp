// Time from GameLevelLoad to the mech standing in MoveMode, for each shipped level: the placed level
// marked for destruction, the level template for the level number instantiated under RootGame (its
// components created, its colliders registered), the mech put on the start point, the battle
// points announced, move mode requested and the start page raised. Runs the shipped "Game" scene;
// the frame after each load, where the old level's destruction takes effect, is not timed.
#include "core/game_feature.h"
#include "core/level_feature.h"
#include "e2e/shipped_game.h"

#include <benchmark/benchmark.h>

namespace {
using namespace game;
using shipped::ShippedGame;

void ShippedLevelLoad(benchmark::State& state) {
    ShippedGame& game = ShippedGame::Get();
    if (!game.error.empty() || !game.mech()) {
        state.SkipWithError(("the Game scene did not start: " + game.error).c_str());
        return;
    }
    const int32_t number = static_cast<int32_t>(state.range(0));
    bool standing = true;
    for (auto _ : state) {
        LevelSystem::Data().levelNumber = number;
        game.mech()->MechStatus = MechStatus::None;
        GameSystem::Raise().GameLevelLoad();
        standing = standing && game.mech()->MechStatus == MechStatus::MoveMode;
        state.PauseTiming();
        game.scene.Step(0);
        state.ResumeTiming();
    }
    if (!standing) state.SkipWithError("the mech was not in MoveMode after a level load");
    state.counters["objects"] = double(game.scene.objectCount());
    state.SetLabel(LevelSystem::Data().CurrentLevel ? LevelSystem::Data().CurrentLevel->object().name() : "");
}
BENCHMARK(ShippedLevelLoad)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

} // namespace
