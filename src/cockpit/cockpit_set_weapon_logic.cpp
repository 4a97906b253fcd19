/*
 * Moves the weapon selection in two stages joined by the interior's animation. SetWeapon changes
 * MechData::CurrentWeapon and the marks at once and sets the trigger; ChangeModelWeapon runs
 * later, on the clip's event, and reads CurrentWeapon again to decide which models show. The
 * selection must therefore be stored before the swap event arrives.
 */
#include "cockpit/cockpit_set_weapon_logic.h"

#include "combat/combat_records.h"
#include "mech/mech_feature.h"
#include "platform/anim/animator.h"

namespace game {

void CockpitSetWeaponLogic::Describe(platform::TypeBuilder<CockpitSetWeaponLogic>& t) {
    t.RuntimeField("_currentCockpitWeaponRef", &CockpitSetWeaponLogic::_currentCockpitWeaponRef);
}

void CockpitSetWeaponLogic::OnCreate() {
    // The scene's first weapon gets its selection mark (the panel highlight reads it).
    Select(MechSystem::Data().CurrentWeapon.Get());
    const CockpitEvents& e = CockpitSystem::Events();
    e.SetWeapon.Subscribe(this, &CockpitSetWeaponLogic::SetWeapon);
    e.ChangeModelWeapon.Subscribe(this, &CockpitSetWeaponLogic::ChangeModelWeapon);
    e.MarkWeapon.Subscribe(this, &CockpitSetWeaponLogic::MarkWeapon);
}

void CockpitSetWeaponLogic::MarkWeapon(WeaponObject* weapon, bool selected) {
    if (weapon) weapon->IsSelected = selected;
}

// The old mark is cleared before the new one is set, so choosing the current weapon again leaves
// it marked; the reverse order would unmark it. Null leaves no current weapon.
void CockpitSetWeaponLogic::Select(WeaponObject* weapon) {
    MechData& data = MechSystem::Data();
    if (WeaponObject* old = data.CurrentWeapon.Get()) old->IsSelected = false; // none before the first choice
    data.CurrentWeapon = weapon;
    if (weapon) weapon->IsSelected = true;
}

// A null panel, or one without a weapon, clears the selection but still plays the animation; the
// sound is then raised with null, which the sound feature skips.
void CockpitSetWeaponLogic::SetWeapon(CockpitWeaponRef* panel) {
    WeaponObject* weapon = panel ? panel->Weapon.Get() : nullptr;
    Select(weapon);
    CockpitObject* cockpit = CockpitSystem::Data().CurrentCockpit.Get();
    CockpitRef* inner = cockpit ? cockpit->RefInner.Get() : nullptr;
    // No cockpit in this scene, or one without its interior or animator (both logged by the cockpit).
    if (platform::Animator* animator = inner ? inner->AnimController.Get() : nullptr)
        animator->SetTrigger("Change weapon");
    const WeaponPreset* preset = weapon ? weapon->Preset.get() : nullptr;
    SoundSystem::Raise().PlaySoundPreset(preset ? preset->soundWeaponSet.get() : nullptr);
}

void CockpitSetWeaponLogic::ChangeModelWeapon() {
    WeaponObject* current = MechSystem::Data().CurrentWeapon.Get();
    // Presets are compared, not weapons, so both guns of a pair match.
    const WeaponPreset* kind = current ? current->Preset.get() : nullptr;
    for (const platform::Ref<WeaponObject>& ref : WeaponsSystem::Data().weapons)
        if (WeaponObject* weapon = ref.Get()) weapon->object().SetActive(weapon->Preset.get() == kind);
}

} // namespace game
