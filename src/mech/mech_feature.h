#pragma once
// The player's mech: its records. The status machine and level placement are in mech_logic.h,
// walking in mech_move_logic.h, battle points in mech_detect_enemy_logic.h and mech_battle_logic.h,
// damage and the lost battle in mech_damage_logic.h and mech_battle_fail_logic.h.
#include "audio/sound_feature.h"
#include "cockpit/cockpit_records.h"
#include "combat/combat_records.h"
#include "core/events.h"
#include "core/level_feature.h"
#include "core/system.h"

#include <string>
#include <vector>

namespace platform {
class Animator; // only referenced here
} // namespace platform

namespace game {

struct MechPreset : platform::Asset {
    std::string Name;
    platform::AssetRef<platform::Asset> Icon;             // image
    platform::AssetRef<platform::Template> TemplateModel; // root carries a MechRef
    platform::AssetRef<SoundPreset> FootStep;             // played by the walking animation's step events
    platform::AssetRef<SoundPreset> CockpitRotate;
    float Health = 100;   // full health
    float SpeedMove = 10; // walking speed setting; the mech covers 3x this in units per second
    static void Describe(platform::TypeBuilder<MechPreset>& t);
};

// On the mech's model.
struct MechRef : platform::Component {
    platform::Ref<platform::Animator> AnimController; // float "Speed": the walking speed setting
    platform::Ref<platform::Object> Legs;
    platform::Ref<platform::Object> CockpitRoot;
    static void Describe(platform::TypeBuilder<MechRef>& t);
};

struct MechObject : platform::Component {
    platform::AssetRef<MechPreset> Preset;
    platform::Ref<MechRef> Ref;
    platform::Ref<game::CockpitObject> CockpitObject; // set in the scene
    game::MechStatus MechStatus = game::MechStatus::None; // written only by MechLogic
    float Health = 0;
    float CurrentSpeed = 0;                              // SpeedMove while the walk control is held, else 0
    platform::Ref<LevelPointMoveRef> CurrentTargetPoint; // absent once the route is exhausted
    platform::Ref<LevelPointBattleRef> CurrentBattlePoint;
    static void Describe(platform::TypeBuilder<MechObject>& t);
};

struct MechSettings : platform::Asset {
    platform::AssetRef<SoundPreset> WarEnvironment; // the battle ambience
    static void Describe(platform::TypeBuilder<MechSettings>& t);
};

struct MechData {
    platform::Ref<game::MechObject> MechObject; // set in the scene; logic components cache it at creation
    platform::Ref<WeaponObject> CurrentWeapon;  // the selected weapon; its first value is set in the scene
    platform::Ref<platform::Object> TemplateLevel;
    platform::Ref<platform::Object> CurrentLevel;
    platform::Ref<LevelPointMoveRef> StartPointMove; // start point of the level now placed
    std::vector<platform::Ref<UnitObject>> targetUnits; // the units of the battle point detected last
    static void Describe(platform::TypeBuilder<MechData>& t);
};

class MechSystem : public System<MechSystem, MechSettings, MechData, MechEvents> {
  public:
    static void Describe(platform::TypeBuilder<MechSystem>& t) { DescribeSystem(t); }
};

} // namespace game
