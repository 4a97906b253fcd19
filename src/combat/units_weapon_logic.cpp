#include "combat/units_weapon_logic.h"

#include "core/tools.h"
#include "platform/anim/animator.h"
#include "platform/math/random.h"

namespace game {

void UnitsWeaponLogic::Describe(platform::TypeBuilder<UnitsWeaponLogic>& t) {
    t.RuntimeField("_isActive", &UnitsWeaponLogic::_isActive);
}

void UnitsWeaponLogic::OnCreate() {
    MechSystem::Events().MechStatusChanged.Subscribe(this, &UnitsWeaponLogic::MechStatusChanged);
}

void UnitsWeaponLogic::MechStatusChanged(MechStatus status) {
    // Any change ends a start still pending from a battle's first two seconds: a battle that is
    // over never opens fire afterwards, and a repeated Battle restarts the delay instead of adding
    // a second start.
    StopAllRoutines();
    switch (status) {
    case MechStatus::None:
    case MechStatus::BattleComplete:
    case MechStatus::BattleFail:
        _isActive = false;
        SilenceAll();
        break;
    case MechStatus::Battle:
        StartRoutine(StartFire()); // the targets were set running by the units' movement
        break;
    default:
        break;
    }
}

platform::Routine UnitsWeaponLogic::StartFire() {
    co_await platform::Wait(FireDelay);
    _isActive = true;
}

void UnitsWeaponLogic::OnLateFrame() {
    if (!_isActive) return;
    MechObject* mech = MechSystem::Data().MechObject.Get();
    if (!mech) return; // no mech in this scene
    platform::Vec3 mechPosition = mech->transform().position();
    float dt = scene().time().deltaTime;
    for (const auto& ref : MechSystem::Data().targetUnits)
        if (UnitObject* unit = ref.Get()) UpdateUnit(*unit, mechPosition, dt);
}

void UnitsWeaponLogic::UpdateUnit(UnitObject& unit, platform::Vec3 mechPosition, float dt) {
    UnitRef* parts = unit.Ref.Get();
    platform::Object* weapon = parts ? parts->Weapon.Get() : nullptr;
    if (!weapon) return; // a unit may carry no gun: nothing to aim, nothing to say
    if (unit.IsDie) {
        if (weapon->activeSelf()) SoundBurst(unit, *weapon, false);
        weapon->SetActive(false);
        return;
    }
    if (platform::Object* turret = parts->ModelTurret.Get()) // a vehicle's; a soldier turns whole
        turret->transform().LookAt(mechPosition);
    if (parts->LookAtWeapon) weapon->transform().LookAt(mechPosition + platform::Vec3(0, AimHeight, 0));

    unit.TimeFireWeapon -= dt;
    if (unit.TimeFireWeapon > 0) return;
    float duration = unit.Preset ? unit.Preset->FireDuration : 0;
    unit.TimeFireWeapon = platform::Random::Range(0.5f * duration, 1.5f * duration);

    bool firing = !weapon->activeSelf();
    weapon->SetActive(firing);
    SoundBurst(unit, *weapon, firing);
    // A hit is decided when a burst ends, never when it starts: one time in two (a whole number
    // drawn from {0, 1}, 0 hits).
    if (!firing && platform::Random::Range(0, 2) == 0) {
        MechSystem::Raise().MechHit(unit.transform().position());
        MechSystem::Raise().MechDamage(unit.Preset ? unit.Preset->Damage : 0);
    }
    if (platform::Animator* left = parts->AnimControllerWeaponLeft.Get()) { // a gun may have no barrels to spin
        left->SetFloat("Active", firing ? 1.0f : 0.0f);
        if (platform::Animator* right = parts->AnimControllerWeaponRight.Get())
            right->SetFloat("Active", firing ? 1.0f : 0.0f);
    }
}

void UnitsWeaponLogic::SoundBurst(UnitObject& unit, const platform::Object& weapon, bool firing) {
    SoundObject* sound = unit.SoundFire.Get();
    if (!firing) {
        if (sound) SoundSystem::Raise().StopSound(sound);
        return;
    }
    const SoundPreset* preset = unit.Preset ? unit.Preset->SoundFire.get() : nullptr;
    if (!preset) return; // a unit may fire without a sound
    if (!sound) {
        // On the unit, not on its gun: the gun object is switched off between bursts.
        sound = Tools::AddObject<SoundObject>(&unit.object());
        sound->object().SetName("Sound Fire");
        sound->audioSource = sound->object().AddComponent<platform::AudioSource>();
        unit.SoundFire = sound;
    }
    PlaceInWorld(*sound, weapon.transform().position());
    SoundSystem::Raise().PlaySound(sound, preset);
}

void UnitsWeaponLogic::SilenceAll() {
    for (const auto& ref : MechSystem::Data().targetUnits)
        if (UnitObject* unit = ref.Get())
            if (SoundObject* sound = unit->SoundFire.Get()) // a unit may fire unheard
                SoundSystem::Raise().StopSound(sound);
}

} // namespace game
