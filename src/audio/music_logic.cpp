#include "audio/music_logic.h"

#include "core/tools.h"

#include <cmath>
#include <numbers>

namespace game {

void MusicLogic::Describe(platform::TypeBuilder<MusicLogic>& t) {
    t.Field("CrossfadeTime", &MusicLogic::CrossfadeTime).Range(0, 30);
}

void MusicLogic::OnCreate() {
    SoundSystem::Events().PlayMusic.Subscribe(this, &MusicLogic::PlayMusic);
}

void MusicLogic::PlayMusic(const SoundPreset* track) {
    if (track == _voices[_current].track) return;
    _voices[_current].target = 0;
    if (!track) return; // no track: the music fades out
    // The other voice takes the new track; were it still fading out an older one, that one is cut
    // (the service fades a cut voice out over a few frames itself).
    _current = 1 - _current;
    Voice& v = _voices[_current];
    if (!v.sound) {
        v.sound = Tools::AddObject<SoundObject>(&object());
        v.sound->object().SetName("Music");
        v.sound->audioSource = v.sound->object().AddComponent<platform::AudioSource>();
    }
    platform::AudioSource* source = v.sound->audioSource.Get();
    if (!source) return; // made just above; gone only if destroyed with this object
    v.track = track;
    v.level = 0;
    v.target = 1;
    source->clip = track->Clip;
    source->loop = true;
    source->pitch = track->Pitch;
    source->volume = 0;
    source->Play();
}

void MusicLogic::OnLateFrame() {
    // Unscaled: the music goes on through a pause (GameSpeed 0).
    float step = CrossfadeTime > 0 ? scene().time().unscaledDeltaTime / CrossfadeTime : 1.0f;
    const SoundData& data = SoundSystem::Data();
    for (Voice& v : _voices) {
        platform::AudioSource* source = v.sound ? v.sound->audioSource.Get() : nullptr;
        if (!source || !v.track) continue; // a voice not yet used, or faded out
        v.level = v.level < v.target ? std::min(v.target, v.level + step) : std::max(v.target, v.level - step);
        if (v.level <= 0 && v.target <= 0) {
            source->Stop();
            v.track = nullptr;
            continue;
        }
        // Equal power: the sum of the two tracks keeps its loudness through the crossfade.
        float curve = std::sin(v.level * std::numbers::pi_v<float> / 2);
        source->volume = v.track->Volume * data.CurrentMusicVolume * data.CurrentSoundVolume * curve;
    }
}

} // namespace game
