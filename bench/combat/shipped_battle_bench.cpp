// Game logic + physics per frame of the heaviest battle of the shipped levels, every weapon firing:
// the shipped "Game" scene, the level whose battle point gathers the most units, the mech placed
// at that point's edge so that detection takes it, the battle started, a press held outside the
// UI so that the guns spin up and fire. Timed: the frames from 2.2 s to 3.2 s into the battle,
// when every gun fires and every unit has started its return fire. Nothing is drawn.
#include "combat/combat_records.h"
#include "core/game_feature.h"
#include "core/level_feature.h"
#include "e2e/shipped_game.h"
#include "mech/mech_feature.h"
#include "platform/input/input_module.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
using namespace game;
using shipped::ShippedGame;

constexpr int FramesToFullFire = 132; // 2.2 s at 60 frames per second
constexpr int TimedFrames = 60;

struct Heaviest {
    int32_t level = 0;
    size_t pointIndex = 0; // among the level's battle points in hierarchy order
    size_t units = 0;
};

void LoadLevel(ShippedGame& game, int32_t number) {
    LevelSystem::Data().levelNumber = number;
    game.mech()->MechStatus = MechStatus::None;
    GameSystem::Events().GameLevelLoad.Raise();
    game.Step(1); // the old level's destruction takes effect
}

std::vector<LevelPointBattleRef*> BattlePoints(ShippedGame& game) {
    return game.scene.FindAll<LevelPointBattleRef>();
}

Heaviest FindHeaviest(ShippedGame& game) {
    Heaviest best;
    for (int32_t level = 1; level <= 5; ++level) {
        LoadLevel(game, level);
        std::vector<LevelPointBattleRef*> points = BattlePoints(game);
        for (size_t i = 0; i < points.size(); ++i) {
            auto units = UnitsSystem::Events().FindNearUnits.Raise(points[i]->transform().position(),
                                                                   points[i]->Radius());
            size_t n = units ? units->size() : 0;
            if (n > best.units) best = {level, i, n};
        }
    }
    return best;
}

// Loads the level, stands the mech at the point's edge and starts the battle with the trigger held.
bool StartBattle(ShippedGame& game, const Heaviest& heaviest) {
    LoadLevel(game, heaviest.level);
    std::vector<LevelPointBattleRef*> points = BattlePoints(game);
    if (heaviest.pointIndex >= points.size()) return false;
    LevelPointBattleRef& point = *points[heaviest.pointIndex];
    MechObject& mech = *game.mech();
    platform::Vec3 centre = point.transform().position();
    platform::Vec3 from = mech.transform().position() - centre;
    from.y = 0;
    mech.transform().SetPosition(centre + platform::Normalize(from) * (point.Radius() * 0.95f));
    mech.Health = 1e9f; // the bench measures the battle, not how long the mech lasts
    game.Step(1);       // detection, then aiming
    if (mech.MechStatus != MechStatus::Aim) return false;
    MechSystem::Events().SetMechStatus.Raise(MechStatus::Battle);
    game.scene.Module<platform::InputModule>().input().PushPointer(platform::PointerPhase::Down, {0.5f, 0.75f});
    game.Step(FramesToFullFire);
    return mech.MechStatus == MechStatus::Battle;
}

void ShippedHeaviestBattle(benchmark::State& state) {
    ShippedGame& game = ShippedGame::Get();
    if (!game.error.empty() || !game.mech()) {
        state.SkipWithError(("the Game scene did not start: " + game.error).c_str());
        return;
    }
    game.scene.Module<platform::InputModule>().SetScreenSize(1280, 720);
    const Heaviest heaviest = FindHeaviest(game);
    size_t bullets = 0;
    int64_t shots = 0; // bullets launched during the timed frames
    bool timing = false;
    BulletsSystem::Events().Fire.Subscribe([&](const BulletPreset*, WeaponRef*) { shots += timing; });
    for (auto _ : state) {
        if (!StartBattle(game, heaviest)) {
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
        game.scene.Module<platform::InputModule>().input().PushPointer(platform::PointerPhase::Up, {0.5f, 0.75f});
        game.Step(1);
    }
    state.counters["level"] = double(heaviest.level);
    state.counters["units"] = double(heaviest.units);
    state.counters["live_bullets"] = double(bullets);
    state.counters["shots_per_s"] = double(shots) / double(state.iterations()) * 60.0 / TimedFrames;
}
BENCHMARK(ShippedHeaviestBattle)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

} // namespace
