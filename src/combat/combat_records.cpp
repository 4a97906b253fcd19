/*
 * Registers the fields of the combat records under text names, with the limits and required marks
 * that belong to them, and holds the few checks and actions that need more than one field or a
 * strict bound. Each Describe pairs a name with a member, and the two Problem methods report a bad
 * value under that same name, so a renamed field must change in both places. StartTargetsRunning
 * is the one function here that changes live objects: it wakes a list of units for battle.
 */
#include "combat/combat_records.h"
#include "platform/anim/animator.h"
#include "platform/render/render_components.h"

namespace game {

void BulletPreset::Describe(platform::TypeBuilder<BulletPreset>& t) {
    t.Field("Name", &BulletPreset::Name);
    t.Field("Icon", &BulletPreset::Icon);
    // May be left unset: BulletAdd then makes a bullet with no look and an empty Ref.
    t.Field("Template", &BulletPreset::Template);
    t.Field("BulletOut", &BulletPreset::BulletOut);
    t.Field("FxHit", &BulletPreset::FxHit);
    t.Field("SoundHit", &BulletPreset::SoundHit);
    t.Field("SoundExplosion", &BulletPreset::SoundExplosion);
    t.Field("Scatter", &BulletPreset::Scatter).Range(0, 10);
    t.Field("SpeedFly", &BulletPreset::SpeedFly).Range(0, 10000);
    t.Field("Damage", &BulletPreset::Damage).Range(0, 1000000);
    t.Field("Splash", &BulletPreset::Splash).Range(0, 100);
    // GetBullet copies this into the bullet's TimerLive, so a changed value reaches a bullet the
    // next time it is taken and leaves those in flight alone.
    t.Field("TimeLive", &BulletPreset::TimeLive).Range(0, 60);
}

void BulletRef::Describe(platform::TypeBuilder<BulletRef>& t) {
    t.Field("Trail", &BulletRef::Trail);
}

void BulletObject::Describe(platform::TypeBuilder<BulletObject>& t) {
    t.Field("Preset", &BulletObject::Preset);
    t.Field("Ref", &BulletObject::Ref);
    // This is also the pool's test for a free bullet: GetBullet passes over a listed slot while
    // the flag is true.
    t.Field("IsActive", &BulletObject::IsActive);
    t.Field("IsDestroy", &BulletObject::IsDestroy);
    t.Field("TimerLive", &BulletObject::TimerLive);
    t.Field("hitPoint", &BulletObject::hitPoint);
}

void BulletsData::Describe(platform::TypeBuilder<BulletsData>& t) {
    t.Field("ListActiveBullets", &BulletsData::ListActiveBullets);
}

void WeaponPreset::Describe(platform::TypeBuilder<WeaponPreset>& t) {
    t.Field("Name", &WeaponPreset::Name);
    t.Field("Icon", &WeaponPreset::Icon);
    t.Field("Template", &WeaponPreset::Template);
    // The floor keeps the interval above zero; 0.01 seconds is a nominal 100 shots a second.
    t.Field("FireInterval", &WeaponPreset::FireInterval).Range(0.01, 60);
    t.Field("TimeStart", &WeaponPreset::TimeStart).Range(0, 60);
    t.Field("TimeStop", &WeaponPreset::TimeStop).Range(0, 60);
    t.Field("Ammo", &WeaponPreset::Ammo).Range(1, 100000);
    // These bounds are fixed numbers. The upper limit that depends on Ammo cannot be given here
    // and is checked in Problem.
    t.Field("TimeReload", &WeaponPreset::TimeReload).Range(1, 100000);
    t.Field("Bullet", &WeaponPreset::Bullet);
    t.Field("soundWeaponSet", &WeaponPreset::soundWeaponSet);
    t.Field("soundFire", &WeaponPreset::soundFire);
    t.Field("soundFireStart", &WeaponPreset::soundFireStart);
    t.Field("soundFireStop", &WeaponPreset::soundFireStop);
}

// Ammo is judged first because it is the upper limit for TimeReload: with Ammo at 0, no reload
// time could pass the second test. Only the first problem found is reported.
std::string WeaponPreset::Problem() const {
    // The refill rate is an integer division by TimeReload: 0 would divide by zero, and a value above
    // Ammo gives a rate of 0, a reload that never ends.
    if (Ammo < 1) return "/Ammo: expected at least 1 shot, found " + std::to_string(Ammo);
    // Ammo 30 with TimeReload 40 lies within both declared ranges, yet 30 / 40 is 0 in integers,
    // so it is refused here. TimeReload 30 still passes and refills 1 shot a second.
    if (TimeReload < 1 || TimeReload > Ammo)
        return "/TimeReload: expected a whole number of seconds from 1 to Ammo (" + std::to_string(Ammo) +
               "), found " + std::to_string(TimeReload);
    return {};
}

void WeaponRef::Describe(platform::TypeBuilder<WeaponRef>& t) {
    // Only the animator and the fire point are marked required in this record; code that uses the
    // other parts must allow for an empty reference.
    t.Field("AnimController", &WeaponRef::AnimController).Required();
    t.Field("Flash", &WeaponRef::Flash);
    t.Field("FirePoint", &WeaponRef::FirePoint).Required();
    t.Field("BulletOutPoint", &WeaponRef::BulletOutPoint);
    t.Field("BulletOutVector", &WeaponRef::BulletOutVector);
}

void WeaponObject::Describe(platform::TypeBuilder<WeaponObject>& t) {
    t.Field("Preset", &WeaponObject::Preset);
    t.Field("Ref", &WeaponObject::Ref);
    t.Field("Sound", &WeaponObject::Sound);
    t.Field("IsActive", &WeaponObject::IsActive);
    t.Field("StartTimer", &WeaponObject::StartTimer);
    t.Field("StopTimer", &WeaponObject::StopTimer);
    t.Field("AnimAction", &WeaponObject::AnimAction);
    t.Field("FireTimer", &WeaponObject::FireTimer);
    t.Field("IsSelected", &WeaponObject::IsSelected);
    t.Field("IsReloading", &WeaponObject::IsReloading);
    t.Field("CurrentAmmo", &WeaponObject::CurrentAmmo);
}

void WeaponsData::Describe(platform::TypeBuilder<WeaponsData>& t) {
    t.Field("weapons", &WeaponsData::weapons);
}

void UnitPreset::Describe(platform::TypeBuilder<UnitPreset>& t) {
    t.Field("Name", &UnitPreset::Name);
    t.Field("Icon", &UnitPreset::Icon);
    t.Field("Template", &UnitPreset::Template);
    t.Field("FxDestroy", &UnitPreset::FxDestroy);
    t.Field("VibrationDestroy", &UnitPreset::VibrationDestroy);
    t.Field("SoundDestroy", &UnitPreset::SoundDestroy);
    t.Field("Health", &UnitPreset::Health).Range(0, 1000000);
    t.Field("Damage", &UnitPreset::Damage).Range(0, 1000000);
    // Starts at 0.05 rather than 0, so that the mean burst and pause always have some length.
    t.Field("FireDuration", &UnitPreset::FireDuration).Range(0.05, 60);
    t.Field("SpeedMove", &UnitPreset::SpeedMove).Range(0, 100);
    t.Field("SoundFire", &UnitPreset::SoundFire);
}

// The declared range for Health starts at 0, but 0 cannot be a denominator, so this check is
// stricter. Written as a negated comparison, it also refuses NaN, which a plain Health <= 0 would
// let through.
std::string UnitPreset::Problem() const {
    // The health bar shows Health / Preset.Health.
    if (!(Health > 0)) return "/Health: expected full health above 0, found " + std::to_string(Health);
    return {};
}

void UnitRef::Describe(platform::TypeBuilder<UnitRef>& t) {
    t.Field("Model", &UnitRef::Model);
    t.Field("ModelTurret", &UnitRef::ModelTurret);
    t.Field("ModelDestroy", &UnitRef::ModelDestroy);
    t.Field("AnimControllerWeaponLeft", &UnitRef::AnimControllerWeaponLeft);
    t.Field("AnimControllerWeaponRight", &UnitRef::AnimControllerWeaponRight);
    t.Field("Weapon", &UnitRef::Weapon);
    t.Field("LookAtWeapon", &UnitRef::LookAtWeapon);
    t.Field("Ragdoll", &UnitRef::Ragdoll);
    t.Field("IdleState", &UnitRef::IdleState);
    t.Field("RunState", &UnitRef::RunState);
    t.Field("ProgressHealth", &UnitRef::ProgressHealth);
}

void UnitObject::Describe(platform::TypeBuilder<UnitObject>& t) {
    t.Field("Preset", &UnitObject::Preset).Required();
    t.Field("Ref", &UnitObject::Ref).Required();
    t.Field("SoundDestroy", &UnitObject::SoundDestroy);
    t.Field("Health", &UnitObject::Health).Range(0, 1000000);
    t.Field("IsActive", &UnitObject::IsActive);
    t.Field("IsDie", &UnitObject::IsDie);
    t.Field("TimeFireWeapon", &UnitObject::TimeFireWeapon);
    t.Field("HangarAnimController", &UnitObject::HangarAnimController);
    // This source is made during play, on the first burst, so it is registered as a runtime field,
    // unlike the references above.
    t.RuntimeField("SoundFire", &UnitObject::SoundFire);
}

void UnitsSettings::Describe(platform::TypeBuilder<UnitsSettings>& t) {
    t.Field("DistanceFail", &UnitsSettings::DistanceFail).Range(0, 10000);
}

// Takes each target on its own: an empty reference is skipped and the rest of the list still
// starts. An empty list does nothing.
void StartTargetsRunning(const std::vector<platform::Ref<UnitObject>>& targets) {
    for (const auto& ref : targets) {
        UnitObject* unit = ref.Get();
        if (!unit) continue;
        // Set before the parts are looked at, so a unit without a UnitRef still joins the battle.
        unit->IsActive = true;
        UnitRef* parts = unit->Ref.Get();
        // A missing UnitRef and a missing idle look both end up as null here, and either one skips
        // the swap.
        if (platform::Object* idle = parts ? parts->IdleState.Get() : nullptr) { // a soldier's; a vehicle has none
            idle->SetActive(false);
            // The running look is switched on only in place of an idle one. A unit with a RunState
            // but no IdleState keeps that object as it was.
            if (platform::Object* run = parts->RunState.Get()) run->SetActive(true);
        }
    }
}

void UnitsData::Describe(platform::TypeBuilder<UnitsData>& t) {
    t.Field("listObjects", &UnitsData::listObjects);
}

void AimPreset::Describe(platform::TypeBuilder<AimPreset>& t) {
    t.Field("Name", &AimPreset::Name);
    t.Field("Icon", &AimPreset::Icon);
    t.Field("Template", &AimPreset::Template);
    t.Field("AngleRangeMax", &AimPreset::AngleRangeMax).Range(0, 180);
    // The limits reach from straight up at -90 to straight down at 90, relative to the aim object.
    t.Field("AngleOffsetY", &AimPreset::AngleOffsetY).Range(-90, 90);
}

void AimRef::Describe(platform::TypeBuilder<AimRef>& t) {
    // The ray's origin and the point the weapons aim at are both marked required.
    t.Field("AimPivot", &AimRef::AimPivot).Required();
    t.Field("AimTargetPoint", &AimRef::AimTargetPoint).Required();
}

void AimObject::Describe(platform::TypeBuilder<AimObject>& t) {
    t.Field("Preset", &AimObject::Preset).Required();
    t.Field("Ref", &AimObject::Ref).Required();
}

} // namespace game
