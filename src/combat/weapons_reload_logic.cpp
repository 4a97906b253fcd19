/*
 * Refills weapons flagged as reloading a little each late frame, then clears the flag and caps the
 * load once it reaches the preset's full count.
 */
#include "combat/weapons_reload_logic.h"

#include "cockpit/cockpit_records.h"
#include "mech/mech_feature.h"

namespace game {

int32_t RefillRate(const WeaponPreset& preset) {
    return preset.TimeReload > 0 ? preset.Ammo / preset.TimeReload : 0;
}

void WeaponsReloadLogic::OnLateFrame() {
    float dt = scene().time().deltaTime;
    for (auto& w : WeaponsSystem::Data().weapons) {
        WeaponObject* weapon = w.Get();
        if (!weapon || !weapon->IsReloading || !weapon->Preset) continue;
        const WeaponPreset& preset = *weapon->Preset;
        weapon->CurrentAmmo += dt * float(RefillRate(preset));
        if (weapon->CurrentAmmo < float(preset.Ammo)) continue;
        weapon->IsReloading = false;
        weapon->CurrentAmmo = float(preset.Ammo);
        // Raised after the flag and load are set, because handlers run synchronously and would
        // otherwise see a weapon still reloading.
        if (MechSystem::Data().CurrentWeapon.Get() == weapon) CockpitSystem::Raise().MarkWeapon(weapon, true);
    }
}

} // namespace game
