// Time from GameLevelLoad to the mech standing in MoveMode, for each shipped level: the placed level
// marked for destruction, the level template for the level number instantiated under RootGame (its
// components created, its colliders registered), the mech put on the start point, the battle
// points announced, move mode requested and the start page raised. Runs the shipped "Game" scene;
// the frame after each load, where the old level's destruction takes effect, is not timed.
#include "core/game_feature.h"
#include "core/level_feature.h"
#include "core/prefs.h"
#include "mech/mech_feature.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_components.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {
using namespace game;

// The shipped game scene, started and through its start-up chain, once per process.
struct ShippedGame {
    platform::KeyValueStore store = platform::KeyValueStore::OpenInMemory();
    platform::AudioService audio{platform::AudioOptions{.output = platform::AudioOutput::Silent}};
    platform::Scene scene;
    std::string error;

    ShippedGame() {
        Tools::SetPrefsStore(&store);
        auto& db = platform::AssetDatabase::Default();
        db.AddRoot(std::string(IRONSTRIDE_SOURCE_DIR) + "/assets", "assets");
        db.AddRoot(std::string(IRONSTRIDE_BINARY_DIR) + "/assets", "assets"); // generated sounds
        scene.time().fixedFrameDuration = 1.0f / 60;
        scene.Module<platform::AudioModule>().Attach(audio);
        if (!platform::SceneManager(scene, db).LoadScene("Game", &error)) return;
        for (int i = 0; i < 4; ++i)
            scene.Step(0);
    }
    MechObject* mech() const { return MechSystem::Data().MechObject.Get(); }

    static ShippedGame& Get() {
        static ShippedGame game;
        return game;
    }
};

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
        GameSystem::Events().GameLevelLoad.Raise();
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
