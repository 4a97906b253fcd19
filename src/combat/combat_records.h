#pragma once
// The records that weapons, bullets and enemy units share with the mech, the cockpit and each
// other: each feature's system, settings, data and events, and for each kind of combat object its
// preset (tuning), its reference component (parts of its look) and its live state. The behaviour
// lives in weapon*, bullet* and unit* beside this file.
#include "audio/sound_feature.h"
#include "core/enums.h"
#include "core/events.h"
#include "core/system.h"
#include "platform/assets/template.h"

#include <cstdint>
#include <string>
#include <vector>

// Only referenced here: the users of these parts include their headers.
namespace platform {
class Animator;
class TrailRenderer;
} // namespace platform

namespace game {

// ---- Bullets ----

struct BulletPreset : platform::Asset {
    std::string Name;
    platform::AssetRef<platform::Asset> Icon;         // image
    platform::AssetRef<platform::Template> Template;  // root carries a BulletRef; the pool instantiates it
    platform::AssetRef<platform::Template> BulletOut; // spent casing (unused)
    platform::AssetRef<platform::Template> FxHit;
    platform::AssetRef<SoundPreset> SoundHit;
    platform::AssetRef<SoundPreset> SoundExplosion; // when this bullet destroys a unit
    float Scatter = 0;   // units: largest sideways and vertical offset of the launch point
    float SpeedFly = 10; // units per second
    float Damage = 10;   // health taken from a unit per damage event
    float Splash = 1;    // units: radius around the impact within which units are damaged
    float TimeLive = 2;  // seconds from launch
    static void Describe(platform::TypeBuilder<BulletPreset>& t);
};

// On the root of a bullet's look.
struct BulletRef : platform::Component {
    platform::Ref<platform::TrailRenderer> Trail; // cleared when the bullet returns to the pool
    static void Describe(platform::TypeBuilder<BulletRef>& t);
};

struct BulletObject : platform::Component {
    // What every frame reads and writes first, together with the preset's pointer: one cache line.
    bool IsActive = false;  // taken from the pool
    bool IsDestroy = false; // has hit; rests at its hit point until its lifetime ends
    float TimerLive = 0;    // seconds of lifetime left
    platform::AssetRef<BulletPreset> Preset;
    platform::Ref<BulletRef> Ref;
    platform::Vec3 hitPoint{};
    static void Describe(platform::TypeBuilder<BulletObject>& t);
};

struct BulletsSettings : platform::Asset {
    static void Describe(platform::TypeBuilder<BulletsSettings>&) {}
};

struct BulletsData {
    std::vector<platform::Ref<BulletObject>>
        ListActiveBullets; // in flight or resting after a hit, launch order
    static void Describe(platform::TypeBuilder<BulletsData>& t);
};

class BulletsSystem : public System<BulletsSystem, BulletsSettings, BulletsData, BulletsEvents> {
  public:
    static void Describe(platform::TypeBuilder<BulletsSystem>& t) { DescribeSystem(t); }
};

// ---- Weapons ----

struct WeaponPreset : platform::Asset {
    std::string Name;
    platform::AssetRef<platform::Asset> Icon;        // image
    platform::AssetRef<platform::Template> Template; // the weapon's look (weapons are placed, not made)
    float FireInterval = 0.2f;                       // seconds between shots
    float TimeStart = 2;                             // seconds of spin-up; 0 or less lights the flash at once
    float TimeStop = 2;                              // seconds of spin-down
    int32_t Ammo = 100;                              // shots in a full load
    // Nominal seconds of reload: the refill is Ammo / TimeReload shots per second in integer division
    // (30 / 4 refills 7 a second), so it must lie in 1..Ammo for a reload ever to finish.
    int32_t TimeReload = 4;
    platform::AssetRef<BulletPreset> Bullet;
    platform::AssetRef<SoundPreset> soundWeaponSet; // played when the cockpit selects this weapon
    platform::AssetRef<SoundPreset> soundFire;      // Loop: one continuous sound instead of one per shot
    platform::AssetRef<SoundPreset> soundFireStart; // optional
    platform::AssetRef<SoundPreset> soundFireStop;  // optional
    static void Describe(platform::TypeBuilder<WeaponPreset>& t);

