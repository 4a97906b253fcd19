#pragma once
// The music: one track at a time on two alternating sources, so that a change of track is a
// crossfade instead of a cut. Heard at the track preset's Volume x CurrentMusicVolume, and only while
// effects are on (CurrentSoundVolume scales it too, so the sound switch silences the music with the
// effects). Follows the setting every frame: a switch is heard at once, mid-track.
#include "audio/sound_feature.h"

namespace game {

class MusicLogic : public platform::Component {
  public:
    float CrossfadeTime = 1.5f; // seconds from one track to the next (or to silence)

    void OnCreate() override;
    void OnLateFrame() override;
    void PlayMusic(const SoundPreset* track);
    static void Describe(platform::TypeBuilder<MusicLogic>& t);

    const SoundPreset* Track() const { return _voices[_current].track; }

  private:
    struct Voice {
        platform::Ref<SoundObject> sound; // made on first use
        const SoundPreset* track = nullptr;
        float level = 0;  // 0..1 along the crossfade
        float target = 0; // where the level is heading
    };
    Voice _voices[2];
    int _current = 0; // the voice of the wanted track
};

} // namespace game
