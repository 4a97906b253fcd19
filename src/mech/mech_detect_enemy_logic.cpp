#include "mech/mech_detect_enemy_logic.h"

#include "combat/combat_records.h"
#include "core/game_feature.h"
#include "platform/anim/animator.h"

namespace game {

void MechDetectEnemyLogic::Describe(platform::TypeBuilder<MechDetectEnemyLogic>& t) {
    t.RuntimeField("_mechObject", &MechDetectEnemyLogic::_mechObject);
    t.RuntimeField("_battlePoins", &MechDetectEnemyLogic::_battlePoins);
}

namespace {
// An object whose own or an ancestor's destruction is pending goes at the end of this frame. The
// outgoing level is such a tree during the frame of a level load: its battle points must not start
// a battle against units that are about to vanish.
bool Leaving(const platform::Object& object) {
    for (const platform::Object* o = &object; o; o = o->parent())
        if (o->destroyMarked()) return true;
    return false;
}
} // namespace

void MechDetectEnemyLogic::OnCreate() {
    _mechObject = MechSystem::Data().MechObject;
    GameSystem::Events().GameLevelReady.Subscribe(this, &MechDetectEnemyLogic::GameLevelReady);
}

void MechDetectEnemyLogic::GameLevelReady() {
    _battlePoins.clear();
    for (LevelPointBattleRef* point : scene().FindAll<LevelPointBattleRef>())
        _battlePoins.emplace_back(point);
}

void MechDetectEnemyLogic::OnLateFrame() {
    MechObject* mech = _mechObject.Get();
    if (!mech || mech->MechStatus != MechStatus::MoveMode) return;
    platform::Vec3 position = mech->transform().position();
    LevelPointBattleRef* found = nullptr;
    for (const auto& ref : _battlePoins) {
        LevelPointBattleRef* point = ref.Get();
        if (!point || point->InComplete || Leaving(point->object())) continue;
        // The radius itself counts as within reach.
        if (platform::Distance(position, point->transform().position()) <= point->Radius()) {
            found = point;
            break;
        }
    }
    mech->CurrentBattlePoint = found;
    if (!found) return;

    found->InComplete = true;
    MechSystem::Raise().WalkStop();
    MechData& data = MechSystem::Data();
    data.targetUnits.clear();
    if (auto units = UnitsSystem::Raise().FindNearUnits(found->transform().position(), found->Radius()))
        for (UnitObject* unit : *units)
            data.targetUnits.emplace_back(unit);
    for (const auto& ref : data.targetUnits)
        if (UnitObject* unit = ref.Get())
            if (platform::Animator* hangar = unit->HangarAnimController.Get()) // only a hangar's unit has one
                hangar->SetBool("Open", true);
    MechSystem::Raise().SetMechStatus(MechStatus::DetectEnemy);
}

} // namespace game
