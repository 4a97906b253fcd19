#include "combat/weapons_sound_logic.h"

#include "core/tools.h"
#include "platform/audio/audio_components.h"

namespace game {

void WeaponsSoundLogic::OnCreate() {
    for (auto& w : WeaponsSystem::Data().weapons) {
        WeaponObject* weapon = w.Get();
        if (!weapon) continue;
        auto* sound = Tools::AddObject<SoundObject>(&weapon->object());
        sound->object().SetName("Sound");
        if (weapon->Preset) sound->Preset = weapon->Preset->soundFire;
        sound->audioSource = sound->object().AddComponent<platform::AudioSource>();
        weapon->Sound = sound;
    }
    const WeaponsEvents& e = WeaponsSystem::Events();
    e.FireStart.Subscribe(this, &WeaponsSoundLogic::FireStart);
    e.FireOn.Subscribe(this, &WeaponsSoundLogic::FireOn);
    e.FireOff.Subscribe(this, &WeaponsSoundLogic::FireOff);
    e.FireStop.Subscribe(this, &WeaponsSoundLogic::FireStop);
}

namespace {
// Every weapon hears a firing phase start and end, the put-away ones too (the cockpit may bring
// them out meanwhile); only a weapon that is out is heard spinning up or down.
void Play(WeaponObject& weapon, const platform::AssetRef<SoundPreset>& preset) {
    if (preset && weapon.object().activeInHierarchy())
        SoundSystem::Raise().PlaySound(weapon.Sound.Get(), preset.get());
}
} // namespace

void WeaponsSoundLogic::FireStart(WeaponObject* weapon) {
    if (weapon && weapon->Preset) Play(*weapon, weapon->Preset->soundFireStart);
}

void WeaponsSoundLogic::FireOn(WeaponObject* weapon) {
    if (weapon && weapon->Preset) Play(*weapon, weapon->Preset->soundFire);
}

void WeaponsSoundLogic::FireOff(WeaponObject* weapon) {
    if (weapon) SoundSystem::Raise().StopSound(weapon->Sound.Get());
}

void WeaponsSoundLogic::FireStop(WeaponObject* weapon) {
    if (weapon && weapon->Preset) Play(*weapon, weapon->Preset->soundFireStop);
}

} // namespace game
