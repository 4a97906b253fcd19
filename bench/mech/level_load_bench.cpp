// Time from GameLevelLoad to the mech standing in MoveMode on a freshly placed level: the old
// level is marked for destruction, the template for the level number instantiated under RootGame,
// the mech put on its start point, battle points announced. The frame that follows (where the old
// level's destruction takes effect) is outside the timing.
#include "mech/spine_world.h"

#include <benchmark/benchmark.h>

using namespace spine_test;

namespace {

void LevelLoad(benchmark::State& state) {
    WorldOptions o;
    o.gameLogic = false;
    o.levelCount = 5;
    o.props = int(state.range(0)); // ground, rocks, buildings, each with a child
    o.route = {{0, 0, 0},     {0, 0, 40},    {20, 0, 80}, {20, 0, 140},
               {-10, 0, 190}, {-10, 0, 250}, {0, 0, 300}, {0, 0, 340}};
    o.battles = {{{0, 0, 60}, 30}, {{20, 0, 160}, 35}, {{-10, 0, 270}, 30}};
    World world(o);
    // GameLogic's part of the chain, without its start-up load.
    GameSystem::Events().GameLevelLoad.Subscribe([] { MechSystem::Raise().StartMechLogic(); });
    int32_t number = 1;
    for (auto _ : state) {
        LevelSystem::Data().levelNumber = number++;
        GameSystem::Raise().GameLevelLoad();
        benchmark::DoNotOptimize(world.mech->MechStatus);
        state.PauseTiming();
        world.Step(1);
        state.ResumeTiming();
    }
    if (world.mech->MechStatus != MechStatus::MoveMode) state.SkipWithError("the mech is not in MoveMode");
    state.counters["objects"] = double(world.scene.objectCount());
}
BENCHMARK(LevelLoad)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