    // Empty when the weapon can reload; otherwise "/field: expected …".
    std::string Problem() const;
};

// On the weapon's scene object: its parts.
struct WeaponRef : platform::Component {
    // bool "Fire", float "Action" (spin progress 0..1), trigger "Shoot".
    platform::Ref<platform::Animator> AnimController;
    platform::Ref<platform::Object> Flash;     // lit while spun up and firing
    platform::Ref<platform::Object> FirePoint; // bullets start here along its forward axis
    platform::Ref<platform::Object> BulletOutPoint;
    platform::Ref<platform::Object> BulletOutVector;
    static void Describe(platform::TypeBuilder<WeaponRef>& t);
};

// On the weapon's scene object: its live state.
struct WeaponObject : platform::Component {
    platform::AssetRef<WeaponPreset> Preset;
    platform::Ref<WeaponRef> Ref;
    platform::Ref<SoundObject> Sound; // the weapon's own source, made at creation
    bool IsActive = false;            // may fire in the current firing phase
    float StartTimer = 0;
    float StopTimer = 0;
    float AnimAction = 0; // spin progress: 0 at rest, 1 spun up
    float FireTimer = 0;  // seconds to the next shot
    bool IsSelected = false;
    bool IsReloading = false;
    float CurrentAmmo = 0; // shots left; grows continuously while reloading
    static void Describe(platform::TypeBuilder<WeaponObject>& t);
};

struct WeaponsSettings : platform::Asset {
    static void Describe(platform::TypeBuilder<WeaponsSettings>&) {}
};

struct WeaponsData {
    std::vector<platform::Ref<WeaponObject>> weapons; // every weapon of the mech, set in the scene
    static void Describe(platform::TypeBuilder<WeaponsData>& t);
};

class WeaponsSystem : public System<WeaponsSystem, WeaponsSettings, WeaponsData, WeaponsEvents> {
  public:
    static void Describe(platform::TypeBuilder<WeaponsSystem>& t) { DescribeSystem(t); }
};

// ---- Enemy units ----

struct UnitPreset : platform::Asset {
    std::string Name;
    platform::AssetRef<platform::Asset> Icon;         // image
    platform::AssetRef<platform::Template> Template;  // the unit's look (units are placed in levels)
    platform::AssetRef<platform::Template> FxDestroy; // destruction effect of units without a ragdoll
    VibrationEnum VibrationDestroy = VibrationEnum::None;
    platform::AssetRef<SoundPreset> SoundDestroy; // heard when a unit with a ragdoll falls
    float Health = 100;     // full health: the health bar's denominator
    float Damage = 5;       // done to the mech by one hit
    float FireDuration = 2; // seconds: mean length of a burst and of a pause
    float SpeedMove = 0;    // units per second towards the mech; 0 is a stationary unit
    platform::AssetRef<SoundPreset> SoundFire; // optional: a burst's gunfire, heard from the unit (loops)
    static void Describe(platform::TypeBuilder<UnitPreset>& t);

    // Empty when the health bar can be drawn; otherwise "/field: expected …".
    std::string Problem() const;
};

// On the unit: its parts. All optional ones are tested before use.
struct UnitRef : platform::Component {
    platform::Ref<platform::Object> Model;                      // the intact look
    platform::Ref<platform::Object> ModelTurret;                // optional: tracks the mech
    platform::Ref<platform::Object> ModelDestroy;               // the wreck, inactive until destruction
    platform::Ref<platform::Animator> AnimControllerWeaponLeft; // float "Active"; optional as a pair
    platform::Ref<platform::Animator> AnimControllerWeaponRight;
    platform::Ref<platform::Object> Weapon;     // optional firing effect, switched in bursts
    bool LookAtWeapon = true;                   // turn Weapon towards the mech
    platform::Ref<platform::Component> Ragdoll; // optional: the unit's Ragdoll (soldiers)
    platform::Ref<platform::Object> IdleState;  // optional as a pair with RunState
    platform::Ref<platform::Object> RunState;
    platform::Ref<platform::Object> ProgressHealth; // optional: its x scale shows the health fraction
    static void Describe(platform::TypeBuilder<UnitRef>& t);
};

// On the unit's scene object: its live state.
struct UnitObject : platform::Component {
    platform::AssetRef<UnitPreset> Preset;
    platform::Ref<UnitRef> Ref;
    platform::Ref<SoundObject> SoundDestroy;
    float Health = 0;                                       // starting value set on each unit in the level
    bool IsActive = false;                                  // set when a battle with this unit starts
    bool IsDie = false;                                     // never cleared once set
    float TimeFireWeapon = 0;                               // seconds to the next weapon switch
    platform::Ref<platform::Animator> HangarAnimController; // optional: bool "Open"
    platform::Ref<SoundObject> SoundFire;                   // the gunfire's source, made on the first burst
    static void Describe(platform::TypeBuilder<UnitObject>& t);
};

struct UnitsSettings : platform::Asset {
    float DistanceFail = 20; // units: a moving unit this close fails the battle
    static void Describe(platform::TypeBuilder<UnitsSettings>& t);
};

struct UnitsData {
    std::vector<platform::Ref<UnitObject>> listObjects;
    static void Describe(platform::TypeBuilder<UnitsData>& t);
};

class UnitsSystem : public System<UnitsSystem, UnitsSettings, UnitsData, UnitsEvents> {
  public:
    static void Describe(platform::TypeBuilder<UnitsSystem>& t) { DescribeSystem(t); }
};

// A battle starts for `targets`: each present unit becomes IsActive (the field's only writer) and one
// with an idle look swaps it for its running look. Stationary units too: a tower's crew is "running"
// once the battle is on. Run by the units' movement and by the battle-fail watch on Battle; a second
// run changes nothing.
void StartTargetsRunning(const std::vector<platform::Ref<UnitObject>>& targets);

// ---- The aim object (its system and behaviour are in aim*) ----

struct AimPreset : platform::Asset {
    std::string Name;
    platform::AssetRef<platform::Asset> Icon;        // image
    platform::AssetRef<platform::Template> Template; // root carries an AimRef (the aim object is placed)
    float AngleRangeMax = 10;
    float AngleOffsetY = -8; // degrees of pitch of Ref relative to the aim object; negative tilts up
    static void Describe(platform::TypeBuilder<AimPreset>& t);
};

struct AimRef : platform::Component {
    platform::Ref<platform::Object> AimPivot;       // origin and forward axis of the aim ray
    platform::Ref<platform::Object> AimTargetPoint; // where the weapons aim
    static void Describe(platform::TypeBuilder<AimRef>& t);
};

struct AimObject : platform::Component {
    platform::AssetRef<AimPreset> Preset;
    platform::Ref<AimRef> Ref;
    static void Describe(platform::TypeBuilder<AimObject>& t);
};

} // namespace game
