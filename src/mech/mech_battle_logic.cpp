#include "mech/mech_battle_logic.h"

#include "cockpit/cockpit_records.h"
#include "combat/combat_records.h"

namespace game {

void MechBattleLogic::Describe(platform::TypeBuilder<MechBattleLogic>& t) {
    t.RuntimeField("_mechObject", &MechBattleLogic::_mechObject);
}

void MechBattleLogic::OnCreate() {
    _mechObject = MechSystem::Data().MechObject;
    UnitsSystem::Events().UnitDie.Subscribe(this, &MechBattleLogic::UnitDie);
}

// Whichever unit died: a unit outside the targets may still be the death that finds none alive.
void MechBattleLogic::UnitDie(UnitObject*) {
    const auto& targets = MechSystem::Data().targetUnits;
    int total = int(targets.size());
    int alive = 0;
    for (const auto& ref : targets)
        if (const UnitObject* unit = ref.Get(); unit && !unit->IsDie) ++alive;

    SetTargetCounter(alive, total);

    MechObject* mech = _mechObject.Get();
    // Only a running battle completes. Targets stay listed after their battle; a death after it
    // (a bullet still in flight, a fail already announced) must neither skip a second waypoint nor
    // turn a lost battle into a won one.
    if (alive > 0 || !mech || mech->MechStatus != MechStatus::Battle) return;
    // The mech walks on to the waypoint after the one it was heading for when the battle began.
    LevelPointMoveRef* heading = mech->CurrentTargetPoint.Get();
    mech->CurrentTargetPoint = heading ? heading->NextPoint : platform::Ref<LevelPointMoveRef>();
    MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
    MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
}

} // namespace game
