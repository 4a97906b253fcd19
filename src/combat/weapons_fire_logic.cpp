#include "combat/weapons_fire_logic.h"

#include "cockpit/cockpit_records.h"
#include "combat/joystick_feature.h"
#include "core/game_feature.h"
#include "mech/mech_feature.h"
#include "platform/anim/animator.h"
#include "platform/app/optional_reference.h"

#include <algorithm>

namespace game {

void WeaponsFireLogic::Describe(platform::TypeBuilder<WeaponsFireLogic>& t) {
    t.RuntimeField("_shooting", &WeaponsFireLogic::_shooting);
}

namespace {

platform::Animator* AnimatorOf(const WeaponObject& weapon) {
    WeaponRef* ref = weapon.Ref.Get();
    return ref ? ref->AnimController.Get() : nullptr;
}

// The muzzle flash and the bool "Fire" always change together.
// Every weapon the content places has its Ref and Preset; one made without them fires unseen.
void SetFiring(WeaponObject& weapon, bool firing) {
    if (WeaponRef* ref = weapon.Ref.Get())
        if (platform::Object* flash = ref->Flash.Get(); platform::Present(flash, ref, "Flash"))
            flash->SetActive(firing);
    if (platform::Animator* animator = AnimatorOf(weapon)) animator->SetBool("Fire", firing);
}

void SetAction(WeaponObject& weapon, float action) {
    if (platform::Animator* animator = AnimatorOf(weapon)) animator->SetFloat("Action", action);
}

bool MayFire() {
    if (!JoystickSystem::Data().mousePressed) return false;
    const MechData& mech = MechSystem::Data();
    const WeaponObject* current = mech.CurrentWeapon.Get();
    // With nothing selected there is nothing to pull the trigger of.
    if (!current || current->IsReloading) return false;
    const MechObject* mechObject = mech.MechObject.Get();
    return mechObject && mechObject->MechStatus == MechStatus::Battle;
}

} // namespace

void WeaponsFireLogic::OnCreate() {
    ResetWeapons();
    GameSystem::Events().GameLevelReady.Subscribe(this, &WeaponsFireLogic::GameLevelReady);
}

// Every level starts with full, spun-down guns: a replay after a fight must not begin with an
// empty, reloading gun or a spin-up half done. The selection itself is kept.
void WeaponsFireLogic::GameLevelReady() {
    // A phase under way ends quietly: its loops stop, no spin-down is heard over the load, and the
    // trigger still held starts a fresh phase.
    if (_shooting) {
        _shooting = false;
        for (auto& w : WeaponsSystem::Data().weapons)
            if (WeaponObject* weapon = w.Get()) WeaponsSystem::Raise().FireOff(weapon); // gone with its mech
    }
    ResetWeapons();
    const WeaponObject* current = MechSystem::Data().CurrentWeapon.Get();
    for (auto& w : WeaponsSystem::Data().weapons)
        if (WeaponObject* weapon = w.Get()) {
            weapon->IsReloading = false;
            weapon->FireTimer = 0;
            CockpitSystem::Raise().MarkWeapon(weapon, weapon == current);
            SetAction(*weapon, 0);
        }
}

void WeaponsFireLogic::ResetWeapons() {
    for (auto& w : WeaponsSystem::Data().weapons) {
        WeaponObject* weapon = w.Get();
        if (!weapon) continue;
        weapon->AnimAction = 0;
        weapon->IsActive = false;
        SetFiring(*weapon, false);
        weapon->CurrentAmmo = weapon->Preset ? float(weapon->Preset->Ammo) : 0;
    }
}

void WeaponsFireLogic::CheckShooting() {
    bool mayFire = MayFire();
    WeaponsEvents& events = WeaponsSystem::Raise();
    if (mayFire && !_shooting) {
        _shooting = true;
        // Put-away weapons join the phase too: the cockpit may bring them out while it lasts.
        for (auto& w : WeaponsSystem::Data().weapons) {
            WeaponObject* weapon = w.Get();
            if (!weapon) continue;
            weapon->IsActive = true;
            events.FireStart.Raise(weapon);
        }
    }
    if (!mayFire && _shooting) {
        _shooting = false;
        for (auto& w : WeaponsSystem::Data().weapons) {
            WeaponObject* weapon = w.Get();
            if (!weapon) continue;
            weapon->IsActive = false;
            events.FireOff.Raise(weapon);
            events.FireStop.Raise(weapon);
        }
    }
}

bool WeaponsFireLogic::StartStopAnimation(WeaponObject& weapon) {
    const WeaponPreset& preset = *weapon.Preset;
    float dt = scene().time().deltaTime;
    if (_shooting) {
        if (weapon.AnimAction >= 1) return false;
        if (preset.TimeStart > 0) {
            weapon.AnimAction += dt / preset.TimeStart;
            if (weapon.AnimAction < 1) {
                SetAction(weapon, weapon.AnimAction);
                return true;
            }
        }
        // Spun up: this frame lights the flash; the first shot comes in a later frame.
        weapon.AnimAction = 1;
        SetFiring(weapon, true);
        WeaponsSystem::Raise().FireOn(&weapon);
        SetAction(weapon, 1);
        return true;
    }
    if (weapon.AnimAction <= 0) return false;
    SetFiring(weapon, false);
    if (preset.TimeStop > 0)
        weapon.AnimAction = std::max(0.0f, weapon.AnimAction - dt / preset.TimeStop);
    else
        weapon.AnimAction = 0;
    SetAction(weapon, weapon.AnimAction);
    return true;
}

void WeaponsFireLogic::RunDry(WeaponObject& weapon) {
    CockpitSystem::Raise().MarkWeapon(&weapon, false);
    weapon.IsReloading = true;
    const CockpitObject* cockpit = CockpitSystem::Data().CurrentCockpit.Get();
    const CockpitRef* inner = cockpit ? cockpit->RefInner.Get() : nullptr;
    if (!cockpit || !platform::Present(inner, cockpit, "RefInner")) return;
    const auto& panels = inner->WeaponRefs;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const CockpitWeaponRef* panel = panels[i].Get();
        if (!panel || panel->Weapon.Get() != &weapon) continue;
        CockpitWeaponRef* next = panels[(i + 1) % panels.size()].Get();
        const WeaponObject* nextWeapon = next ? next->Weapon.Get() : nullptr;
        if (nextWeapon && !nextWeapon->IsReloading) CockpitSystem::Raise().SetWeapon(next);
        return;
    }
}

