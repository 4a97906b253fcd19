/*
 * Applies status requests to the mech and runs the level sequence. StartMechLogic swaps the placed
 * level, moves the mech to its start point, announces the level and then requests MoveMode through
 * the same SetMechStatus event that other logic raises. The shared state is in MechData and
 * LevelData, so the next load finds the level to remove there.
 */
#include "mech/mech_logic.h"

#include "core/game_feature.h"
#include "core/tools.h"
#include "platform/app/log.h"

namespace game {

void MechLogic::OnCreate() {
    const MechEvents& e = MechSystem::Events();
    e.StartMechLogic.Subscribe(this, &MechLogic::StartMechLogic);
    // Reaching the end of a path runs the same sequence as the first start; the level number read
    // there decides which level comes next.
    e.FinishPathPoint.Subscribe(this, &MechLogic::StartMechLogic);
    e.SetMechStatus.Subscribe(this, &MechLogic::SetMechStatus);
}

void MechLogic::SetMechStatus(MechStatus status) {
    if (MechObject* mech = MechSystem::Data().MechObject.Get()) mech->MechStatus = status; // none before the first level
    // Raised after the status is stored, so a listener that reads the mech sees the new value. It
    // is raised even when there is no mech.
    MechSystem::Raise().MechStatusChanged(status);
    const SoundPreset* ambience = MechSystem::Settings().WarEnvironment.get();
    switch (status) {
    case MechStatus::Battle:
        SoundSystem::Raise().PlaySoundPreset(ambience);
        break;
    case MechStatus::None:
    case MechStatus::BattleComplete:
    case MechStatus::BattleFail:
        SoundSystem::Raise().StopSoundPreset(ambience);
        break;
    // Other statuses leave the ambience as it is.
    default:
        break;
    }
}

void MechLogic::StartMechLogic() {
    MechData& mechData = MechSystem::Data();
    LevelData& levelData = LevelSystem::Data();
    const LevelSettings& levelSettings = LevelSystem::Settings();
    MechObject* mech = mechData.MechObject.Get();
    if (mech && mech->Preset) mech->Health = mech->Preset->Health;

    // The old level stays in the scene (and in queries) until the end of this frame.
    if (LevelObject* old = levelData.CurrentLevel.Get()) scene().Destroy(&old->object()); // none the first time

    int index =
        GetLevelIndex(levelData.levelNumber, int(levelSettings.LevelRefs.size()), levelData.levelLoop);
    // An empty level list ends up here too. The old level is already marked for destruction by
    // now, and neither GameLevelReady nor MoveMode is raised.
    if (index < 0 || index >= int(levelSettings.LevelRefs.size()) ||
        !levelSettings.LevelRefs[size_t(index)]) {
        platform::log::Error("LevelSettings: no level template for level number " +
                             std::to_string(levelData.levelNumber));
        return;
    }
    platform::Object* placed =
        Tools::AddObject(*levelSettings.LevelRefs[size_t(index)], GameSystem::Data().RootGame.Get(), false);
    LevelObject* level = placed ? placed->GetComponent<LevelObject>() : nullptr;
    levelData.CurrentLevel = level;
    // Stays null if nothing was placed, or if the placed object has no LevelObject or no start
    // point; the mech then keeps its position.
    LevelPointMoveRef* start = level ? level->StartPoint.Get() : nullptr;
    mechData.StartPointMove = start;
    if (mech && start) {
        mech->transform().SetPositionAndRotation(start->transform().position(),
                                                 start->transform().rotation());
        // The mech already stands on the start point, so its first target is the one after it.
        mech->CurrentTargetPoint = start->NextPoint;
    }
    // Raised before MoveMode, because battle-point detection collects the new level's points on
    // this event and searches them only in MoveMode.
    GameSystem::Raise().GameLevelReady();
    MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
}

} // namespace game
