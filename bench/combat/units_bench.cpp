// A battle of 100 shipped units (tanks, buggies, soldiers, towers) all running at the mech and
// firing: the time of one whole frame at 1/60 s (unit logic, their weapons' burst animations, the
// physics step that sees every moved unit collider), and of the units' two logic passes alone.
#include "combat/unit_world.h"

#include "platform/assets/assets.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace unit_test;

namespace {

struct Battle {
    UnitWorld world;
    platform::AssetDatabase db;
    std::vector<platform::AssetRef<platform::Template>> kinds;
    std::string error; // a unit template that did not load: the benchmark reports it and stops

    explicit Battle(int units) {
        world.scene.time().fixedFrameDuration = 1.0f / 60;
        db.AddRoot(IRONSTRIDE_SOURCE_DIR "/assets");
        db.AddRoot(IRONSTRIDE_BINARY_DIR "/assets"); // the generated sounds the units play
        for (const char* kind :
             {"units/tank.json", "units/buggy.json", "units/soldier.json", "units/tower.json"}) {
            kinds.push_back(db.Load<platform::Template>(kind, &error));
            if (!kinds.back()) return;
        }
        // Far enough that nobody arrives during the run.
        world.mech->transform().SetPosition({0, 0, -20000});
        std::vector<UnitObject*> targets;
        for (int i = 0; i < units; ++i) {
            Object* o = platform::Instantiate(world.scene, *kinds[std::size_t(i) % kinds.size()]);
            o->transform().SetPosition({float(i % 10) * 9 - 45, 0, float(i / 10) * 9 - 45});
            targets.push_back(o->GetComponent<UnitObject>());
        }
        world.Targets(targets);
        world.Status(MechStatus::Battle);
        world.Step(2 * 60 + 1); // past the held fire: every armed unit is in its bursts
    }
    bool Ready(benchmark::State& state) const {
        if (!error.empty()) state.SkipWithError(error.c_str());
        return error.empty();
    }
};

void UnitsBattleFrame(benchmark::State& state) {
    Battle battle(int(state.range(0)));
    if (!battle.Ready(state)) return;
    for (auto _ : state)
        battle.world.Step(1);
    state.counters["units"] = double(state.range(0));
    state.counters["hits"] = double(battle.world.damage.size());
}
BENCHMARK(UnitsBattleFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

void UnitsLogicOnly(benchmark::State& state) {
    Battle battle(int(state.range(0)));
    if (!battle.Ready(state)) return;
    auto* move = battle.world.scene.FindFirst<UnitsMoveLogic>();
    auto* weapons = battle.world.scene.FindFirst<UnitsWeaponLogic>();
    for (auto _ : state) {
        move->OnLateFrame();
        weapons->OnLateFrame();
    }
    state.counters["units"] = double(state.range(0));
}
BENCHMARK(UnitsLogicOnly)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
