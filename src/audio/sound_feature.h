#pragma once
// Every sound effect goes through the sound system: by preset alone (one source per preset for the
// whole scene, reused and restarted) or on a source that the caller owns. The master effects volume
// scales every play.
#include "core/events.h"
#include "core/system.h"
#include "platform/audio/audio_components.h"

#include <string>
#include <vector>

namespace game {

struct SoundSettings : platform::Asset {
    std::string StoreName = "sound"; // key of the stored volumes
    float SoundVolume = 1;           // what switching sound on restores
    float MusicVolume = 0.5f;
    static void Describe(platform::TypeBuilder<SoundSettings>& t);
};

struct SoundPreset : platform::Asset {
    platform::AssetRef<platform::AudioClip> Clip;
    float Volume = 1; // 0..1, times CurrentSoundVolume
    float Pitch = 1;
    // Each play draws its pitch from [Pitch + RandomPitchMin, Pitch + RandomPitchMax].
    float RandomPitchMin = 0;
    float RandomPitchMax = 0;
    bool Loop = false;
    static void Describe(platform::TypeBuilder<SoundPreset>& t);
    // The asset's file name without folder or extension ("" for one made in memory).
    std::string Name() const;
};

struct SoundObject : platform::Component {
    platform::AssetRef<SoundPreset> Preset; // the preset this source was made for
    platform::Ref<platform::AudioSource> audioSource;
    static void Describe(platform::TypeBuilder<SoundObject>& t);
};

struct SoundData {
    float CurrentSoundVolume = 0; // master effects volume, 0..1; 0 is sound off
    float CurrentMusicVolume = 0;
    std::vector<platform::Ref<SoundObject>> sounds; // sources made for presets, in order of first use
    static void Describe(platform::TypeBuilder<SoundData>& t);
};

class SoundSystem : public System<SoundSystem, SoundSettings, SoundData, SoundEvents> {
  public:
    // The object every sound source made by the sound feature is placed under (null without a system).
    static platform::Object* SystemObject();
    static void Describe(platform::TypeBuilder<SoundSystem>& t) { DescribeSystem(t); }
};

// A new source for `preset` under the sound system's object, named after the preset, with the
// preset's clip and looping and its volume for the current master volume.
SoundObject* CreateSoundObject(const platform::AssetRef<SoundPreset>& preset);
// World units within which a sound of the battlefield plays at full volume: a battle point's units
// mostly stand within it, so they are heard over our own guns; one 80 units off is heard at half,
// one at 200 at a fifth.
constexpr float WorldSoundReferenceDistance = 40;
// Places `sound` in the world at `position` (3D) and sets its fall-off.
void PlaceInWorld(SoundObject& sound, platform::Vec3 position);

// Volume x CurrentSoundVolume: applied on every play, so switching sound off silences sources made
// before the switch too.
float EffectiveVolume(const SoundPreset& preset);
// Uniform in the closed range [Pitch + RandomPitchMin, Pitch + RandomPitchMax].
float DrawPitch(const SoundPreset& preset);

class SoundLogic : public platform::Component {
  public:
    void OnCreate() override;

    void SoundValue(float value);
    void PlaySound(SoundObject* sound, const SoundPreset* preset);
    void PlaySoundPreset(const SoundPreset* preset);
    void PlaySoundPresetAt(const SoundPreset* preset, platform::Vec3 position);
    void PlaySoundLoop(SoundObject* sound);
    void StopSound(SoundObject* sound);
    void StopSoundPreset(const SoundPreset* preset);

    static void Describe(platform::TypeBuilder<SoundLogic>&) {}

  private:
    static SoundObject* FindPresetSound(const SoundPreset* preset);
    // The preset's one source, made on first use; null without a scene.
    static SoundObject* PresetSound(const SoundPreset* preset);
    static void Restart(SoundObject& sound, const SoundPreset& preset);
};

// Owner of the stored volumes (SoundStore under SoundSettings.StoreName).
class SoundStoreLogic : public platform::Component {
  public:
    void OnCreate() override;
    void InitDefaultSettings();
    void LoadStoreData();
    void SaveStoreData();
    static void Describe(platform::TypeBuilder<SoundStoreLogic>&) {}
};

} // namespace game