void WeaponsFireLogic::OnLateFrame() {
    CheckShooting();
    float dt = scene().time().deltaTime;
    for (auto& w : WeaponsSystem::Data().weapons) {
        WeaponObject* weapon = w.Get();
        if (!weapon || !weapon->Preset || !weapon->object().activeInHierarchy()) continue;
        if (StartStopAnimation(*weapon)) continue;
        if (weapon->CurrentAmmo <= 0) weapon->IsActive = false;
        // An emptied weapon stays out until the cockpit's change animation puts it away, and the
        // firing phase goes on with the next weapon: what its reload has refilled meanwhile must not
        // fire (nor run it dry again and ask for a second change).
        if (!weapon->IsActive || weapon->IsReloading) continue;
        weapon->FireTimer -= dt;
        if (weapon->FireTimer > 0) continue;

        const WeaponPreset& preset = *weapon->Preset;
        weapon->FireTimer = preset.FireInterval;
        weapon->CurrentAmmo -= 1;
        if (weapon->CurrentAmmo <= 0) {
            // The tick that empties the load reloads instead of firing, so a load of Ammo gives
            // Ammo - 1 bullets; later weapons wait for the next frame.
            RunDry(*weapon);
            break;
        }
        WeaponRef* ref = weapon->Ref.Get();
        BulletsSystem::Raise().Fire(preset.Bullet.get(), ref);
        const SoundPreset* sound = preset.soundFire.get();
        if (sound && !sound->Loop) {
            if (platform::Animator* animator = AnimatorOf(*weapon)) animator->SetTrigger("Shoot");
            SoundSystem::Raise().PlaySoundPreset(sound);
        }
    }
}

} // namespace game
