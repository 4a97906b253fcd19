#include "mech/animation_events.h"

#include "mech/mech_feature.h"

namespace game {

void AnimationEvents::Describe(platform::TypeBuilder<AnimationEvents>& t) {
    t.RuntimeField("_soundLeft", &AnimationEvents::_soundLeft);
    t.RuntimeField("_soundRight", &AnimationEvents::_soundRight);
    t.RuntimeField("_index", &AnimationEvents::_index);
    t.Operation("FootStep", &AnimationEvents::FootStep);
}

void AnimationEvents::FootStep() {
    MechObject* mech = MechSystem::Data().MechObject.Get();
    const platform::AssetRef<SoundPreset>* preset = mech && mech->Preset ? &mech->Preset->FootStep : nullptr;
    platform::Ref<SoundObject>* slot;
    if (_index != 0) {
        _index = 0;
        slot = &_soundRight;
    } else {
        _index = 1;
        slot = &_soundLeft;
    }
    if (!preset || !*preset) return;
    if (!*slot) *slot = CreateSoundObject(*preset);
    SoundObject* sound = slot->Get();
    platform::AudioSource* source = sound ? sound->audioSource.Get() : nullptr;
    if (!source) return; // made with its source; gone only with the sound system's object
    // Footsteps keep the source's default pitch; the volume follows the current sound setting.
    source->volume = EffectiveVolume(**preset);
    source->Play();
}

} // namespace game
