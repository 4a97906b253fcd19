#pragma once
// Every feature's events record. They all exist from the start, so any part of the game can raise
// or subscribe to any event before the feature that handles it is present. Argument conventions:
// scene components and objects by pointer (valid for the call), assets by const pointer, points as
// Vec3.
#include "core/enums.h"
#include "core/event.h"
#include "core/record.h"
#include "platform/math/math.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class Object;
class Transform;
} // namespace platform

namespace game {

struct SoundObject;
struct SoundPreset;
struct WeaponObject;
struct WeaponRef;
struct BulletObject;
struct BulletPreset;
struct UnitObject;
struct CockpitWeaponRef;
struct PathComponent;
struct HeroComponent;
struct EnemyObject;

struct GameEvents {
    Event<> GameInit{"GameEvents.GameInit"};
    Event<> GameReady{"GameEvents.GameReady"};
    Event<> GameStartPage{"GameEvents.GameStartPage"};
    Event<> GameLevelStart{"GameEvents.GameLevelStart"};
    Event<> GameLevelReady{"GameEvents.GameLevelReady"};
    Event<> GameLevelLoad{"GameEvents.GameLevelLoad"};
    // The pause panel stopped game time (GameSpeed 0) and started it again.
    Event<> GamePause{"GameEvents.GamePause"};
    Event<> GameResume{"GameEvents.GameResume"};
};

struct LevelEvents {};

// The loaded record, or nullptr when there is none (missing, empty or unreadable).
using LoadCallback = std::function<void(const AnyRecord*)>;

struct StoreEvents {
    Event<> LoadStoreData{"StoreEvents.LoadStoreData"};
    Event<> SaveStoreData{"StoreEvents.SaveStoreData"};
    Event<AnyRecord, std::string, LoadCallback> LoadDataByType{"StoreEvents.LoadDataByType"};
    Event<AnyRecord, std::string, std::function<void()>> SaveDataByType{"StoreEvents.SaveDataByType"};
    Event<> StoreDataLoaded{"StoreEvents.StoreDataLoaded"};
    Event<> StoreDataSaved{"StoreEvents.StoreDataSaved"};
};

struct SoundEvents {
    Event<float> SoundValue{"SoundEvents.SoundValue"};
    Event<SoundObject*, const SoundPreset*> PlaySound{"SoundEvents.PlaySound"};
    Event<const SoundPreset*> PlaySoundPreset{"SoundEvents.PlaySoundPreset"};
    Event<SoundObject*, float> PlaySoundDelay{"SoundEvents.PlaySoundDelay"};
    Event<SoundObject*, float, int> PlaySoundDelayIndex{"SoundEvents.PlaySoundDelayIndex"};
    Event<SoundObject*> PlaySoundLoop{"SoundEvents.PlaySoundLoop"};
    Event<SoundObject*, float> PlaySoundLoopDelay{"SoundEvents.PlaySoundLoopDelay"};
    Event<SoundObject*> StopSound{"SoundEvents.StopSound"};
    Event<const SoundPreset*> StopSoundPreset{"SoundEvents.StopSoundPreset"};
    // A preset heard from a point of the world (an explosion, an impact): panned and attenuated.
    Event<const SoundPreset*, platform::Vec3> PlaySoundPresetAt{"SoundEvents.PlaySoundPresetAt"};
    // The music track to crossfade to (a looping preset); null fades the music out.
    Event<const SoundPreset*> PlayMusic{"SoundEvents.PlayMusic"};
    Event<SoundObject*> StopSoundLoop{"SoundEvents.StopSoundLoop"};
};

struct VibrationEvents {
    Event<> VibrationOn{"VibrationEvents.VibrationOn"};
    Event<> VibrationOff{"VibrationEvents.VibrationOff"};
    Event<VibrationEnum> VibrationPlay{"VibrationEvents.VibrationPlay"};
    Event<VibrationEnum, float> VibrationPlayDelay{"VibrationEvents.VibrationPlayDelay"};
};

struct MechEvents {
    Event<> StartMechLogic{"MechEvents.StartMechLogic"};
    Event<MechStatus> SetMechStatus{"MechEvents.SetMechStatus"};
    Event<MechStatus> MechStatusChanged{"MechEvents.MechStatusChanged"};
    Event<> WalkStart{"MechEvents.WalkStart"};
    Event<> WalkStop{"MechEvents.WalkStop"};
    Event<> GotoNextPathPoint{"MechEvents.GotoNextPathPoint"};
    Event<> FinishPathPoint{"MechEvents.FinishPathPoint"};
    Event<float> MechDamage{"MechEvents.MechDamage"};
    // Raised just before the MechDamage of the same shot, with the firing unit's position: the
    // cockpit shows the side it came from.
    Event<platform::Vec3> MechHit{"MechEvents.MechHit"};
    // Raised just before a BattleFail request, with the rule that lost the battle.
    Event<BattleFailCause> BattleFailBy{"MechEvents.BattleFailBy"};
};

struct WeaponsEvents {
    Event<WeaponObject*> Fire{"WeaponsEvents.Fire"};
    Event<WeaponObject*> FireOn{"WeaponsEvents.FireOn"};
    Event<WeaponObject*> FireOff{"WeaponsEvents.FireOff"};
    Event<WeaponObject*> FireStart{"WeaponsEvents.FireStart"};
    Event<WeaponObject*> FireStop{"WeaponsEvents.FireStop"};
};

struct BulletsEvents {
    Event<const BulletPreset*, WeaponRef*> Fire{"BulletsEvents.Fire"};
    Query<BulletObject*(const BulletPreset*)> GetBullet{"BulletsEvents.GetBullet"};
    Query<BulletObject*(BulletObject*)> RemoveBullet{"BulletsEvents.RemoveBullet"};
};

struct UnitsEvents {
    Event<UnitObject*, BulletObject*> UnitDamage{"UnitsEvents.UnitDamage"};
    Event<UnitObject*> UnitDie{"UnitsEvents.UnitDie"};
    // A living unit lost health to a bullet (after UnitDie when the hit killed it): the hit marker.
    Event<UnitObject*> UnitHit{"UnitsEvents.UnitHit"};
    Query<std::vector<UnitObject*>(platform::Vec3, float)> FindNearUnits{"UnitsEvents.FindNearUnits"};
};

struct CockpitEvents {
    Event<CockpitWeaponRef*> SetWeapon{"CockpitEvents.SetWeapon"};
    Event<> ChangeModelWeapon{"CockpitEvents.ChangeModelWeapon"};
    // Moves only a weapon's selection mark, with no change animation or sound: a weapon running dry
    // loses it, a reload ending on the current weapon gets it back, a new level marks the current
    // weapon. Untraced: the trace already shows what asks for it (SetWeapon, the reloads, the level).
    Event<WeaponObject*, bool> MarkWeapon{nullptr};
};

// The six screens share one shape: a request to show and one to hide.
#define IRONSTRIDE_SCREEN_EVENTS(Record)                                                                   \
    struct Record {                                                                                        \
        Event<> Show{#Record ".Show"};                                                                     \
        Event<> Hide{#Record ".Hide"};                                                                     \
    }
IRONSTRIDE_SCREEN_EVENTS(CockpitUIEvents);
IRONSTRIDE_SCREEN_EVENTS(SetupUIEvents);
IRONSTRIDE_SCREEN_EVENTS(LevelStartUIEvents);
IRONSTRIDE_SCREEN_EVENTS(LevelProgressUIEvents);
IRONSTRIDE_SCREEN_EVENTS(LevelCompleteUIEvents);
IRONSTRIDE_SCREEN_EVENTS(LevelFailUIEvents);
#undef IRONSTRIDE_SCREEN_EVENTS

struct UI2Events {
    Event<platform::Object*> ShowView{"UI2Events.ShowView"};
    Event<platform::Object*> HideView{"UI2Events.HideView"};
};

struct UIEvents {};
struct AimEvents {};
struct JoystickEvents {};
struct LightEvents {};
struct ItemsEvents {};
struct EmptyEvents {};

struct CameraEvents {
    Event<> OnInit{"CameraEvents.OnInit"};
    Event<platform::Transform*> SetTargetObject{"CameraEvents.SetTargetObject"};
};

struct PathEvents {
    Query<PathComponent*(platform::Vec3, platform::Vec3)> GetPathFromNavMesh{"PathEvents.GetPathFromNavMesh"};
    Query<PathComponent*(std::vector<platform::Vec3>)> GetPathFromArray{"PathEvents.GetPathFromArray"};
    Event<PathComponent*> PathDrawLine{"PathEvents.PathDrawLine"};
};

struct HeroEvents {
    Event<platform::Vec3> TouchPointOnMap{"HeroEvents.TouchPointOnMap"};
    Event<EnemyObject*> SetTargetEnemy{"HeroEvents.SetTargetEnemy"};
    Event<platform::Vec3> SetTargetMove{"HeroEvents.SetTargetMove"};
    Event<HeroState> SetState{"HeroEvents.SetState"};
    Event<HeroComponent*> StateChanged{"HeroEvents.StateChanged"};
};

struct EnemiesEvents {
    Event<EnemyObject*, EnemyState> SetState{"EnemiesEvents.SetState"};
    // The guard, its new state, its previous state.
    Event<EnemyObject*, EnemyState, EnemyState> StateChanged{"EnemiesEvents.StateChanged"};
};

} // namespace game
