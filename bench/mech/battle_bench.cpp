// Late-frame cost of battle detection and aiming with 20 battle points and 100 units standing in
// the level (box colliders the aim ray meets; a ground under them):
//   Walking: detection scans every battle point (none in reach), the aim ray is cast, the cockpit
//            eases to its walking pose, two weapons follow the aim point.
//   Battle:  the fail watch measures all 100 moving targets (none close enough), the cockpit
//            follows a held press, the aim ray and the weapons as above.
// One iteration is one frame's worth of these components' OnLateFrame, nothing else of the frame.
// The aimZ counter is where the aim ray met the field (0: it met nothing).
#include "mech/battle_world.h"

#include <benchmark/benchmark.h>

using namespace battle_test;

namespace {

constexpr int BattlePoints = 20;
constexpr int Units = 100;

struct BattleBenchWorld {
    BattleBenchWorld() : world(Options()) {
        for (int i = 0; i < Units; ++i) {
            // A field of units 40..130 ahead of the mech, all beyond DistanceFail.
            UnitObject* unit = world.AddUnit({float(i % 10) * 8 - 36, 1, 40 + float(i / 10) * 10}, 4);
            auto* box = unit->object().AddComponent<platform::BoxCollider>();
            box->size = {3, 2, 3};
            box->RefreshShape();
        }
        // Ground under the field, and the cockpit high enough that the aim ray falls among the units.
        platform::Object* ground = world.scene.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 100});
        auto* floor = ground->AddComponent<platform::BoxCollider>();
        floor->size = {400, 1, 400};
        floor->RefreshShape();
        world.cockpit->transform().SetLocalPosition({0, 20, 0});
        for (int i = 0; i < 2; ++i) {
            platform::Object* o = world.scene.CreateObject("Weapon", &world.cockpit->object());
            o->transform().SetLocalPosition({i ? 2.0f : -2.0f, 0, 0});
            auto* weapon = o->AddComponent<WeaponObject>();
            auto* parts = o->AddComponent<WeaponRef>();
            weapon->Ref = parts;
            parts->FirePoint = world.scene.CreateObject("Fire Point", o);
            WeaponsSystem::Data().weapons.emplace_back(weapon);
        }
        world.Load();
        world.Step(1);
        for (auto& c : world.scene.FindAll<platform::Component>()) {
            const std::string& name = c->type().name;
            if (name == "MechDetectEnemyLogic" || name == "BattleFailLogic" || name == "MechAimLogic" ||
                name == "MechCockpitRotateLogic" || name == "AimLogic" || name == "WeaponsAimLogic")
                lateFrame.push_back(c);
        }
    }
    static WorldOptions Options() {
        WorldOptions o = WithoutGameLogic(3, {{0, 0, 0}, {0, 0, 1000}});
        // Battle points along the route's far side, none within reach of the start point.
        for (int i = 0; i < BattlePoints; ++i)
            o.battles.push_back({{60, 0, 50 + float(i) * 40}, 20});
        return o;
    }
    void Frame() {
        for (platform::Component* c : lateFrame)
            c->OnLateFrame();
    }
    BattleWorld world;
    std::vector<platform::Component*> lateFrame;
};

void BattleLogicWalking(benchmark::State& state) {
    BattleBenchWorld b;
    MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
    for (auto _ : state)
        b.Frame();
    if (b.world.mech->MechStatus != MechStatus::MoveMode) state.SkipWithError("a battle point was detected");
    state.counters["aimZ"] = b.world.aimTarget->transform().position().z;
    state.counters["battlePoints"] = BattlePoints;
    state.counters["units"] = Units;
}
BENCHMARK(BattleLogicWalking)->Unit(benchmark::kMicrosecond);

void BattleLogicBattle(benchmark::State& state) {
    BattleBenchWorld b;
    MechData& data = MechSystem::Data();
    data.targetUnits.clear();
    for (UnitObject* unit : b.world.scene.FindAll<UnitObject>())
        data.targetUnits.emplace_back(unit);
    MechSystem::Raise().SetMechStatus(MechStatus::Battle);
    b.world.Joystick(true, {0.3f, 0.2f, 0});
    for (auto _ : state)
        b.Frame();
    if (b.world.mech->MechStatus != MechStatus::Battle) state.SkipWithError("the battle ended");
    state.counters["aimZ"] = b.world.aimTarget->transform().position().z;
    state.counters["targets"] = double(data.targetUnits.size());
}
BENCHMARK(BattleLogicBattle)->Unit(benchmark::kMicrosecond);

} // namespace
